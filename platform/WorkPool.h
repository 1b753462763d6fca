#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
/** Pieces of one job's work spread over threads of its own, the job's
    thread joining in (fork and join): where BackgroundJobs hands each job's
    answer to the message thread, a WorkPool's caller waits for each piece
    when it needs its result, and meanwhile runs pieces that no thread has
    begun, the one it waits for first. With no threads every piece runs on
    the calling thread, when it is waited for. Made, fed, waited on and
    destroyed by one thread; its pieces run on any. */
class WorkPool
{
public:
    struct Piece
    {
        std::function<void()> work;
        std::exception_ptr failure;
        bool done = false; // under the pool's mutex
    };
    using Handle = std::shared_ptr<Piece>;

    /** As many threads as the system gives, up to `threads` (the caller
        sizes the pool: none below 1); with none the calling thread runs
        every piece. */
    explicit WorkPool (int threads);

    /** Pieces not begun are dropped; those begun are finished first. */
    ~WorkPool();

    /** The threads the pool runs on beside the caller. */
    int threads() const { return static_cast<int> (workers.size()); }

    /** Queues a piece, ahead of the others when `first`. */
    Handle add (std::function<void()> work, bool first = false);

    /** Returns once the piece is done; what it threw is thrown here. */
    void wait (const Handle& piece);

private:
    static void run (Piece& piece);
    void serve();

    std::mutex mutex;
    std::condition_variable wake; // a piece queued, or the pool stopping
    std::condition_variable finished; // a piece done
    std::deque<Handle> queue; // the pieces no thread has begun
    bool stopping = false;
    std::vector<std::thread> workers;
};
} // namespace platform
