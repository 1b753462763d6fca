/*
 * Tests how automation lane settings travel between the preference tree, the module's list and the
 * components that show them. Loading turns preference tabs into an ordered list of lane
 * configurations, which the toolbar and the preference panel read; saving writes the list back to
 * the tree by position. A change to the tree shows in the list once it is loaded again, so the
 * tests write tabs, load, and then compare. The last test checks the pitch-bend arithmetic alone,
 * without a module.
 */
#include "RollTestSupport.h"

#include "tools/oxt/automation/AuPref.h"
#include "tools/oxt/automation/AuToolbar.h"
#include "tools/oxt/model/PitchBendMapping.h"

#include <gtest/gtest.h>

using namespace oxt;
using au::AuMod;

namespace
{
struct Tools : test::FakeOxtera
{
    // Counts the calls, so that a test can tell a change of the rows or the list from one that was
    // also saved.
    void savePreferences() override { ++saves; }

    /** Tab `index` of the "automation" map with the properties given (an
        empty text leaves a property absent). */
    juce::ValueTree tab (int index, const juce::String& controlId, const juce::String& label, const juce::String& preset = "Red")
    {
        auto tree = preferences.getOrCreateAutomation().getOrCreateTab ("automation", index).getValueTree();
        if (controlId.isNotEmpty())
            tree.setProperty (preferences::ids::controlId, controlId, nullptr);
        if (label.isNotEmpty())
            tree.setProperty (preferences::ids::tabLabel, label, nullptr);
        tree.setProperty (preferences::ids::colorPreset, preset, nullptr);
        return tree;
    }

    // One entry per configuration as id:controller:label, with "(hidden)" added when show is
    // false.
    juce::String summary()
    {
        juce::StringArray parts;
        for (const auto& c : auMod.getLaneConfigs())
            parts.add (juce::String (c.id) + ":" + juce::String (c.controller) + ":" + c.label + (c.show ? "" : "(hidden)"));
        return parts.joinIntoString (" ");
    }

    int saves = 0;
};
} // namespace

TEST (AuMod, LoadsTabsByPosition)
{
    struct Case
    {
        const char* name;
        std::function<void (Tools&)> setUp;
        const char* expected;
    };
    // Ids count the tab nodes that exist, not their indices. The unlabelled tab uses up id 3, so
    // BND behind it gets 4, while a lone node at index 5 has nothing before it and gets 1. Both
    // the text B and the unlisted number -5 load as controller -2, pitch bend.
    const Case cases[] = {
        { "no preferences: the defaults", [] (Tools&) {}, "1:1:MOD 2:11:EXP 3:7:VOL 4:10:PAN 5:64:SUS(hidden) 6:-2:BND(hidden)" },
        { "a tab without a label is skipped but uses its id",
          [] (Tools& t)
          {
              t.tab (0, "1", "MOD");
              t.tab (1, "7", "VOL");
              t.tab (2, "11", "");
              t.tab (3, "B", "BND");
          },
          "1:1:MOD 2:7:VOL 4:-2:BND" },
        { "the only tab node at index 5 gets id 1", [] (Tools& t) { t.tab (5, "64", "SUS"); }, "1:64:SUS" },
        { "a tab without a controller is skipped",
          [] (Tools& t)
          {
              t.tab (0, "", "ABC");
              t.tab (1, "2", "BRE");
          },
          "2:2:BRE" },
        { "a controller outside the list becomes pitch bend; show false is kept",
          [] (Tools& t) { t.tab (0, "-5", "ODD").setProperty (preferences::ids::show, false, nullptr); },
          "1:-2:ODD(hidden)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new instance per case keeps the tabs of the previous case out of the tree.
        Tools tools;
        c.setUp (tools);
        tools.auMod.loadPref();
        EXPECT_EQ (tools.summary(), c.expected);
    }
}

TEST (AuMod, ColourPresetsAndUnknownNames)
{
    AuMod::AuLaneConfig config;
    config.setColorPreset ("Light Blue");
    EXPECT_EQ (config.tabColor, juce::Colour (0xff50c1ea));
    EXPECT_EQ (config.curveColor, juce::Colour (0xff20a3cc));
    // An unknown name is stored as given, but both colours fall back to greys.
    config.setColorPreset ("Ligth Blue");
    EXPECT_EQ (config.colorPreset, "Ligth Blue");
    EXPECT_EQ (config.tabColor, juce::Colour (0xff999999));
    EXPECT_EQ (config.curveColor, juce::Colour (0xff666666));
    EXPECT_EQ (AuMod::getColorPresets().size(), 9u);
    EXPECT_EQ (AuMod::getColorPresetId ("Violet"), 9);
    EXPECT_EQ (AuMod::getColorPresetId ("violet"), -1);
}

TEST (AuMod, SavesPitchBendAsBAndKeepsAClearedController)
{
    Tools tools;
    tools.tab (0, "1", "MOD");
    tools.tab (1, "7", "VOL");
    tools.tab (4, "64", "SUS"); // beyond the list: left as it is
    tools.auMod.loadPref();

    // A copy, because the next line empties the module's own list.
    auto configs = tools.auMod.getLaneConfigs();
    tools.auMod.clearLaneConfigs();
    configs[0].controller = -2;
    configs[1].controller = -1; // cleared in the panel, label kept
    configs[1].setColorPreset ("Light Blue");
    for (const auto& c : configs)
        tools.auMod.addLaneConfig (c);
    // The three configurations go to tabs 0, 1 and 2 by their place in the list. SUS was loaded
    // from index 4, so it gets a new tab 2 and the node at index 4 stays.
    tools.auMod.savePref();
    EXPECT_EQ (tools.saves, 1);

    const auto automation = tools.preferences.getOrCreateAutomation();
    EXPECT_EQ (automation.getTab ("automation", 0).getValueTree()[preferences::ids::controlId].toString(), "B");
    // A controller of -1 does not overwrite the stored one, so 7 comes back at the next load; the
    // colour is written all the same.
    EXPECT_EQ (automation.getTab ("automation", 1).getValueTree()[preferences::ids::controlId].toString(), "7");
    EXPECT_EQ (automation.getTab ("automation", 1).getValueTree()[preferences::ids::colorPreset].toString(), "Light Blue");

    // Four nodes now exist, at indices 0, 1, 2 and 4, so SUS loads twice, as ids 3 and 4.
    tools.auMod.loadPref();
    EXPECT_EQ (tools.summary(), "1:-2:MOD 2:7:VOL 3:64:SUS 4:64:SUS"); // a missing tab uses no id
    EXPECT_EQ (tools.auMod.getLaneConfigs()[1].curveColor, juce::Colour (0xff20a3cc));
}

TEST (AuMod, NeverHoldsMoreThanMaxTabs)
{
    EXPECT_STREQ (AuMod::maxTabs.name, "maxAutomationTabs");
    Tools tools;
    // The list accepts the same id repeatedly; its size alone sets the limit.
    for (int i = 0; i < AuMod::maxTabs; ++i)
        tools.auMod.addLaneConfig (AuMod::getDefaults()[0]);
    EXPECT_EQ (tools.auMod.getLaneConfigs().size(), (size_t) AuMod::maxTabs.value);
    tools.auMod.addLaneConfig (AuMod::getDefaults()[0]); // one past
    EXPECT_EQ (tools.auMod.getLaneConfigs().size(), (size_t) AuMod::maxTabs.value);
}

TEST (AuToolbar, ShowsTheShownTabsFortyFivePixelsApart)
{
    Tools tools;
    // With no tabs stored this loads the six defaults, of which SUS and BND are hidden, leaving
    // four for the bar.
    tools.auMod.loadPref();
    au::AuToolbar bar;
    bar.setSize (400, 20);
    bar.loadTabs (tools);

    ASSERT_EQ (bar.getTabs().size(), 4u);
    const char* labels[] = { "MOD", "EXP", "VOL", "PAN" };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (bar.getTabs()[(size_t) k]->getLabel(), labels[k]);
        EXPECT_EQ (bar.getTabs()[(size_t) k]->getBounds(), juce::Rectangle<int> (k * 45, 0, 40, 20));
    }
    EXPECT_EQ (bar.getTabs()[2]->getColour(), juce::Colour (0xff75b94e));

    struct Listener : gfx::MessageListener<au::AuToolbarMsg>
    {
        void onMessage (const au::AuToolbarMsg& m) override { got.push_back ({ m.kind, m.laneId }); }
        std::vector<std::pair<int, int>> got;
    } listener;
    bar.addListener (&listener);
    // The message carries the lane id, not the tab's index: the tab at index 3 reports 4.
    bar.getTabs()[3]->onClick();
    EXPECT_EQ (listener.got, (std::vector<std::pair<int, int>> { { 1, 4 } }));
}

TEST (AuPref, RowsLoadDefaultsAndSaveEveryRow)
{
    Tools tools;
    tools.tab (0, "11", "EXP", "Yellow");
    tools.tab (3, "B", "BND", "Violet");
    // The nodes sit at indices 0 and 3 but the list has no gaps, so BND fills row 1 and row 2
    // stays blank.
    tools.auMod.loadPref();

    au::pref::AuPref panel (tools);
    panel.setSize (600, 610);
    panel.loadCurrentValues();
    // The menu ids here are one above the controller: 11 is item 12, and pitch bend, -2, is item
    // -1.
    EXPECT_EQ (panel.getRow (0).getControllerMenu().getSelectedId(), "12");
    EXPECT_EQ (panel.getRow (1).getControllerMenu().getSelectedId(), "-1"); // pitch bend
    EXPECT_EQ (panel.getRow (1).getLabelEditor().getText(), "BND");
    EXPECT_EQ (panel.getRow (2).getLabelEditor().getText(), "");
    EXPECT_EQ (panel.getRow (0).getBounds(), juce::Rectangle<int> (20, 80, 560, 20));
    EXPECT_EQ (panel.getRow (11).getBounds().getY(), 80 + 11 * 40);
    EXPECT_EQ (panel.getLoadDefaultsButton().getBounds(), juce::Rectangle<int> (30, 560, 110, 30));

    // Load Defaults refills the rows only.
    panel.getLoadDefaultsButton().onClick();
    EXPECT_EQ (panel.getRow (5).getLabelEditor().getText(), "BND");
    EXPECT_EQ (panel.getRow (4).getShowButton().getState(), ui::CheckBox::unchecked);
    EXPECT_EQ (tools.summary(), "1:11:EXP 2:-2:BND");
    EXPECT_EQ (tools.saves, 0);

    // Row 2 picks pitch bend; row 0 loses its controller but keeps its label.
    panel.getRow (2).getControllerMenu().onChange ("-1");
    panel.getRow (0).getControllerMenu().setSelectedIdLocally ({});
    panel.savePreferences();
    EXPECT_EQ (tools.saves, 1);
    // Blank rows become configurations too, with -1 as their controller.
    EXPECT_EQ (tools.auMod.getLaneConfigs().size(), 12u);
    EXPECT_EQ (tools.auMod.getLaneConfigs()[11].controller, -1);

    // The reload shows what reached the tree. Row 0 wrote the label MOD but left the stored 11 in
    // place, row 2 wrote VOL with pitch bend, and the six blank rows are skipped, so twelve
    // configurations become six.
    tools.auMod.loadPref();
    EXPECT_EQ (tools.summary(), "1:11:MOD 2:11:EXP 3:-2:VOL 4:10:PAN 5:64:SUS(hidden) 6:-2:BND(hidden)");
}

TEST (PitchBendFunctions, BothScales)
{
    using namespace oxt::midi;
    // With height 206 and margin 6 the scale runs from y 6 to y 200, and a y inside a margin is
    // clamped to the nearer end.
    EXPECT_EQ (viewYToPitchBendVal (0, 206, 6, true), 1023);
    EXPECT_EQ (viewYToPitchBendVal (206, 206, 6, true), 0);
    EXPECT_EQ (viewYToPitchBendVal (6, 206, 6, false), 127);
    EXPECT_EQ (viewYToPitchBendVal (103, 206, 6, false), 63); // 63.5 rounds to even
    EXPECT_EQ (pitchBendValToViewY (512, 206, 6, true), 103);
    EXPECT_EQ (pitchBendValToViewY (0, 206, 6, true), 200);
    EXPECT_EQ (pitchBendValToViewY (127, 206, 6, false), 6);

    // The figures follow 512 plus 256 per semitone, held within 0 to 1023: 1 gives 768, while 2
    // would give 1024 and is cut to 1023.
    const std::pair<float, int> semitones[] = { { -3.0f, 0 }, { -2.0f, 0 }, { 0.0f, 512 }, { 1.0f, 768 }, { 2.0f, 1023 }, { 2.5f, 1023 } };
    for (auto [s, v] : semitones)
        EXPECT_EQ (semitonesToPitchBendNpVal (s), v) << s;

    // Both ends and the centre stay where they are, and 518 is pulled back to the centre.
    const std::pair<int, int> snaps[] = { { 600, 602 }, { 0, 0 }, { 1023, 1023 }, { 518, 512 }, { 512, 512 } };
    for (auto [v, snapped] : snaps)
        EXPECT_EQ (snapPitchBendNpValToDragGrid (v), snapped) << v;

    // The fine label is (value - 512) / 256 with two decimals. 513 is about 0.004 and shows as a
    // bare 0, while 510 is about -0.008 and shows as -0.01. The coarse label is the signed
    // distance from 64.
    const std::tuple<int, bool, const char*> labels[] = {
        { 768, true, "+1.00" }, { 384, true, "-0.50" }, { 513, true, "0" }, { 511, true, "0" }, { 510, true, "-0.01" },
        { 64, false, "0" }, { 0, false, "-64" }, { 127, false, "+63" },
    };
    for (auto [v, fine, text] : labels)
        EXPECT_EQ (formatPitchBendTagLabel (v, fine), text) << v;
}
