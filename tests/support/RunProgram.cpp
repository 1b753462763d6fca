/*
 * Runs a child program under a deadline, feeding its input and gathering its output and error
 * through three pipes. The short overload fills a ProgramRun and hands it to the full one, which
 * builds the argument and environment arrays, spawns the child, serves the three pipes from one
 * poll loop and then reaps the child. The parent drops its copies of the child's pipe ends right
 * after the spawn, because a reader sees end of file only once the last writer has closed. An
 * early return leaves the result at its defaults.
 */
#include "tests/support/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

namespace qvtest
{
namespace
{
/** Both ends of a pipe, closed with the object. */
struct Pipe
{
    int ends[2] { -1, -1 };

    // Close-on-exec keeps the parent's ends out of the child; the copies dup2 makes on 0, 1 and 2
    // lose the flag and stay open there.
    bool open() { return ::pipe2 (ends, O_CLOEXEC) == 0; }
    void close (int which)
    {
        if (ends[which] >= 0)
            ::close (ends[which]);
        // -1 marks the end as closed, so a second close, the destructor's included, does nothing.
        ends[which] = -1;
    }
    ~Pipe()
    {
        close (0);
        close (1);
    }
};

std::vector<std::string> environmentFor (const ProgramRun& run)
{
    // A map holds one entry per name, so a change replaces the inherited value instead of adding a
    // second entry.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text (*entry);
        // Split at the first equals sign: "A=b=c" gives the name A and the value "b=c".
        const auto equals = text.find ('=');
        if (equals != std::string::npos)
            variables[text.substr (0, equals)] = text.substr (equals + 1);
    }
    for (const auto& [name, value] : run.environment)
    {
        if (value.has_value())
            variables[name.toStdString()] = value->toStdString();
        else
            variables.erase (name.toStdString());
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables)
        entries.push_back (name + "=" + value);
    return entries;
}

int exitCodeOf (int status)
{
    if (WIFEXITED (status))
        return WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        return 128 + WTERMSIG (status);
    return -1;
}
} // namespace

ProgramResult runProgram (const ProgramRun& run)
{
    ProgramResult result;
    if (run.argv.isEmpty())
        return result;

    // A child that ends before reading all its input must not end the test.
    std::signal (SIGPIPE, SIG_IGN);

    Pipe in, out, err;
    if (! in.open() || ! out.open() || ! err.open())
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, in.ends[0], 0);
    posix_spawn_file_actions_adddup2 (&actions, out.ends[1], 1);
    posix_spawn_file_actions_adddup2 (&actions, err.ends[1], 2);
    const auto folder = run.workingFolder.getFullPathName().toStdString();
    if (run.workingFolder != juce::File())
        posix_spawn_file_actions_addchdir_np (&actions, folder.c_str());

    std::vector<std::string> arguments;
    for (const auto& a : run.argv)
        arguments.push_back (a.toStdString());
    // The pointers lead into the strings of `arguments`, which is filled first and must not change
    // until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);
    auto environment = environmentFor (run);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    pid_t pid = -1;
    // posix_spawnp returns the error number itself, 0 for success.
    const int spawned = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    in.close (0);
    out.close (1);
    err.close (1);
    if (spawned != 0)
        return result;
    result.started = true;

    const auto input = run.input.toStdString();
    size_t written = 0;
    // With no input the child gets its end of file at once. Otherwise writes must not block: the
    // parent would stop reading while the child waits for room in its output pipe.
    if (input.empty())
        in.close (1);
    else
        ::fcntl (in.ends[1], F_SETFL, O_NONBLOCK);

    std::string streams[2];
    int* const readEnds[2] { &out.ends[0], &err.ends[0] };
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + run.timeoutMs;
    bool timedOut = false;
    while (out.ends[0] >= 0 || err.ends[0] >= 0)
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0)
        {
            timedOut = true;
            break;
        }
        pollfd fds[3] {};
        // poll skips negative descriptors and leaves their revents 0, so a closed pipe keeps its
        // place in the array.
        fds[0] = { out.ends[0], POLLIN, 0 };
        fds[1] = { err.ends[0], POLLIN, 0 };
        fds[2] = { in.ends[1], POLLOUT, 0 };
        // Adding one rounds up: 0.4 ms left waits 1 ms, where 0 would make the loop spin.
        if (::poll (fds, 3, static_cast<int> (left) + 1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const auto n = ::read (fds[i].fd, buffer, sizeof (buffer));
            if (n > 0)
                streams[i].append (buffer, static_cast<size_t> (n));
            else if (n == 0 || errno != EINTR)
                ::close (std::exchange (*readEnds[i], -1));
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0)
        {
            const auto n = ::write (in.ends[1], input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<size_t> (n);
            if (n < 0 || written == input.size())
                in.close (1);
        }
    }
    in.close (1);

    int status = 0;
    if (timedOut)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, &status, 0);
    }
    else
    {
        // Its output is closed; wait out the rest of its time for its end.
        while (true)
        {
            // WNOHANG answers 0 while the child still runs, so the loop looks again every 2 ms
            // until the deadline.
            const auto done = ::waitpid (pid, &status, WNOHANG);
            if (done == pid)
            {
                result.finished = true;
                result.exitCode = exitCodeOf (status);
                break;
            }
            if (done < 0 || juce::Time::getMillisecondCounterHiRes() >= deadline)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, &status, 0);
                break;
            }
            juce::Thread::sleep (2);
        }
    }
    // Decoded only when complete, so a character split between two reads stays whole.
    result.out = juce::String::fromUTF8 (streams[0].data(), static_cast<int> (streams[0].size()));
    result.err = juce::String::fromUTF8 (streams[1].data(), static_cast<int> (streams[1].size()));
    return result;
}

ProgramResult runProgram (const juce::StringArray& argv, int timeoutMs)
{
    ProgramRun run;
    run.argv = argv;
    run.timeoutMs = timeoutMs;
    return runProgram (run);
}
} // namespace qvtest
