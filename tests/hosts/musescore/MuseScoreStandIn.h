#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvhosts
{
/** The stand-in MuseScore: lints plug-in texts with qmllint against the
    stand-in's MuseScore and FileIO modules, and runs them under qmlrun (the
    stand-in's QML runtime). Each run writes a JSON record (tests/hosts/musescore/README.md):
    status texts, files read, written and removed, processes, undoable steps,
    errors and the score afterwards. Several copies may run at once; they
    share the temporary folder. */
class MuseScoreStandIn
{
public:
    struct LintResult
    {
        bool ok = false;
        juce::StringArray warnings; // each naming FILE:LINE:COLUMN, one a line
        juce::String output;
    };

    struct RunOptions
    {
        /** The limit of a copy that the test stops itself: it only ends a
            test that has failed, so it lies far past what a machine busy
            with other work takes for the whole test. */
        static constexpr int untilStopped = 180000;

        juce::var score;       // the fake score's JSON form; void for none
        int timeLimitMs = 10000;
        bool allowStart = false; // QProcess really starts programs
        bool newElements = true; // false: newElement() makes nothing
    };

    /** One copy of a plug-in running under qmlrun. */
    class Copy
    {
    public:
        ~Copy();
        /** Asks the copy to stop and write its record. */
        void stop();
        /** The record once the copy has ended (killed after timeoutMs); a
            copy that wrote none answers {"end": "noRecord"}. Either way
            "output" holds what the runtime printed. */
        juce::var wait (int timeoutMs = 30000);
        /** Whether the copy has ended by itself (it quit, reached its time
            limit, met a fault nothing caught) or was waited for. */
        bool hasEnded() const { return ended || ! process.isRunning(); }

    private:
        friend class MuseScoreStandIn;
        juce::ChildProcess process;
        juce::File recordFile, stopFile;
        juce::var record;
        bool ended = false;
    };

    /** Records, score files and the temporary folder go into folder. */
    explicit MuseScoreStandIn (const juce::File& folder);

    static LintResult lint (const juce::File& qmlFile);

    std::unique_ptr<Copy> start (const juce::File& plugin, const RunOptions& options);
    juce::var run (const juce::File& plugin, const RunOptions& options);
    juce::var run (const juce::File& plugin) { return run (plugin, RunOptions()); }

    /** The system's temporary folder as the plug-ins see it. */
    juce::File getTempFolder() const { return folder.getChildFile ("tmp"); }

private:
    juce::File folder;
    int copies = 0;
};
} // namespace qvhosts
