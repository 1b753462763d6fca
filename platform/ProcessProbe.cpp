#include "platform/ProcessProbe.h"

#include "lang/Limit.h"
#include "platform/Environment.h"
#include "platform/TextDecoding.h"

#include <algorithm>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace platform
{
namespace
{
// Bytes of a process's stat line read: its fields end well within this.
constexpr lang::Limit<size_t> maxProcessStatBytes { "maxProcessStatBytes", 4096 };

// Bytes of a process's command line read; past them it is cut, since what an
// asker looks for sits near its start.
constexpr lang::Limit<size_t> maxProcessCommandLineBytes { "maxProcessCommandLineBytes", 64 * 1024 };

// The file's bytes, at most `limit` of them.
juce::MemoryBlock readSmallFile (const juce::String& path, const lang::Limit<size_t>& limit)
{
    juce::MemoryBlock block;
    juce::FileInputStream in { juce::File (path) };
    if (in.openedOk())
        in.readIntoMemoryBlock (block, (ssize_t) limit.value);
    return block;
}

// The text up to the first NUL.
juce::String firstText (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto end = std::find (bytes, bytes + block.getSize(), '\0');
    return decodeUtf8 (bytes, (size_t) (end - bytes));
}

// stat: pid " (" command ") " state " " parent " " ...; the command may hold
// spaces and parentheses itself, so it ends at the last ')'.
bool readStat (const juce::String& pidFolder, RunningProcess& process)
{
    const auto stat = firstText (readSmallFile (pidFolder + "/stat", maxProcessStatBytes));
    const auto open = stat.indexOfChar ('(');
    const auto close = stat.lastIndexOfChar (')');
    if (open < 0 || close < open)
        return false;
    process.command = stat.substring (open + 1, close);
    const auto fields = juce::StringArray::fromTokens (stat.substring (close + 1).trim(), " ", {});
    if (fields.size() < 2)
        return false;
    process.parent = fields[1].getIntValue();
    return true;
}

// cmdline holds the arguments, each ended by a NUL. A command line past
// its limit is cut there: what an asker looks for sits near its start.
void readCommandLine (const juce::String& pidFolder, RunningProcess& process)
{
    auto block = readSmallFile (pidFolder + "/cmdline", maxProcessCommandLineBytes);
    process.program = firstText (block).fromLastOccurrenceOf ("/", false, false);
    auto* bytes = static_cast<char*> (block.getData());
    std::replace (bytes, bytes + block.getSize(), '\0', ' ');
    process.commandLine = decodeUtf8 (bytes, block.getSize()).trimEnd();
}

struct CurrentTable
{
    std::mutex lock;
    ProcessTable table;
};

CurrentTable& current()
{
    static CurrentTable instance;
    return instance;
}

std::optional<std::vector<RunningProcess>> readCurrentTable()
{
    ProcessTable table;
    {
        const std::scoped_lock hold (current().lock);
        table = current().table;
    }
    return table ? table() : readSystemProcessTable();
}
} // namespace

juce::StringArray processNamesForBundleId (const juce::String& bundleId)
{
    if (bundleId == "com.avid.sibelius")
        return { "Sibelius" };
    if (bundleId.startsWithIgnoreCase ("org.musescore.") || bundleId.equalsIgnoreCase ("org.musescore"))
        return { "mscore", "mscore4portable", "MuseScore4", "musescore" };
    return {};
}

ProcessMatch ProcessMatch::named (const juce::StringArray& names)
{
    ProcessMatch match;
    match.names = names;
    return match;
}

ProcessMatch ProcessMatch::commandLineHolds (const juce::String& text)
{
    ProcessMatch match;
    match.part = text;
    return match;
}

bool ProcessMatch::matches (const RunningProcess& process) const
{
    if (part.isNotEmpty())
        return (process.commandLine.isNotEmpty() ? process.commandLine : process.command).containsIgnoreCase (part);
    const auto isOneOfNames = [this] (const juce::String& name)
    { return name.isNotEmpty() && names.contains (name, true); };
    return isOneOfNames (process.command) || isOneOfNames (process.program);
}

std::optional<std::vector<RunningProcess>> findProcesses (const ProcessMatch& match)
{
    auto table = readCurrentTable();
    if (table.has_value())
        table->erase (std::remove_if (table->begin(), table->end(), [&match] (const RunningProcess& process)
                                      { return ! match.matches (process); }),
                      table->end());
    return table;
}

int countRunningApplications (const juce::String& bundleId)
{
    return countProcessesNamed (processNamesForBundleId (bundleId));
}

int countProcessesNamed (const juce::StringArray& names)
{
    if (names.isEmpty())
        return 0;
    const auto found = findProcesses (ProcessMatch::named (names));
    return found.has_value() ? (int) found->size() : 0;
}

bool isSibeliusProcessRunning()
{
    // At least one: with two instances the kit must not quit under a live host.
    return countRunningApplications ("com.avid.sibelius") >= 1;
}

bool isSibeliusRunning (const std::function<bool()>& probe)
{
    return probe ? probe() : isSibeliusProcessRunning();
}

std::optional<std::vector<RunningProcess>> readSystemProcessTable()
{
    std::vector<RunningProcess> table;
    DIR* proc = ::opendir ("/proc");
    if (proc == nullptr)
        return std::nullopt;

    const auto self = ::getpid();
    const auto uid = ::getuid();

    while (auto* entry = ::readdir (proc))
    {
        const juce::String pidText (entry->d_name);
        if (! pidText.containsOnly ("0123456789") || pidText.getIntValue() == self)
            continue;

        const auto folder = "/proc/" + pidText;
        struct stat st {};
        if (::stat (folder.toRawUTF8(), &st) != 0 || st.st_uid != uid)
            continue; // the applications of this user's session only

        RunningProcess process;
        process.pid = pidText.getIntValue();
        if (! readStat (folder, process))
            continue; // ended while being read
        readCommandLine (folder, process);
        table.push_back (std::move (process));
    }

    ::closedir (proc);
    return table;
}

ProcessTable processesStartedBelow (int root)
{
    return [root]
    {
        auto all = readSystemProcessTable();
        if (! all.has_value())
            return all;
        std::unordered_map<int, int> parents;
        for (const auto& process : *all)
            parents[process.pid] = process.parent;
        parents[::getpid()] = ::getppid();

        // Up the chain of parents of this user's processes until `root`; a
        // chain that leaves them (init, another user's process) is not below it.
        const auto isBelowRoot = [&] (int pid)
        {
            for (std::size_t steps = 0; steps <= parents.size(); ++steps)
            {
                const auto found = parents.find (pid);
                if (found == parents.end())
                    return false;
                pid = found->second;
                if (pid == root)
                    return true;
            }
            return false; // a loop: the table changed while it was read
        };

        std::vector<RunningProcess> below;
        for (auto& process : *all)
            if (isBelowRoot (process.pid))
                below.push_back (std::move (process));
        return std::optional (std::move (below));
    };
}

int processesBelowFromEnvironment()
{
    // Nine digits at most: a pid is far below that, and more would overflow.
    const auto text = juce::SystemStats::getEnvironmentVariable (environment::processesBelow, {}).trim();
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return 0;
    return text.getIntValue();
}

ProcessTable setProcessTable (ProcessTable table)
{
    const std::scoped_lock hold (current().lock);
    std::swap (current().table, table);
    return table;
}
} // namespace platform
