/*
 * Gives tests two ways to control which programs the process probe sees. One spawns a real child
 * under a chosen name; the other installs a table whose rows the test edits. The table function
 * and its FakeProcessTable share those rows under one mutex, so changes show at the next read.
 * Scoped tables put back the one they replaced, so nested ones must end in reverse order.
 */
#include "tests/support/FakeProcess.h"

#include "platform/Environment.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest
{
FakeProcess::FakeProcess (const juce::String& name)
    : folder (juce::File::createTempFile ("qv-proc"))
{
    folder.createDirectory();
    const auto exe = folder.getChildFile (name);
    juce::File ("/bin/sleep").copyFileTo (exe);
    exe.setExecutePermission (true);

    const auto path = exe.getFullPathName();
    // These pointers reach into path, which must live until the spawn returns. The sleep of 600
    // seconds ends the child even if the destructor never runs.
    char* const argv[] = { const_cast<char*> (path.toRawUTF8()), const_cast<char*> ("600"), nullptr };
    if (::posix_spawn (&pid, path.toRawUTF8(), nullptr, nullptr, argv, environ) != 0)
    {
        // With -1, isRunning answers false and kill does nothing.
        pid = -1;
        return;
    }

    // Wait until the machine's process table shows the child by its whole
    // name, as a probe will see it, however long a busy machine takes. Its
    // program link changes earlier in the exec, while the command line
    // (where a name past 15 characters is found) is still empty.
    const auto seenByName = [this, &name]
    {
        const auto table = platform::readSystemProcessTable();
        return table.has_value() && std::any_of (table->begin(), table->end(), [&] (const platform::RunningProcess& p)
                                                 { return p.pid == pid && p.program == name; });
    };
    const auto end = juce::Time::getMillisecondCounterHiRes() + generousWaitMilliseconds;
    while (! seenByName() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::Thread::sleep (5);
}

FakeProcess::~FakeProcess()
{
    kill();
    folder.deleteRecursively();
}

bool FakeProcess::isRunning() const
{
    // Signal 0 only asks whether the process exists. The test on pid matters, as a pid of -1 would
    // address every process that may be signalled.
    return pid > 0 && ::kill (pid, 0) == 0;
}

void FakeProcess::kill()
{
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        // The child has been waited for, so its number may be reused; forgetting it makes a second
        // kill harmless.
        pid = -1;
    }
}

ScopedProcessTable::ScopedProcessTable (platform::ProcessTable table)
    : earlier (platform::setProcessTable (std::move (table)))
{
}

ScopedProcessTable::~ScopedProcessTable()
{
    platform::setProcessTable (std::move (earlier));
}

namespace
{
    platform::ProcessTable tableOf (std::shared_ptr<FakeProcessTable::Rows> rows)
    {
        // The captured shared pointer keeps the rows alive for as long as any copy of this
        // function exists.
        return [rows]() -> std::optional<std::vector<platform::RunningProcess>>
        {
            const std::scoped_lock hold (rows->lock);
            // Counted before the readable test, so failed reads count too.
            ++rows->reads;
            if (! rows->readable)
                return std::nullopt;
            return rows->running;
        };
    }
} // namespace

// rows is declared before scoped, so it exists when the table is built from it.
FakeProcessTable::FakeProcessTable (const juce::StringArray& running) : scoped (tableOf (rows))
{
    for (const auto& name : running)
        start (name);
}

void FakeProcessTable::start (const juce::String& name)
{
    // Pid 0 asks the other overload for a number. One name is cut to 15 characters, as Linux cuts
    // command names.
    start ({ 0, 1, name.substring (0, 15), name, name });
}

void FakeProcessTable::start (platform::RunningProcess process)
{
    const std::scoped_lock hold (rows->lock);
    // Numbers rise from 1 << 23: the first is 8388608, the next 8388609.
    if (process.pid == 0)
        process.pid = rows->nextPid++;
    rows->running.push_back (std::move (process));
}

void FakeProcessTable::end (const juce::String& name)
{
    const std::scoped_lock hold (rows->lock);
    std::erase_if (rows->running, [&name] (const platform::RunningProcess& p)
                   { return p.command == name || p.program == name; });
}

void FakeProcessTable::setReadable (bool readable)
{
    const std::scoped_lock hold (rows->lock);
    rows->readable = readable;
}

int FakeProcessTable::reads() const
{
    const std::scoped_lock hold (rows->lock);
    return rows->reads;
}

void lookOnlyAtProcessesStartedHere()
{
    // The variable reaches the processes started after this call, which inherit it; the table set
    // below serves this process itself.
    const auto self = (int) ::getpid();
    ::setenv (platform::environment::processesBelow, juce::String (self).toRawUTF8(), 1);
    platform::setProcessTable (platform::processesStartedBelow (self));
}
} // namespace qvtest
