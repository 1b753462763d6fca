#include "tests/hosts/musescore/MuseScoreStandIn.h"

namespace qvhosts
{
MuseScoreStandIn::MuseScoreStandIn (const juce::File& f) : folder (f)
{
    folder.createDirectory();
    getTempFolder().createDirectory();
}

MuseScoreStandIn::LintResult MuseScoreStandIn::lint (const juce::File& qmlFile)
{
    LintResult result;
    juce::ChildProcess lint;
    if (! lint.start (juce::StringArray { QV_QMLLINT, "-I", QV_QML_IMPORTS, qmlFile.getFullPathName() }))
    {
        result.output = "qmllint did not start";
        return result;
    }
    result.output = lint.readAllProcessOutput();
    const bool finished = lint.waitForProcessToFinish (60000);
    for (const auto& line : juce::StringArray::fromLines (result.output))
        // Warnings come as "Warning: FILE:LINE:COLUMN: text", syntax errors
        // as "FILE:LINE:COLUMN: text"; the lines between quote the source.
        if (line.startsWith ("Warning:") || line.startsWith ("Error:") || line.startsWith (qmlFile.getFullPathName() + ":"))
            result.warnings.add (line);
    result.ok = finished && lint.getExitCode() == 0 && result.warnings.isEmpty();
    return result;
}

std::unique_ptr<MuseScoreStandIn::Copy> MuseScoreStandIn::start (const juce::File& plugin, const RunOptions& options)
{
    const int n = ++copies;
    auto copy = std::make_unique<Copy>();
    copy->recordFile = folder.getChildFile ("record-" + juce::String (n) + ".json");
    copy->stopFile = folder.getChildFile ("stop-" + juce::String (n));
    copy->recordFile.deleteFile();
    copy->stopFile.deleteFile();

    juce::StringArray args { QV_QMLRUN,      "--temp",      getTempFolder().getFullPathName(),
                             "--record",     copy->recordFile.getFullPathName(),
                             "--stop-file",  copy->stopFile.getFullPathName(),
                             "--time-limit", juce::String (options.timeLimitMs) };
    if (! options.score.isVoid())
    {
        const auto scoreFile = folder.getChildFile ("score-" + juce::String (n) + ".json");
        scoreFile.replaceWithText (juce::JSON::toString (options.score));
        args.addArray ({ "--score", scoreFile.getFullPathName() });
    }
    if (options.allowStart)
        args.add ("--allow-start");
    if (! options.newElements)
        args.add ("--no-new-elements");
    args.add (plugin.getFullPathName());

    if (! copy->process.start (args))
    {
        copy->ended = true;
        copy->record = juce::JSON::parse (R"({"end": "noRecord", "output": "qmlrun did not start"})");
    }
    return copy;
}

juce::var MuseScoreStandIn::run (const juce::File& plugin, const RunOptions& options)
{
    return start (plugin, options)->wait (options.timeLimitMs + 30000);
}

MuseScoreStandIn::Copy::~Copy()
{
    if (! ended)
        process.kill();
}

void MuseScoreStandIn::Copy::stop()
{
    stopFile.create();
}

juce::var MuseScoreStandIn::Copy::wait (int timeoutMs)
{
    if (ended)
        return record;
    ended = true;

    // The runtime prints a few lines at most, which the pipe holds until
    // the copy ends; a copy that hangs is killed at the deadline.
    juce::String output;
    if (! process.waitForProcessToFinish (timeoutMs))
    {
        process.kill();
        output = "(killed at the deadline)\n";
    }
    output += process.readAllProcessOutput();

    record = juce::JSON::parse (recordFile);
    if (! record.isObject())
        record = juce::JSON::parse (R"({"end": "noRecord"})");
    record.getDynamicObject()->setProperty ("output", output);
    return record;
}
} // namespace qvhosts
