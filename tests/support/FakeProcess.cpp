#include "tests/support/FakeProcess.h"

#include <csignal>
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
} // namespace qvtest
