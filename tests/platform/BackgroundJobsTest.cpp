// The jobs every tool runs off the message thread: answers on the message
// thread while the owner lives, failures answered with a text for the user,
// and an end that stops the jobs and waits for them without killing a
// thread; and the pool one job spreads its pieces over.

#include "platform/BackgroundJobs.h"
#include "platform/WorkPool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::BackgroundJobs;

namespace
{
/** A job that works until its token is stopped (or, when it ignores the
    token, until the test releases it), saying when it has begun and when
    it has returned. */
struct BlockingJob
{
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable_any changed;
        bool begun = false, released = false, sawStop = false, returned = false;
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    /** The work; ignoringStop: as a job that never asks its token. */
    auto work (bool ignoringStop = false) const
    {
        return [s = shared, ignoringStop] (const std::stop_token& stop)
        {
            std::unique_lock lock (s->mutex);
            s->begun = true;
            s->changed.notify_all();
            if (ignoringStop)
                s->changed.wait (lock, [&] { return s->released; });
            else
                s->sawStop = s->changed.wait (lock, stop, [&] { return s->released; }) == false;
            s->returned = true;
            s->changed.notify_all();
            return 1;
        };
    }

    bool waitBegun() const { return waitFor ([this] { return shared->begun; }); }
    bool waitReturned() const { return waitFor ([this] { return shared->returned; }); }

    void release() const
    {
        const std::lock_guard lock (shared->mutex);
        shared->released = true;
        shared->changed.notify_all();
    }

    bool returned() const
    {
        const std::lock_guard lock (shared->mutex);
        return shared->returned;
    }

    template <typename Test>
    bool waitFor (Test test) const
    {
        std::unique_lock lock (shared->mutex);
        return shared->changed.wait_for (lock, std::chrono::milliseconds (qvtest::generousWaitMilliseconds), test);
    }
};
} // namespace

TEST (BackgroundJobs, AResultReachesTheMessageThreadAndNothingIsLeftWaiting)
{
    BackgroundJobs jobs ("Test jobs");
    std::optional<std::thread::id> workedOn, answeredOn;
    int answer = 0;
    jobs.run ([&] (const std::stop_token&)
              {
                  workedOn = std::this_thread::get_id();
                  return 42;
              },
              [&] (int result)
              {
                  answer = result;
                  answeredOn = std::this_thread::get_id();
              });
    ASSERT_TRUE (qvtest::runUntil ([&] { return answer != 0; }));
    EXPECT_EQ (answer, 42);
    EXPECT_NE (workedOn, std::this_thread::get_id());
    EXPECT_EQ (answeredOn, std::this_thread::get_id());
    EXPECT_EQ (jobs.pending(), 0);
}

// A job that threw inside JUCE's pool was swallowed by it: no answer ever
// came, and the window waited for it for good.
TEST (BackgroundJobs, AJobThatThrowsAnswersWithWhyForTheUser)
{
    struct Case
    {
        const char* what;
        std::function<void()> fail;
        juce::String why;
    };
    const Case cases[] = {
        { "out of memory", [] { throw std::bad_alloc(); }, "ran out of memory" },
        { "a std::exception", [] { throw std::runtime_error ("the disk went away"); }, "the disk went away" },
        { "something else", [] { throw 7; }, "an unexpected error" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BackgroundJobs jobs ("Test jobs");
        std::optional<juce::String> failure;
        bool done = false;
        jobs.run ([fail = c.fail] (const std::stop_token&)
                  {
                      fail();
                      return 0;
                  },
                  [&] (int) { done = true; },
                  [&] (const juce::String& why) { failure = why; });
        ASSERT_TRUE (qvtest::runUntil ([&] { return failure.has_value(); }));
        EXPECT_EQ (*failure, c.why);
        EXPECT_FALSE (done);
        // The thread lives on for the next job.
        int next = 0;
        jobs.run ([] (const std::stop_token&) { return 5; }, [&] (int r) { next = r; });
        EXPECT_TRUE (qvtest::runUntil ([&] { return next == 5; }));
    }
}

// The owner's end stops the job under way at its next check, waits for it,
// and drops what had not begun; no answer comes after the end.
TEST (BackgroundJobs, TheEndStopsTheJobUnderWayWaitsForItAndDropsTheRest)
{
    const auto letGoBefore = BackgroundJobs::leftRunning();
    BlockingJob running;
    bool answered = false, laterRan = false;
    {
        BackgroundJobs jobs ("Test jobs");
        jobs.run (running.work(), [&] (int) { answered = true; });
        jobs.run ([&] (const std::stop_token&) { laterRan = true; }, [&] { answered = true; });
        ASSERT_TRUE (running.waitBegun());
        EXPECT_EQ (jobs.pending(), 2);
    }
    // Waited for: it had returned when the owner's end did.
    EXPECT_TRUE (running.returned());
    EXPECT_TRUE (running.shared->sawStop);
    EXPECT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (answered);
    EXPECT_FALSE (laterRan);
    EXPECT_EQ (BackgroundJobs::leftRunning(), letGoBefore);
}

// A newer request stops the older one: its answer is dropped, and the next
// job runs on the same thread.
TEST (BackgroundJobs, StopAllDropsTheAnswersOfWhatWasGivenAndRunsWhatComesAfter)
{
    BackgroundJobs jobs ("Test jobs");
    BlockingJob older;
    std::vector<int> answers;
    jobs.run (older.work(), [&] (int r) { answers.push_back (r); });
    ASSERT_TRUE (older.waitBegun());
    jobs.stopAll();
    jobs.run ([] (const std::stop_token&) { return 2; }, [&] (int r) { answers.push_back (r); });
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! answers.empty(); }));
    EXPECT_TRUE (older.shared->sawStop);
    EXPECT_EQ (answers, std::vector<int> { 2 });
}

// A job that never asks its token is not killed (a thread cancelled inside
// a pool's catch-all aborted the kit): the end waits its bound, a named
// limit the owner may set, lets the thread go and counts it, and the job
// still ends on its own, unanswered.
TEST (BackgroundJobs, AJobPastTheEndWaitIsLetGoNeverKilled)
{
    const auto letGoBefore = BackgroundJobs::leftRunning();
    BlockingJob stubborn;
    bool answered = false;
    {
        BackgroundJobs jobs ("Test jobs", 1, lang::Limit<int> { "testEndWaitMs", 50 });
        jobs.run (stubborn.work (true), [&] (int) { answered = true; });
        ASSERT_TRUE (stubborn.waitBegun());
    }
    EXPECT_EQ (BackgroundJobs::leftRunning(), letGoBefore + 1);
    EXPECT_FALSE (stubborn.returned());
    stubborn.release();
    EXPECT_TRUE (stubborn.waitReturned());
    EXPECT_TRUE (qvtest::runPostedMessages());
    EXPECT_FALSE (answered);
}

// Two threads: two jobs run at once, each seeing the other begin.
TEST (BackgroundJobs, JobsRunSideBySideUpToTheThreadsAsked)
{
    BackgroundJobs jobs ("Test jobs", 2);
    BlockingJob first, second;
    int answers = 0;
    jobs.run (first.work(), [&] (int) { ++answers; });
    jobs.run (second.work(), [&] (int) { ++answers; });
    EXPECT_TRUE (first.waitBegun());
    EXPECT_TRUE (second.waitBegun());
    first.release();
    second.release();
    EXPECT_TRUE (qvtest::runUntil ([&] { return answers == 2; }));
}

// A job's own pool of pieces, joined by the job's thread: with no threads
// the caller runs each piece when it waits for it, in the order it waits;
// with threads every piece runs once, on one of them or on the caller; what
// a piece threw is thrown where it is waited for; and pieces no thread has
// begun are dropped with the pool.
TEST (WorkPool, PiecesRunOnceOnItsThreadsOrOnTheCallerWhoWaits)
{
    {
        platform::WorkPool alone (0);
        EXPECT_EQ (alone.threads(), 0);
        std::vector<int> order;
        const auto caller = std::this_thread::get_id();
        bool onCaller = true;
        auto piece = [&] (int n)
        { return alone.add ([&, n] { order.push_back (n), onCaller = onCaller && std::this_thread::get_id() == caller; }); };
        const auto one = piece (1), two = piece (2), three = piece (3);
        EXPECT_TRUE (order.empty());
        alone.wait (two);
        alone.wait (one);
        alone.wait (one);
        alone.wait (three);
        EXPECT_EQ (order, (std::vector<int> { 2, 1, 3 }));
        EXPECT_TRUE (onCaller);
        const auto failing = alone.add ([] { throw std::runtime_error ("a page that cannot be read"); });
        EXPECT_THROW (alone.wait (failing), std::runtime_error);
    }
    {
        int ran = 0;
        {
            platform::WorkPool dropping (0);
            dropping.add ([&] { ++ran; });
        }
        EXPECT_EQ (ran, 0);
    }
    platform::WorkPool pool (2);
    EXPECT_EQ (pool.threads(), 2);
    std::vector<std::atomic<int>> runs (200);
    std::vector<platform::WorkPool::Handle> pieces;
    for (auto& r : runs)
        pieces.push_back (pool.add ([&r] { ++r; }));
    for (const auto& p : pieces)
        pool.wait (p);
    EXPECT_TRUE (std::all_of (runs.begin(), runs.end(), [] (const std::atomic<int>& r) { return r == 1; }));
}
