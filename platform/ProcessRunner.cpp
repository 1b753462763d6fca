/*
 * Starts child processes with posix_spawnp, either collecting their output up to a deadline or
 * leaving them to run on their own. Both ways refuse an empty program name, pass a copy of the
 * arguments through mapProgram, which may rewrite them or answer that nothing needs starting, and
 * then call spawn. The waiting way drains a pipe first and reaps the child afterwards; the other
 * discards the output and reaps on a detached thread. The runner keeps no state between calls, so
 * calls may overlap.
 */
#include "platform/ProcessRunner.h"

#include "platform/TextDecoding.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform
{
namespace
{
enum class Mapping
{
    run,
    succeedWithoutEffect
};

// The host platform's tools that have no counterpart here. Signing and
// registering a launcher, and forgetting an installer record, mean nothing
// on this platform, so they succeed as if done.
Mapping mapProgram (juce::StringArray& argv)
{
    // Copied, since argv is replaced below; argv must not be empty. For example, "ditto A B"
    // becomes "cp -R -P -p -T -- A B", where "--" keeps a path that begins with a dash from being
    // read as an option.
    const auto program = argv[0];
    if (program == "/usr/bin/ditto" || program == "ditto")
    {
        // ditto copies a folder tree onto the destination; cp -T does the
        // same with the destination taken as the folder itself.
        juce::StringArray copy { "cp", "-R", "-P", "-p", "-T", "--" };
        for (int i = 1; i < argv.size(); ++i)
            copy.add (argv[i]);
        argv = copy;
        return Mapping::run;
    }
    if (program == "/usr/bin/codesign" || program == "codesign" || program == launchServicesTool
        || program == "lsregister" || program == "/usr/sbin/pkgutil" || program == "pkgutil")
        return Mapping::succeedWithoutEffect;
    return Mapping::run;
}

// Owns the strings that the null-ended argv array points into, so it must outlive the spawn call.
// The pointers are taken only once storage is full: a later push_back could move the strings and
// leave them dangling.
struct CStringArgs
{
    explicit CStringArgs (const juce::StringArray& argv)
    {
        for (const auto& a : argv)
            storage.push_back (a.toStdString());
        for (auto& s : storage)
            pointers.push_back (s.data());
        pointers.push_back (nullptr);
    }

    std::vector<std::string> storage;
    std::vector<char*> pointers;
};

// Returns the child's pid, or -1. Standard input is /dev/null, so a child that reads it sees the
// end at once; both outputs share outputFd, or are discarded when it is negative.
pid_t spawn (const juce::StringArray& argv, int outputFd)
{
    CStringArgs args (argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0)
    {
        posix_spawn_file_actions_adddup2 (&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2 (&actions, outputFd, 2);
    }
    else
    {
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    }

    pid_t pid = -1;
    const int err = posix_spawnp (&pid, args.pointers[0], &actions, nullptr, args.pointers.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return err == 0 ? pid : -1;
}

class SystemProcessRunner final : public ProcessRunner
{
public:
    ProcessOutcome run (const juce::StringArray& argvIn, int timeoutMs) override
    {
        if (argvIn.isEmpty() || argvIn[0].isEmpty())
            return ProcessOutcome::failure ("no program was named");

        auto argv = argvIn;
        if (mapProgram (argv) == Mapping::succeedWithoutEffect)
            return ProcessRun { true, 0, {} };

        // Names the mapped program: a failed ditto is reported as "cp".
        const auto notStarted = [&argv] { return ProcessOutcome::failure ("\"" + argv[0] + "\" could not be started"); };
        int fds[2];
        if (::pipe2 (fds, O_CLOEXEC) != 0)
            return notStarted();

        // The parent's write end is closed right after this, or the read loop would never see the
        // end of the output.
        const auto pid = spawn (argv, fds[1]);
        ::close (fds[1]);
        if (pid < 0)
        {
            ::close (fds[0]);
            return notStarted();
        }
        ProcessRun run;

        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
        // Never negative, because poll takes a negative time as no limit.
        auto remainingMs = [&deadline] {
            return (int) juce::jmax<long long> (0, std::chrono::duration_cast<std::chrono::milliseconds> (deadline - clock::now()).count());
        };

        // Read until the child closes its end or the time is up, so that a
        // talkative child never blocks on a full pipe.
        std::string output;
        for (bool open = true; open;)
        {
            pollfd p { fds[0], POLLIN, 0 };
            const int ready = ::poll (&p, 1, remainingMs());
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            char buffer[4096];
            const auto n = ::read (fds[0], buffer, sizeof (buffer));
            if (n > 0)
                output.append (buffer, (size_t) n);
            else if (n == 0 || errno != EINTR)
                open = false;
        }
        ::close (fds[0]);

        int status = 0;
        // The child is asked about before the clock, so one that ended right at the deadline still
        // counts as finished.
        for (;;)
        {
            const auto done = ::waitpid (pid, &status, WNOHANG);
            if (done == pid)
            {
                run.finished = true;
                // A child ended by a signal also counts as finished: signal 11 gives 139.
                run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                break;
            }
            if (done < 0 && errno != EINTR)
                break;
            if (remainingMs() == 0)
            {
                ::kill (pid, SIGKILL);
                while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
                {
                }
                break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        // Decoded in one piece, as a character may straddle two reads.
        run.output = decodeUtf8 (output.data(), output.size());
        return run;
    }

    bool start (const juce::StringArray& argvIn) override
    {
        if (argvIn.isEmpty() || argvIn[0].isEmpty())
            return false;

        auto argv = argvIn;
        if (mapProgram (argv) == Mapping::succeedWithoutEffect)
            return true;

        const auto pid = spawn (argv, -1);
        if (pid < 0)
            return false;

        // Nobody waits for the child, so a watcher reaps it when it ends.
        std::thread ([pid] {
            int status = 0;
            while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }).detach();
        return true;
    }
};
} // namespace

ProcessRunner& systemProcessRunner()
{
    static SystemProcessRunner runner;
    return runner;
}
} // namespace platform
