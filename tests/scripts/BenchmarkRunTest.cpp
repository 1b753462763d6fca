// The benchmark run tells the truth: a program one of whose benchmarks
// failed exits 1 and names it, and scripts/run-benchmarks.sh, which runs
// every program of a build's bench folder, then fails and names the program,
// having run the others all the same.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
struct Ran
{
    int exitCode = -1;
    juce::String output;
};

Ran run (const juce::StringArray& command)
{
    juce::ChildProcess child;
    if (! child.start (command))
        return {};
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (120000);
    return { (int) child.getExitCode(), output };
}

struct BenchFolder
{
    juce::TemporaryFile temp;
    juce::File build = temp.getFile();

    explicit BenchFolder (std::initializer_list<const char*> programs)
    {
        build.getChildFile ("bench").createDirectory();
        for (const auto* name : programs)
            juce::File (QV_BENCHMARK_FIXTURE).copyFileTo (build.getChildFile ("bench").getChildFile (name));
        for (const auto& f : build.getChildFile ("bench").findChildFiles (juce::File::findFiles, false))
            f.setExecutePermission (true);
    }

    ~BenchFolder() { build.deleteRecursively(); }

    // With a display named, so that the script runs the programs as they
    // are (they open no window).
    Ran runScript() const
    {
        return run ({ "/usr/bin/env", "DISPLAY=:qv-none", QV_SOURCE_DIR "/scripts/run-benchmarks.sh", build.getFullPathName(),
                      "--benchmark_repetitions=1", "--benchmark_min_time=0.001", "--benchmark_min_warmup_time=0" });
    }
};

TEST (BenchmarkRun, AProgramWithAFailedBenchmarkFailsTheRunAndTheOthersStillRun)
{
    const BenchFolder folder { "bench_a_fails", "bench_b_passes" };

    const auto fails = run ({ folder.build.getChildFile ("bench/bench_a_fails").getFullPathName(), "--benchmark_repetitions=1", "--benchmark_min_time=0.001" });
    EXPECT_EQ (fails.exitCode, 1) << fails.output;
    EXPECT_TRUE (fails.output.contains ("failed: CannotMeasure")) << fails.output;

    const auto script = folder.runScript();
    EXPECT_EQ (script.exitCode, 1) << script.output;
    EXPECT_TRUE (script.output.contains ("== bench_b_passes")) << script.output;
    EXPECT_TRUE (script.output.contains ("failed: bench_a_fails (1)")) << script.output;
    EXPECT_FALSE (script.output.contains ("bench_b_passes (")) << script.output;
}

TEST (BenchmarkRun, ARunOfProgramsThatAllMeasuredPasses)
{
    const BenchFolder folder { "bench_a_passes", "bench_b_passes" };

    const auto script = folder.runScript();
    EXPECT_EQ (script.exitCode, 0) << script.output;
    EXPECT_TRUE (script.output.contains ("medians beside their floors")) << script.output;
    EXPECT_FALSE (script.output.contains ("failed")) << script.output;
}
} // namespace
