#include "platform/ProcessEnd.h"

#include <juce_events/juce_events.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform
{
struct ProcessEndWatch::Handle
{
    int fd = -1;
    std::function<void()> ended;

    // Ready from the process's end on, for good: it is waited on until then only.
    void release()
    {
#if JUCE_LINUX
        if (fd < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback (fd);
        ::close (fd);
        fd = -1;
#endif
    }
};

ProcessEndWatch::ProcessEndWatch (std::shared_ptr<Handle> h)
    : handle (std::move (h))
{
}

ProcessEndWatch::~ProcessEndWatch()
{
    handle->release();
}

std::unique_ptr<ProcessEndWatch> ProcessEndWatch::watch (int pid, std::function<void()> ended)
{
#if JUCE_LINUX && defined(SYS_pidfd_open)
    // The loop that would wait on the handle comes with the message manager;
    // without it nothing would ever be told.
    if (pid <= 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return nullptr;
    const auto fd = static_cast<int> (::syscall (SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return nullptr; // made close-on-exec by the system

    auto handle = std::make_shared<Handle>();
    handle->fd = fd;
    handle->ended = std::move (ended);
    juce::LinuxEventLoop::registerFdCallback (
        fd, [weak = std::weak_ptr<Handle> (handle)] (int)
        {
            const auto ready = weak.lock();
            if (ready == nullptr || ready->fd < 0)
                return;
            ready->release();
            // Last: the callback may destroy the watch.
            if (auto callback = std::move (ready->ended))
                callback();
        },
        POLLIN);
    return std::unique_ptr<ProcessEndWatch> (new ProcessEndWatch (std::move (handle)));
#else
    juce::ignoreUnused (pid, ended);
    return nullptr;
#endif
}
} // namespace platform
