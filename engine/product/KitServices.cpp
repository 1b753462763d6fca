/*
 * Answers each question about time, hosts and problems from the function the kit was given,
 * falling back on the system where that is empty, and bundles the same services for the host link.
 */
#include "engine/product/KitServices.h"

#include "engine/product/HostWatch.h"
#include "engine/product/RunningHosts.h"
#include "platform/FrontmostApplication.h"
#include "platform/ProcessProbe.h"

double KitServices::now() const
{
    // With only `timers` given, this reading follows them, so a test that advances one clock moves
    // both.
    return clock ? clock() : timerClock()->now();
}

comm::LinkServices KitServices::linkServices (const juce::File& mailboxFolder) const
{
    auto options = link;
    // A clock set in the link's own options wins; the copy leaves `link` unchanged.
    if (! options.clock)
        options.clock = clock;
    return { onAlert, credentials, std::move (options), mailboxFolder, paths().getSibeliusFolder(), onProblem, hosts.sibeliusRuns };
}

void KitServices::reportProblem (const lang::Diagnostic& problem) const
{
    if (onProblem)
        onProblem (problem);
}

bool KitServices::isSibeliusRunning() const
{
    return platform::isSibeliusRunning (hosts.sibeliusRuns);
}

bool KitServices::isMuseScoreRunning() const
{
    return hosts.museScoreRuns ? hosts.museScoreRuns() : engine::isMuseScoreAlive();
}

juce::String KitServices::frontmostApplicationBundleId() const
{
    return hosts.frontmostBundleId ? hosts.frontmostBundleId() : platform::frontmostApplicationBundleId();
}

std::shared_ptr<HostWatch> KitServices::makeHostWatch() const
{
    // Makes a new watch per call; sharing comes from the caller keeping it in hostWatch.
    return std::make_shared<HostWatch> (HostWatch::Probes { hosts.sibeliusRuns, hosts.museScoreRuns }, timerClock());
}
