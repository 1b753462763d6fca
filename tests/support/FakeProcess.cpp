#include "tests/support/FakeProcess.h"

#include "platform/Environment.h"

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
    char* const argv[] = { const_cast<char*> (path.toRawUTF8()), const_cast<char*> ("600"), nullptr };
    if (::posix_spawn (&pid, path.toRawUTF8(), nullptr, nullptr, argv, environ) != 0)
    {
        pid = -1;
        return;
    }

    // Wait until the child runs the copy, so that a probe sees its name.
    const auto link = juce::File ("/proc/" + juce::String (pid) + "/exe");
    for (int i = 0; i < 400 && link.getLinkedTarget() != exe; ++i)
        juce::Thread::sleep (5);
}

FakeProcess::~FakeProcess()
{
    kill();
    folder.deleteRecursively();
}

bool FakeProcess::isRunning() const
{
    return pid > 0 && ::kill (pid, 0) == 0;
}

void FakeProcess::kill()
{
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
        pid = -1;
    }
}

FakeProcessTable::FakeProcessTable (const juce::StringArray& running)
{
    names->running = running;
    earlier = platform::setProcessTable ([names = names]
                                         {
                                             const std::scoped_lock hold (names->lock);
                                             std::vector<platform::RunningProcess> table;
                                             for (const auto& name : names->running)
                                             {
                                                 // pids no process of the machine has (above pid_max)
                                                 const auto pid = 1 << 23 | (int) table.size();
                                                 table.push_back ({ pid, 1, name.substring (0, 15), name });
                                             }
                                             return table;
                                         });
}

FakeProcessTable::~FakeProcessTable()
{
    platform::setProcessTable (std::move (earlier));
}

void FakeProcessTable::start (const juce::String& name)
{
    const std::scoped_lock hold (names->lock);
    names->running.add (name);
}

void FakeProcessTable::end (const juce::String& name)
{
    const std::scoped_lock hold (names->lock);
    names->running.removeString (name);
}

void lookOnlyAtProcessesStartedHere()
{
    const auto self = (int) ::getpid();
    ::setenv (platform::environment::processesBelow, juce::String (self).toRawUTF8(), 1);
    platform::setProcessTable (platform::processesStartedBelow (self));
}

OwnChildrenRunner::OwnChildrenRunner() : ChildrenOnlyPgrepRunner ((int) ::getpid())
{
}
} // namespace qvtest
