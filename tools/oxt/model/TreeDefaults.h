#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** Sets a default without undo, leaving a value that is present (a user's
    setting survives every wrapper that fills defaults). */
inline void setIfAbsent (juce::ValueTree& tree, const juce::Identifier& key, const juce::var& value)
{
    if (! tree.hasProperty (key))
        tree.setProperty (key, value, nullptr);
}
} // namespace oxt
