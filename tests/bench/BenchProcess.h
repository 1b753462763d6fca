#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace qvbench
{
/** What a program run with runMeasured did. */
struct MeasuredRun
{
    int exitCode = -1;     ///< -1 when it could not start or did not exit
    double peakMiB = 0;    ///< its largest resident set, in MiB
};

/** Starts a program with its arguments (no shell between), its output
    thrown away (or its standard output written to `outputFile`), and waits
    for it: its exit code and its largest resident set (its own accounting,
    not this program's). */
inline MeasuredRun runMeasured (const std::vector<std::string>& args, const std::string& outputFile = "/dev/null")
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const auto started = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy (&actions);
    if (! started)
        return {};

    int status = 0;
    struct rusage usage {};
    ::wait4 (pid, &status, 0, &usage);
    return { WIFEXITED (status) ? WEXITSTATUS (status) : -1, static_cast<double> (usage.ru_maxrss) / 1024.0 };
}

/** Starts a program with its arguments (no shell between), its output
    thrown away, and waits for it; the exit code, or -1 when it could not
    start or did not exit. */
inline int runProcess (const std::vector<std::string>& args)
{
    return runMeasured (args).exitCode;
}

/** A folder of this run's own in the system's temporary folder (TMPDIR,
    else /tmp), made at the first call and removed with what it holds when
    the program ends, so that runs at once never share a scratch file. */
inline const std::string& scratchFolder()
{
    struct Folder
    {
        std::string path;
        Folder()
        {
            const char* tmp = std::getenv ("TMPDIR");
            std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/qv-bench-XXXXXX";
            if (::mkdtemp (pattern.data()) != nullptr)
                path = pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            if (! path.empty())
                std::filesystem::remove_all (path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

/** A file of that name in the run's scratch folder. */
inline std::string scratchFile (const std::string& name)
{
    return scratchFolder() + "/" + name;
}
} // namespace qvbench
