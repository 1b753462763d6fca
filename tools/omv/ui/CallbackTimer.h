#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace omv
{
/** A timer that runs one callable on each tick while it is set; the tool's
    one-shot delays stop it from inside the callable. */
class CallbackTimer : public juce::Timer
{
public:
    std::function<void()> callback;

    void timerCallback() override
    {
        if (callback)
            callback();
    }
};
} // namespace omv
