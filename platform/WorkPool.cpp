/*
 * Runs queued closures on worker threads and on the thread that waits for them. A piece leaves the
 * queue under the mutex, taken by either serve or wait, so no two threads run the same one; the
 * work itself runs unlocked. Its runner then sets done under the mutex and signals finished, after
 * which wait returns or rethrows what the piece threw.
 */
#include "platform/WorkPool.h"

#include <algorithm>
#include <system_error>

namespace platform
{
WorkPool::WorkPool (int threads)
{
    try
    {
        for (int i = 0; i < threads; ++i)
            workers.emplace_back ([this] { serve(); });
    }
    catch (const std::system_error&)
    {
        // a process at its limit of threads works on those it has
    }
}

WorkPool::~WorkPool()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Set under the mutex, so a worker that has just tested its condition and is about to
        // sleep cannot miss the notify.
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    for (auto& worker : workers)
        worker.join();
}

WorkPool::Handle WorkPool::add (std::function<void()> work, bool first)
{
    auto piece = std::make_shared<Piece>();
    piece->work = std::move (work);
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (first)
            queue.push_front (piece);
        else
            queue.push_back (piece);
    }
    wake.notify_one();
    return piece;
}

void WorkPool::wait (const Handle& piece)
{
    std::unique_lock<std::mutex> lock (mutex);
    while (! piece->done)
    {
        Handle next;
        if (const auto queued = std::find (queue.begin(), queue.end(), piece); queued != queue.end())
        {
            next = piece;
            queue.erase (queued);
        }
        else if (! queue.empty())
        {
            next = std::move (queue.front());
            queue.pop_front();
        }
        // The queue is empty and the piece not done, so a worker has it. The signal may be for
        // another piece, hence the loop tests done again.
        if (next == nullptr)
        {
            finished.wait (lock);
            continue;
        }
        lock.unlock();
        run (*next);
        lock.lock();
        next->done = true;
        finished.notify_all();
    }
    if (piece->failure)
        std::rethrow_exception (piece->failure);
}

void WorkPool::run (Piece& piece)
{
    try
    {
        piece.work();
    }
    catch (...)
    {
        // Kept for wait to rethrow: an exception leaving a worker's thread function would end the
        // process.
        piece.failure = std::current_exception();
    }
    piece.work = nullptr; // what it holds goes on the thread that ran it
}

void WorkPool::serve()
{
    for (;;)
    {
        Handle next;
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return stopping || ! queue.empty(); });
            if (stopping)
                return;
            next = std::move (queue.front());
            queue.pop_front();
        }
        run (*next);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            next->done = true;
        }
        finished.notify_all();
    }
}
} // namespace platform
