#pragma once

#include "lang/Limit.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

namespace oxt
{
class IOxtPreferences;
}

namespace oxt::au
{
/** The automation module: the ordered lane configurations of the controller
    tabs, their defaults and colour presets, and the active lane. Read from
    and written to the "automation" map of the tool's preferences. Message
    thread only. */
class AuMod
{
public:
    /** At most this many tabs, and so lane configurations. */
    static constexpr lang::Limit<int> maxTabs { "maxAutomationTabs", 12 };

    struct ColorPreset
    {
        juce::String name;
        juce::Colour tabColor, curveColor;
    };

    /** One automation tab: a controller (0..127, -2 pitch bend, -1 none)
        with its label and colours. */
    struct AuLaneConfig
    {
        juce::Colour tabColor { 0xff999999 };
        juce::Colour curveColor { 0xff666666 };
        int id = 0;
        juce::int8 controller = -1;
        juce::String label;
        juce::String colorPreset;
        bool show = false;

        /** Stores the name and takes both colours from that preset; a name
            that no preset has gives the greys. */
        void setColorPreset (const juce::String& name);
    };

    explicit AuMod (IOxtPreferences& tools);

    /** Rebuilds the list from the preferences; the defaults when no tab of
        the "automation" map is configured. Ids follow tab positions. */
    void loadPref();
    void loadDefaultPref();

    /** Writes the list into the preferences and saves their file. */
    void savePref();

    static std::vector<AuLaneConfig> getDefaults();

    /** Appends while the list holds fewer than `max`. */
    void addLaneConfig (const AuLaneConfig& config, int max = maxTabs);
    void clearLaneConfigs() { configs.clear(); }
    const std::vector<AuLaneConfig>& getLaneConfigs() const { return configs; }

    /** The presets by id, built once for the process. */
    static const std::map<int, ColorPreset>& getColorPresets();
    /** -1 when no preset has that name. */
    static int getColorPresetId (const juce::String& name);

    void setActiveLane (int id) { activeLaneId = id; }
    int getActiveLaneId() const { return activeLaneId; }

private:
    IOxtPreferences& tools;
    std::vector<AuLaneConfig> configs;
    int activeLaneId = 0;
};
} // namespace oxt::au
