#pragma once

#include <juce_core/juce_core.h>

namespace comm
{
/** Hears named messages from the host, each with a text payload. */
class MessageListener
{
public:
    virtual ~MessageListener() = default;
    virtual void onMessage (juce::String name, juce::String payload) = 0;
};
} // namespace comm
