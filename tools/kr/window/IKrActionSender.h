#pragma once

#include <juce_core/juce_core.h>

namespace kr
{
/** What Kelvra's window asks of its tool. Message thread. */
class IKrActionSender
{
public:
    virtual ~IKrActionSender() = default;

    /** Reads the script and sends the pages it holds to the host. */
    virtual void applyLayoutScript (juce::String script) = 0;
};
} // namespace kr
