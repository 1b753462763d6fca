/*
 * Runs queued work on a few lazily started threads and sends its answers back to the message
 * thread. post queues a job and may start a worker; serve takes jobs out, runs them unlocked and
 * posts their answers; stopAll and endAll empty the queue and signal the stop source. One mutex
 * guards the queue, the running count and the worker lists, while owned is atomic because answers
 * read it without the lock. Workers and posted answers share the Core, so it outlives the owner
 * when a thread is let go.
 */
#include "platform/BackgroundJobs.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cxxabi.h>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
namespace
{
    // Only goes up: a thread that ends after being let go stays counted.
    std::atomic<int> threadsLetGo { 0 };
} // namespace

/** What the owner and its threads share: a thread let go keeps it alive. */
struct BackgroundJobs::Core
{
    struct Job
    {
        Work work;
        Failed failed;
        std::stop_token stop;
    };

    juce::String name;
    size_t threads = 1;
    std::chrono::milliseconds endWait { endWaitMs };

    mutable std::mutex mutex;
    std::condition_variable wake; // a job queued, or the end
    std::condition_variable idle; // a job done, or a thread out of its loop
    std::deque<Job> queue;
    std::stop_source source; // of the jobs given since the last stopAll
    std::vector<std::thread> workers;
    // Grows together with workers, so an index means the same thread in both.
    std::vector<char> exited; // per worker: out of its loop
    int running = 0;
    bool ending = false;

    // Cleared by the end, on the message thread, where the answers look.
    std::atomic<bool> owned { true };
};

BackgroundJobs::BackgroundJobs (juce::String name, int threads, const lang::Limit<int>& endWait) : core (std::make_shared<Core>())
{
    core->name = std::move (name);
    // At least one: with a limit of 0, post would never start a worker and the jobs would wait for
    // ever.
    core->threads = (size_t) juce::jmax (1, threads);
    core->endWait = std::chrono::milliseconds (juce::jmax (0, endWait.value));
}

BackgroundJobs::~BackgroundJobs()
{
    endAll();
}

// Rethrows the exception being handled to sort it by type, so outside a catch block the bare throw
// would end the process.
juce::String BackgroundJobs::whyFailed()
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return "ran out of memory";
    }
    catch (const std::exception& e)
    {
        return juce::String (e.what()).isNotEmpty() ? juce::String (e.what()) : juce::String ("an unexpected error");
    }
    catch (...)
    {
        return "an unexpected error";
    }
}

void BackgroundJobs::serve (const std::shared_ptr<Core>& shared, size_t index)
{
    juce::Thread::setCurrentThreadName (shared->name);
    std::unique_lock lock (shared->mutex);
    for (;;)
    {
        shared->wake.wait (lock, [&] { return shared->ending || ! shared->queue.empty(); });
        if (shared->ending)
            break;
        {
            auto job = std::move (shared->queue.front());
            shared->queue.pop_front();
            ++shared->running;
            lock.unlock();
            Answer answer;
            try
            {
                answer = job.work (job.stop);
            }
            catch (abi::__forced_unwind&)
            {
                // A thread being cancelled must unwind: swallowing it aborts.
                throw;
            }
            catch (...)
            {
                // The work's own memory is given back by now.
                if (job.failed)
                    answer = [failed = job.failed, why = whyFailed()] { failed (why); };
            }
            // This check only saves a message; the one inside the message decides, since a stop or
            // the end may come while it is queued.
            if (answer && ! job.stop.stop_requested())
            {
                try
                {
                    juce::MessageManager::callAsync ([shared, stop = job.stop, answer = std::move (answer)]
                                                     {
                        if (shared->owned && ! stop.stop_requested())
                            answer(); });
                }
                catch (...)
                {
                    // No memory even for the message: nothing more can be said.
                }
            }
            // The job's closures go before it counts as done.
        }
        lock.lock();
        --shared->running;
        shared->idle.notify_all();
    }
    shared->exited[index] = 1;
    shared->idle.notify_all();
}

void BackgroundJobs::post (Work work, Failed failed)
{
    const auto startThread = [this] (size_t index)
    {
        core->workers.emplace_back ([shared = core, index] { serve (shared, index); });
    };

    bool noThread = false;
    {
        std::lock_guard lock (core->mutex);
        if (core->ending)
            return;
        core->queue.push_back ({ std::move (work), failed, core->source.get_token() });
        // One worker, busy, and one job queued: 1 > 0 starts a second if the thread limit allows.
        // Were that worker idle, 1 > 1 would be false and it would take the job.
        const auto idleThreads = core->workers.size() - (size_t) core->running;
        if (core->queue.size() > idleThreads && core->workers.size() < core->threads)
        {
            try
            {
                // The slot comes before the thread that will write to it; that thread cannot touch
                // it until post gives up the lock.
                core->exited.push_back (0);
                startThread (core->workers.size());
            }
            catch (const std::system_error&)
            {
                core->exited.pop_back();
                // With other workers the job stays queued for them; with none, nobody would take
                // it, so it is withdrawn and reported as failed.
                if (core->workers.empty())
                {
                    core->queue.pop_back();
                    noThread = true;
                }
            }
        }
    }
    core->wake.notify_one();
    if (noThread && failed)
        juce::MessageManager::callAsync ([shared = core, failed]
                                         {
            if (shared->owned)
                failed ("no thread could be started for the work"); });
}

void BackgroundJobs::stopAll()
{
    std::deque<Core::Job> dropped;
    {
        std::lock_guard lock (core->mutex);
        core->source.request_stop();
        // A stop cannot be taken back, so later jobs need tokens from a new source.
        core->source = std::stop_source();
        dropped.swap (core->queue);
    }
    // The dropped jobs' closures go here, outside the lock.
}

void BackgroundJobs::endAll()
{
    std::deque<Core::Job> dropped;
    {
        std::lock_guard lock (core->mutex);
        if (core->ending)
            return;
        core->ending = true;
        core->source.request_stop();
        dropped.swap (core->queue);
    }
    // Answers already queued as messages find this false and do nothing.
    core->owned = false;
    core->wake.notify_all();
    // Outside the lock, as a closure's destructor that called pending or post would lock the mutex
    // twice.
    dropped.clear();

    std::vector<std::thread> workers;
    std::vector<char> exited;
    {
        std::unique_lock lock (core->mutex);
        // With no worker ever started the list is empty, so this returns at once.
        core->idle.wait_for (lock, core->endWait, [this]
                             { return std::all_of (core->exited.begin(), core->exited.end(), [] (char e)
                                                   { return e != 0; }); });
        workers.swap (core->workers);
        // Copied, not swapped: a thread let go still sets its own slot in the core's list later.
        exited = core->exited;
    }
    for (size_t i = 0; i < workers.size(); ++i)
    {
        if (exited[i] != 0)
        {
            workers[i].join();
            continue;
        }
        // Never killed: it ends on its own, holding only the core and its job.
        workers[i].detach();
        ++threadsLetGo;
        juce::Logger::writeToLog ("Quorvia Tools: a thread of \"" + core->name + "\" was still working "
                                  + juce::String (core->endWait.count()) + " ms after it was asked to stop; it was let go to end on its own");
    }
}

int BackgroundJobs::pending() const
{
    std::lock_guard lock (core->mutex);
    return (int) core->queue.size() + core->running;
}

int BackgroundJobs::leftRunning()
{
    return threadsLetGo.load();
}
} // namespace platform
