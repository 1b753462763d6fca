#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tvr
{
/** One listed audio plug-in. */
struct PluginInfo
{
    enum Format
    {
        vst = 0,
        au = 1
    };

    juce::String key; // VST: the path as the cache wrote it; AU: the identity key
    juce::String path; // VST: the same path; AU: the component bundle, or empty
    juce::String name;
    juce::String vendor; // may be empty
    int format = vst;
    bool blacklisted = false; // in its format's filter file
    std::optional<bool> loaded; // VST only, from the known row; unset without one
};
} // namespace tvr
