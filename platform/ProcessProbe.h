#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace platform
{
/** The Linux process names of the applications the kit asks about, by
    their bundle identifiers: "com.avid.sibelius" is "Sibelius"; MuseScore
    ("org.musescore.MuseScore" and the other MuseScore identifiers) is any
    of "mscore", "mscore4portable", "MuseScore4", "musescore". An unknown
    identifier has no names. */
juce::StringArray processNamesForBundleId (const juce::String& bundleId);

/** One running process, as a process table lists it. */
struct RunningProcess
{
    int pid = 0;
    int parent = 0;           // the pid of the process that started it
    juce::String command;     // the kernel's command name (at most 15 characters)
    juce::String program;     // the file name of the program it was started as
    juce::String commandLine; // its arguments, joined by spaces
};

/** What the questions below read: the running processes of this user, the
    asking process left out; none when the table cannot be read. */
using ProcessTable = std::function<std::optional<std::vector<RunningProcess>>()>;

/** What a question looks for in the process table. */
class ProcessMatch
{
public:
    /** A process whose command, or the file name of the program it was
        started as, is one of `names` in any letter case: the kernel keeps
        only 15 characters of the command, and a wrapper may run the program. */
    static ProcessMatch named (const juce::StringArray& names);

    /** A process whose command line holds `text` in any letter case (one
        without a command line, as a process that is ending, by its command). */
    static ProcessMatch commandLineHolds (const juce::String& text);

    bool matches (const RunningProcess& process) const;

private:
    juce::StringArray names;
    juce::String part;
};

/** The running processes that `match` finds in the one table this process
    reads (see setProcessTable), or none when the table cannot be read.
    Any thread. */
std::optional<std::vector<RunningProcess>> findProcesses (const ProcessMatch& match);

/** How many running processes of this user are named by the bundle
    identifier (ProcessMatch::named); none counts when the table cannot be
    read. */
int countRunningApplications (const juce::String& bundleId);

/** How many running processes of this user have one of these names
    (ProcessMatch::named); none counts when the table cannot be read. */
int countProcessesNamed (const juce::StringArray& names);

/** The kit's one question about Sibelius, asked by the kit, the host link
    and the uninstaller: whether a process named "Sibelius" runs, in any
    letter case. A table that cannot be read answers no. Any thread. */
bool isSibeliusProcessRunning();

/** The same question where a caller may be given its own answer (a
    stand-in's, a test's): `probe`'s answer when there is one, else
    isSibeliusProcessRunning(). */
bool isSibeliusRunning (const std::function<bool()>& probe);

/** The machine's table, read from /proc; none when /proc cannot be read. */
std::optional<std::vector<RunningProcess>> readSystemProcessTable();

/** The machine's processes started below process `root` (its children,
    theirs, and so on): a program that starts its own stand-ins of the
    hosts looks at these alone, and never at the machine's other programs. */
ProcessTable processesStartedBelow (int root);

/** The process this program's environment names in QV_PROCESSES_BELOW (a
    test that started this kit process), or 0 when it names none or names it
    in anything but a pid's digits. */
int processesBelowFromEnvironment();

/** Makes `table` the one this process's questions read (the machine's
    until set; empty sets the machine's again) and answers the one it
    replaces. Set at start, before any thread asks; a test may set its own
    for a while and put the earlier one back. Any thread. */
ProcessTable setProcessTable (ProcessTable table);
} // namespace platform
