#pragma once

#include "tools/oxt/model/Staff.h"
#include "tools/oxt/track/TrackStylePreset.h"

#include <vector>

namespace oxt
{
/** The 52 factory presets of the track style and the three ways a staff
    finds its own: by the host's instrument style id, by the staff's name, by
    the family its style id lies in. No lookup returns the default preset. */
class TrackStyleFactoryPresetSvc
{
public:
    TrackStyleFactoryPresetSvc();

    /** Exact style id, then staff name, then style-id prefix, then the default. */
    TrackStylePreset resolve (Staff staff) const;

    /** The first preset listing exactly that id; none for the empty id. */
    std::optional<TrackStylePreset> lookupFactoryPresetByExactStyleId (const juce::String& styleId) const;

    /** The preset with the longest alias matching the name (or the name
        without its key and number words, "Clarinet in Bb 1" as "Clarinet");
        the earlier row on equal lengths. */
    std::optional<TrackStylePreset> lookupFactoryPresetByStaffName (const juce::String& name) const;

    /** The preset with the deepest listed id (most ".") that the id starts
        with; the earlier row on equal depths. */
    std::optional<TrackStylePreset> lookupFactoryPresetByStyleIdPrefix (const juce::String& styleId) const;

    const std::vector<TrackStylePreset>& getPresets() const { return presets; }

private:
    static std::vector<TrackStylePreset> buildFactoryPresets();

    // A preset's comma-separated lists, split once: resolve runs on every
    // paint of a track header and of each piano-roll note.
    struct SplitLists
    {
        struct StyleId
        {
            juce::String id;
            int depth; // the number of "."
        };

        struct Alias
        {
            juce::String text;
            juce::StringArray words;
        };

        std::vector<StyleId> styleIds;
        std::vector<Alias> aliases;
    };

    std::vector<TrackStylePreset> presets;
    std::vector<SplitLists> lists; // one per preset, in the same order
    size_t fallbackIndex = 0;
};
} // namespace oxt
