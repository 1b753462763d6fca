/*
 * Wrapped callbacks hold the guard's token weakly, so ending the token silences them without
 * keeping a list.
 */
#include "engine/comm/web-socket/ReplyGuard.h"

namespace comm
{
ReplyGuard::ReplyGuard()
    : token (std::make_shared<int> (0))
{
}

ReplyGuard::~ReplyGuard() = default;

std::function<void (juce::var)> ReplyGuard::guard (std::function<void (juce::var)> callback) const
{
    if (! callback)
        return {};

    return [alive = std::weak_ptr<int> (token), callback = std::move (callback)] (juce::var result)
    {
        if (! alive.expired())
            callback (std::move (result));
    };
}

void ReplyGuard::dropPending()
{
    // The old token had no other owner, so weak references to it expire here.
    token = std::make_shared<int> (0);
}
} // namespace comm
