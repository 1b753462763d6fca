#pragma once

#include <functional>
#include <memory>

namespace platform
{
/** Tells the message thread when one process ends, without looking at the
    process table again: the system hands out a handle that becomes ready
    when the process ends (a pidfd on Linux 5.3 and later), and the message
    loop waits on it beside its other events. Destroying the watch stops it;
    the callback never runs after that. Message thread. */
class ProcessEndWatch
{
public:
    /** Watches process `pid`; `ended` runs once, on the message thread,
        after the process has ended. None when the system cannot watch it
        (no such process, no handles of this kind, or no message loop to
        wait in): the caller must look for the process itself. */
    static std::unique_ptr<ProcessEndWatch> watch (int pid, std::function<void()> ended);

    ~ProcessEndWatch();

    ProcessEndWatch (const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator= (const ProcessEndWatch&) = delete;

    struct Handle;

private:
    explicit ProcessEndWatch (std::shared_ptr<Handle> handle);

    std::shared_ptr<Handle> handle;
};
} // namespace platform
