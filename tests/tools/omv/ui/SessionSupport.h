#pragma once

#include "tools/omv/pipeline/Session.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace qvtest
{
/** A session whose outcomes reach the message thread, as Omvelle makes its
    own: for a view shown without the tool. */
inline std::shared_ptr<omv::pipeline::Session> omvSession()
{
    return std::make_shared<omv::pipeline::Session> ([] (std::function<void()> call) { juce::MessageManager::callAsync (std::move (call)); });
}
} // namespace qvtest
