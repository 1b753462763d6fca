#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace comm
{
/** Lets an owner that may go before its host replies arrive (a tool) cut
    itself off from them: a callback wrapped by `guard` does nothing once the
    guard is destroyed or `dropPending` was called. The owner keeps one guard
    as a member, so its callbacks die with it. Message thread. */
class ReplyGuard
{
public:
    ReplyGuard();
    ~ReplyGuard();

    /** The callback, run only while this guard lives and has not dropped it;
        an empty callback stays empty (no reply is awaited for it). */
    std::function<void (juce::var)> guard (std::function<void (juce::var)> callback) const;

    /** Callbacks wrapped so far will not run; later ones will. */
    void dropPending();

private:
    std::shared_ptr<int> token;

    JUCE_DECLARE_NON_COPYABLE (ReplyGuard)
};
} // namespace comm
