#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace platform
{
/** The Linux process names of the applications the kit asks about, by
    their bundle identifiers: "com.avid.sibelius" is "Sibelius"; MuseScore
    ("org.musescore.MuseScore" and the other MuseScore identifiers) is any
    of "mscore", "mscore4portable", "MuseScore4", "musescore". An unknown
    identifier has no names. */
juce::StringArray processNamesForBundleId (const juce::String& bundleId);

/** How many running processes of this user are named by the bundle
    identifier (a process counts by its command name or the file name of
    its executable argument). */
int countRunningApplications (const juce::String& bundleId);

/** How many running processes of this user have exactly this name. */
int countProcessesNamed (const juce::StringArray& names);

/** One running process, as a process table lists it. */
struct RunningProcess
{
    int pid = 0;
    int parent = 0;       // the pid of the process that started it
    juce::String command; // the kernel's command name (at most 15 characters)
    juce::String program; // the file name of the program it was started as
};

/** What the questions above read: the running processes of this user, the
    asking process left out. */
using ProcessTable = std::function<std::vector<RunningProcess>()>;

/** The machine's table, read from /proc. */
std::vector<RunningProcess> readSystemProcessTable();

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
