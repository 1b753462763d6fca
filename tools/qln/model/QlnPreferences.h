#pragma once

#include "tools/qln/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace qln
{
/** Quellan's PREFERENCES tree, as far as the preset mapper reads it. */
class QlnPreferences
{
public:
    QlnPreferences() : tree (ids::PREFERENCES) {}
    explicit QlnPreferences (juce::ValueTree t) : tree (std::move (t)) {}

    /** Absent reads as not user: the factory preset. */
    bool usesUserPreset() const { return tree.getProperty (ids::presetMode).toString() == "User"; }
    void setPresetMode (const juce::String& mode) { tree.setProperty (ids::presetMode, mode, nullptr); }

    /** The user preset's absolute path; none when absent. */
    std::optional<juce::String> getUserPresetFile() const
    {
        return tree.hasProperty (ids::userPresetFile) ? std::optional (tree.getProperty (ids::userPresetFile).toString()) : std::nullopt;
    }
    void setUserPresetFile (const juce::String& path) { tree.setProperty (ids::userPresetFile, path, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace qln
