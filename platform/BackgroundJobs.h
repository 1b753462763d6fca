#pragma once

#include "lang/Limit.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace platform
{
/** The work an owner (a tool, a cache, a renderer) runs off the message
    thread, ending with its owner. A tool's work on files, pages and samples
    runs on one. Three kinds of work keep threads of their own, each ended
    by its owner in its own way: Oxtera's poll of the host's play line
    (`PlaybackLinePositionUpdater`, a loop that only posts a request every
    100 ms while the transport plays, told to exit and joined when polling
    stops), Corvent's requests to its service (`CvtHttp`, a thread per
    request, which its lifeline cancels and waits for), and the helpers one
    of Omvelle's jobs spreads its pages over (a `WorkPool` of `PageDriver`'s,
    and `PdfDocument`'s own), all joined before that job returns. The kit's
    sweep of stale temporaries is a thread of `Kit`'s.

    - A job is handed a std::stop_token and asks it between its units of
      work (a file, a block of samples, a page): a stopped job returns at
      the next one, with whatever it has.
    - The owner's end (endAll, or the destructor) stops every job, drops
      those not yet begun, and waits for those under way, at most the end
      wait (endWaitMs unless the owner names another). No thread is ever
      killed: a job still running past the bound is let go to end on its
      own and counted (leftRunning). So a job owns what it uses (copies,
      shared pointers), never its owner.
    - A job's answer reaches the message thread, through the callback given
      with it, only while the owner lives and the job was not stopped. A job
      that throws (std::bad_alloc included) answers through its `failed`
      callback instead, with a text for the user.

    Made, used and destroyed on the message thread; the jobs run on up to
    `threads` threads of its own, each started when a job finds no idle one. */
class BackgroundJobs
{
public:
    /** How long an owner's end waits for its jobs under way, in milliseconds. */
    static constexpr lang::Limit<int> endWaitMs { "endWaitMs", 2000 };

    /** name: the threads' name, as the system's task list shows it;
        endWait: how long the owner's end waits, in milliseconds. */
    explicit BackgroundJobs (juce::String name, int threads = 1, const lang::Limit<int>& endWait = endWaitMs);

    /** endAll. */
    ~BackgroundJobs();

    /** What a failed job says, for the user ("ran out of memory", or what it threw). */
    using Failed = std::function<void (const juce::String& why)>;

    /** Runs work (const std::stop_token& -> a result, or void) on a job
        thread. Its result goes to done (result) on the message thread; what
        it threw goes to failed (why) instead, when given. Neither runs once
        the job was stopped or the owner has ended; after endAll the work is
        not run at all. */
    template <typename Work, typename Done>
    void run (Work work, Done done, Failed failed = {})
    {
        using Result = std::invoke_result_t<Work&, const std::stop_token&>;
        post ([work = std::move (work), done = std::move (done)] (const std::stop_token& stop) mutable -> Answer
              {
                  if constexpr (std::is_void_v<Result>)
                  {
                      work (stop);
                      return [done] { done(); };
                  }
                  else
                  {
                      // Shared, so that the answer may be copied whatever the result.
                      auto result = std::make_shared<Result> (work (stop));
                      return [done, result] { done (std::move (*result)); };
                  }
              },
              std::move (failed));
    }

    /** Stops every job given so far: those waiting are dropped, those under
        way asked to stop, and none of them answers. Later jobs run as usual. */
    void stopAll();

    /** Stops every job, then waits for those under way within the end wait;
        a thread past it is let go (leftRunning). Later jobs are not run.
        Later calls do nothing. */
    void endAll();

    /** The jobs waiting or under way. At none, every answer so far has been
        posted to the message thread. Any thread. */
    int pending() const;

    /** The job threads, in the whole process, that an end let go still
        running past its wait. Any thread. */
    static int leftRunning();

    /** The user's text for the exception being handled: "ran out of memory"
        for std::bad_alloc, what() for another std::exception. Call it only
        inside a catch block. */
    static juce::String whyFailed();

private:
    /** What a job hands back to the message thread. */
    using Answer = std::function<void()>;
    using Work = std::function<Answer (const std::stop_token&)>;

    void post (Work work, Failed failed);

    struct Core;
    /** A worker thread's life: each job of the queue in turn until the jobs
        end; its answer goes to the message thread unless the job was stopped. */
    static void serve (const std::shared_ptr<Core>& shared, size_t index);
    std::shared_ptr<Core> core;

    JUCE_DECLARE_NON_COPYABLE (BackgroundJobs)
};
} // namespace platform
