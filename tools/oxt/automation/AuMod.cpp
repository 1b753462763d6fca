/*
 * Converts between the automation tabs stored in the preferences and an ordered list of lane
 * configurations held in memory. Defaults and stored tabs both pass through the same helper, which
 * looks up the colours by preset name, and then through the capped append. Loading replaces the
 * list and falls back to the defaults when the map is absent. Changes to the list reach the
 * preferences only when it is saved, and the place in the list then decides which tab is written.
 */
#include "tools/oxt/automation/AuMod.h"

#include "music/MidiUtils.h"
#include "tools/oxt/iface/IOxtPreferences.h"

namespace oxt::au
{
namespace
{
    // Loading and saving share this key; changing it would leave tabs stored under the old one
    // unread.
    const juce::String mapName { "automation" };

    AuMod::AuLaneConfig makeConfig (int id, int controller, const juce::String& label, const juce::String& preset, bool show)
    {
        AuMod::AuLaneConfig config;
        config.id = id;
        config.controller = static_cast<juce::int8> (controller);
        config.label = label;
        config.show = show;
        config.setColorPreset (preset);
        return config;
    }
} // namespace

void AuMod::AuLaneConfig::setColorPreset (const juce::String& name)
{
    // The name is kept even if no preset has it, so saving writes back the same text while the
    // lane shows greys.
    colorPreset = name;
    const auto presetId = getColorPresetId (name);
    if (presetId < 0)
    {
        tabColor = juce::Colour (0xff999999);
        curveColor = juce::Colour (0xff666666);
        return;
    }
    // The id was just found in this same map, so at() cannot throw here.
    const auto& preset = getColorPresets().at (presetId);
    tabColor = preset.tabColor;
    curveColor = preset.curveColor;
}

AuMod::AuMod (IOxtPreferences& t) : tools (t) {}

const std::map<int, AuMod::ColorPreset>& AuMod::getColorPresets()
{
    static const std::map<int, ColorPreset> presets {
        { 1, { "Red", juce::Colour (0xffff4848), juce::Colour (0xffe5141f) } },
        { 2, { "Yellow", juce::Colour (0xfff0e21b), juce::Colour (0xffbcb000) } },
        { 3, { "Green", juce::Colour (0xff75b94e), juce::Colour (0xff5ba036) } },
        { 4, { "Blue", juce::Colour (0xff0044ff), juce::Colour (0xff003ce1) } },
        { 5, { "Pink", juce::Colour (0xfffa94fb), juce::Colour (0xffd270d4) } },
        { 6, { "Brown", juce::Colour (0xff97712e), juce::Colour (0xff8e6926) } },
        { 7, { "Orange", juce::Colour (0xffff9000), juce::Colour (0xffe67b00) } },
        { 8, { "Light Blue", juce::Colour (0xff50c1ea), juce::Colour (0xff20a3cc) } },
        { 9, { "Violet", juce::Colour (0xffb95ee7), juce::Colour (0xffa146ce) } },
    };
    return presets;
}

int AuMod::getColorPresetId (const juce::String& name)
{
    // Compares the whole name, case included: "Blue" gives 4 and does not match "Light Blue",
    // while "blue" gives -1.
    for (const auto& [id, preset] : getColorPresets())
        if (preset.name == name)
            return id;
    return -1;
}

std::vector<AuMod::AuLaneConfig> AuMod::getDefaults()
{
    // Six lanes, of which the last two start hidden. The preset names must match the table above
    // exactly, or the lane turns grey.
    return {
        makeConfig (1, 1, "MOD", "Red", true),
        makeConfig (2, 11, "EXP", "Yellow", true),
        makeConfig (3, 7, "VOL", "Green", true),
        makeConfig (4, 10, "PAN", "Blue", true),
        makeConfig (5, 64, "SUS", "Orange", false),
        makeConfig (6, -2, "BND", "Violet", false),
    };
}

void AuMod::addLaneConfig (const AuLaneConfig& config, int max)
{
    // A configuration beyond the limit is dropped without notice to the caller.
    if (static_cast<int> (configs.size()) < max)
        configs.push_back (config);
}

void AuMod::loadDefaultPref()
{
    // Cleared first because the loop appends; a second call would otherwise double the list.
    configs.clear();
    for (const auto& config : getDefaults())
        addLaneConfig (config);
}

void AuMod::loadPref()
{
    auto automation = tools.getPreferences().getOrCreateAutomation();
    if (! automation.hasAutomationMap (mapName))
    {
        // The defaults go into memory only, so the map stays absent until the list is saved.
        loadDefaultPref();
        return;
    }

    configs.clear();
    const auto known = utils::midi::getMidiControlNums();
    auto nextId = 1;
    for (int index = 0; index < maxTabs; ++index)
    {
        const auto tab = automation.getTab (mapName, index);
        if (! tab.isValid())
            continue;

        const auto tree = tab.getValueTree();
        // A tab without a stored flag counts as shown.
        const auto show = static_cast<bool> (tree.getProperty (preferences::ids::show, true));
        const auto label = tree[preferences::ids::tabLabel].toString();
        const auto controlId = tree[preferences::ids::controlId].toString();
        // An empty id means no controller, -1, which the check below leaves out of the list.
        auto controller = controlId.isEmpty() ? -1 : static_cast<int> (static_cast<juce::int8> (utils::midi::controlIdToNum (controlId)));

        if (controller != -1 && label.isNotEmpty())
        {
            // A number outside the offered controllers becomes the first
            // entry of the list rather than a lane nobody can pick again.
            if (known.count (controller) == 0)
                controller = known.begin()->first;
            addLaneConfig (makeConfig (nextId, controller, label, tree[preferences::ids::colorPreset].toString(), show));
        }
        // Ids count the valid tabs, including those left out for lack of a label or controller. If
        // the second of three valid tabs has no label, the lanes get ids 1 and 3.
        ++nextId;
    }
}

void AuMod::savePref()
{
    auto automation = tools.getPreferences().getOrCreateAutomation();
    for (size_t position = 0; position < configs.size(); ++position)
    {
        const auto& config = configs[position];
        // The list position is the tab index, not the configuration's id: the first entry goes to
        // tab 0 even if its id is 3.
        auto tree = automation.getOrCreateTab (mapName, static_cast<int> (position)).getValueTree();
        tree.setProperty (preferences::ids::show, config.show, nullptr);
        // A row whose controller was cleared keeps the tab's previous one.
        if (config.controller != -1)
            tree.setProperty (preferences::ids::controlId, utils::midi::controlNumToId (config.controller), nullptr);
        tree.setProperty (preferences::ids::tabLabel, config.label, nullptr);
        tree.setProperty (preferences::ids::colorPreset, config.colorPreset, nullptr);
    }
    // Called once after the loop, when the rows are all in the tree.
    tools.savePreferences();
}
} // namespace oxt::au
