#include "engine/product/HostWatch.h"

#include "engine/product/RunningHosts.h"
#include "platform/ProcessEnd.h"
#include "platform/ProcessProbe.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace
{
// What one look found running.
struct Seen
{
    bool sibelius = false;
    bool museScore = false;
    std::vector<int> pids; // of the processes found in the table, sorted

    // Whether something running in `before` runs no more.
    bool endedSince (const Seen& before) const
    {
        if ((before.sibelius && ! sibelius) || (before.museScore && ! museScore))
            return true;
        return ! std::includes (pids.begin(), pids.end(), before.pids.begin(), before.pids.end());
    }
};
} // namespace

struct HostWatch::State : std::enable_shared_from_this<HostWatch::State>
{
    Probes probes;
    platform::Ticker ticker;
    std::map<int, std::function<void()>> subscribers;
    int nextId = 1;
    Seen seen;
    std::map<int, std::unique_ptr<platform::ProcessEndWatch>> handles; // by pid
    // Told of their end while the table still lists them (ended, not yet
    // reaped by their parent): looked for once a second until they go.
    std::set<int> endedButListed;
    bool told = false;

    explicit State (Probes p) : probes (std::move (p)) {}

    // One look: which hosts run, and a handle on each of their processes
    // where the system gives one; looks every second where it does not.
    void look()
    {
        Seen now;
        bool canBeTold = true;
        if (probes.sibeliusRuns || probes.museScoreRuns)
        {
            // The services' answers name no process to wait on; where they
            // answer for the hosts, the table is not the watch's to read.
            now.sibelius = probes.sibeliusRuns && probes.sibeliusRuns();
            now.museScore = probes.museScoreRuns && probes.museScoreRuns();
            canBeTold = false;
        }
        else
        {
            const auto sibeliusNames = platform::processNamesForBundleId ("com.avid.sibelius");
            const auto museScoreNames = engine::museScoreProcessNames();
            auto allNames = sibeliusNames;
            allNames.addArray (museScoreNames);
            const auto found = platform::findProcesses (platform::ProcessMatch::named (allNames));
            canBeTold = found.has_value();
            for (const auto& process : found.value_or (std::vector<platform::RunningProcess> {}))
            {
                now.sibelius = now.sibelius || platform::ProcessMatch::named (sibeliusNames).matches (process);
                now.museScore = now.museScore || platform::ProcessMatch::named (museScoreNames).matches (process);
                now.pids.push_back (process.pid);
            }
            std::sort (now.pids.begin(), now.pids.end());
            now.pids.erase (std::unique (now.pids.begin(), now.pids.end()), now.pids.end());
        }

        // Handles for what runs now, none for what has gone.
        const auto listed = [&now] (int pid) { return std::binary_search (now.pids.begin(), now.pids.end(), pid); };
        for (auto it = handles.begin(); it != handles.end();)
            it = listed (it->first) ? std::next (it) : handles.erase (it);
        std::erase_if (endedButListed, [&listed] (int pid) { return ! listed (pid); });
        for (const auto pid : now.pids)
        {
            if (endedButListed.count (pid) > 0)
                canBeTold = false;
            if (! canBeTold || handles.count (pid) > 0)
                continue;
            auto handle = platform::ProcessEndWatch::watch (pid, [weak = weak_from_this(), pid]
                                                            {
                                                                if (const auto state = weak.lock())
                                                                    state->ended (pid);
                                                            });
            if (handle == nullptr)
                canBeTold = false;
            else
                handles[pid] = std::move (handle);
        }

        told = canBeTold;
        if (told)
            ticker.stopTimer();
        else
        {
            handles.clear();
            if (! ticker.isTimerRunning())
                ticker.startTimer (1000);
        }
        seen = std::move (now);
    }

    void ended (int pid)
    {
        handles.erase (pid);
        endedButListed.insert (pid);
        look();
        tellSubscribers();
    }

    void tick()
    {
        const auto before = seen;
        look();
        if (seen.endedSince (before))
            tellSubscribers();
    }

    void tellSubscribers()
    {
        // A subscriber may subscribe, unsubscribe or let the watch go.
        const auto keep = shared_from_this();
        std::vector<int> ids;
        for (const auto& [id, fn] : subscribers)
            ids.push_back (id);
        for (const auto id : ids)
            if (const auto found = subscribers.find (id); found != subscribers.end())
            {
                auto fn = found->second;
                fn();
            }
    }

    void unsubscribe (int id)
    {
        subscribers.erase (id);
        if (subscribers.empty())
        {
            ticker.stopTimer();
            handles.clear();
            told = false;
        }
    }
};

HostWatch::HostWatch (Probes probes, std::shared_ptr<platform::Clock> timers)
    : state (std::make_shared<State> (std::move (probes)))
{
    state->ticker.setClock (std::move (timers));
    state->ticker.onTick = [weak = std::weak_ptr<State> (state)]
    {
        if (const auto s = weak.lock())
            s->tick();
    };
}

HostWatch::~HostWatch()
{
    state->ticker.stopTimer();
    state->handles.clear();
}

HostWatch::Subscription HostWatch::subscribe (std::function<void()> ended)
{
    const auto id = state->nextId++;
    state->subscribers[id] = std::move (ended);
    state->look();
    return Subscription (state, id);
}

bool HostWatch::isTold() const
{
    return state->told;
}

HostWatch::Subscription::Subscription (std::weak_ptr<State> s, int i)
    : state (std::move (s)), id (i)
{
}

HostWatch::Subscription::Subscription (Subscription&& other) noexcept
    : state (std::exchange (other.state, {})), id (std::exchange (other.id, 0))
{
}

HostWatch::Subscription& HostWatch::Subscription::operator= (Subscription&& other) noexcept
{
    if (this != &other)
    {
        reset();
        state = std::exchange (other.state, {});
        id = std::exchange (other.id, 0);
    }
    return *this;
}

HostWatch::Subscription::~Subscription()
{
    reset();
}

void HostWatch::Subscription::reset()
{
    if (const auto s = std::exchange (state, {}).lock())
        s->unsubscribe (id);
}

//==============================================================================
HostRule::HostRule (std::function<bool()> c, std::shared_ptr<platform::Clock> timers)
    : check (std::move (c)), ticker ([this] { runCheck(); }, std::move (timers))
{
}

void HostRule::start (HostWatch& w)
{
    ++*generation;
    watch = &w;
    told.reset();
    ticker.startTimer (1000);
}

void HostRule::stop()
{
    ++*generation;
    ticker.stopTimer();
    told.reset();
}

void HostRule::runCheck()
{
    // The check may stop or restart the rule, or end its owner.
    const auto current = generation;
    const auto startedAs = *current;
    const bool goOn = check();
    if (current.use_count() == 1 || *current != startedAs)
        return;

    if (! goOn)
    {
        // It acted: looked at again every second, as before, until stopped.
        told.reset();
        if (! ticker.isTimerRunning())
            ticker.startTimer (1000);
        return;
    }
    ticker.stopTimer();
    if (watch != nullptr && ! told.isActive())
        told = watch->subscribe ([this] { runCheck(); });
}
