// Preloaded into a kit process by a test: every connection the process makes
// to an X server (a Unix-domain socket whose name holds "X11-unix", the name
// space the X library connects through) adds a line to the file that
// QV_X_CONNECTIONS_LOG names. Only connections that stand are counted: the X
// library may try the abstract name before the file name.

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

extern "C" int connect (int fd, const sockaddr* address, socklen_t length)
{
    using Connect = int (*) (int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<Connect> (::dlsym (RTLD_NEXT, "connect"));
    const int result = real (fd, address, length);

    const auto pathStart = offsetof (sockaddr_un, sun_path);
    if (result != 0 || address == nullptr || address->sa_family != AF_UNIX || length <= pathStart)
        return result;

    // An abstract name starts with a zero byte: search the bytes, not a string.
    const auto* path = reinterpret_cast<const sockaddr_un*> (address)->sun_path;
    const auto pathLength = (size_t) length - pathStart;
    static constexpr char marker[] = "X11-unix";
    if (::memmem (path, pathLength, marker, sizeof (marker) - 1) == nullptr)
        return result;

    if (const char* log = std::getenv ("QV_X_CONNECTIONS_LOG"); log != nullptr)
    {
        const int out = ::open (log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0)
        {
            [[maybe_unused]] const auto written = ::write (out, "X\n", 2);
            ::close (out);
        }
    }
    return result;
}
