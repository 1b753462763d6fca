#include "platform/ProcessProbe.h"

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
// The file's text up to its first NUL (cmdline separates the arguments by NULs).
juce::String readSmallFile (const juce::String& path)
{
    juce::FileInputStream in { juce::File (path) };
    if (! in.openedOk())
        return {};
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, 4096);
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto end = std::find (bytes, bytes + block.getSize(), '\0');
    return decodeUtf8 (bytes, (size_t) (end - bytes));
}

// stat: pid " (" command ") " state " " parent " " ...; the command may hold
// spaces and parentheses itself, so it ends at the last ')'.
bool readStat (const juce::String& pidFolder, RunningProcess& process)
{
    const auto stat = readSmallFile (pidFolder + "/stat");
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

// The kernel keeps only 15 characters of the command name: the program the
// process was started as names it whole.
juce::String readProgram (const juce::String& pidFolder)
{
    return readSmallFile (pidFolder + "/cmdline").fromLastOccurrenceOf ("/", false, false);
}

bool isNamed (const RunningProcess& process, const juce::StringArray& names)
{
    return names.contains (process.command) || (process.program.isNotEmpty() && names.contains (process.program));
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

std::vector<RunningProcess> readCurrentTable()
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

int countRunningApplications (const juce::String& bundleId)
{
    return countProcessesNamed (processNamesForBundleId (bundleId));
}

int countProcessesNamed (const juce::StringArray& names)
{
    if (names.isEmpty())
        return 0;
    int count = 0;
    for (const auto& process : readCurrentTable())
        if (isNamed (process, names))
            ++count;
    return count;
}

std::vector<RunningProcess> readSystemProcessTable()
{
    std::vector<RunningProcess> table;
    DIR* proc = ::opendir ("/proc");
    if (proc == nullptr)
        return table;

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
        process.program = readProgram (folder);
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
        std::unordered_map<int, int> parents;
        for (const auto& process : all)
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
        for (auto& process : all)
            if (isBelowRoot (process.pid))
                below.push_back (std::move (process));
        return below;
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
