#pragma once

#include <juce_core/juce_core.h>

namespace qln
{
/** The fingering preset the tool carries, and the header of editing
    instructions that a new user preset starts with. */
struct QlnFactoryPreset
{
    /** Built once on first use. */
    static juce::String get();

    /** The instructions header, then get(). */
    static juce::String getWithInstructions();
};
} // namespace qln
