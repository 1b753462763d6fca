/*
 * Checks that older forms of the automation preferences end up in the current tree, and that
 * lookups in that tree behave. Two conversions happen in constructors: AutomationTab turns a tab's
 * config text into properties, and OxtPreferences moves maps lying directly under the root. The
 * third, from an old text file, runs only when migrateInto is called. The tests look at the
 * results through ValueTree handles they already hold, which works because copies of a ValueTree
 * share the same data.
 */
#include "tests/support/TestSupport.h"
#include "tools/oxt/preferences/AutomLegacyConverter.h"

#include <gtest/gtest.h>

using namespace oxt::preferences;

namespace
{
// The label is set beforehand so that a test can tell a label the config replaced from one it left
// alone.
juce::ValueTree tabWithConfig (const juce::String& config)
{
    juce::ValueTree tab (ids::TAB);
    tab.setProperty (ids::index, 0, nullptr);
    tab.setProperty (ids::tabLabel, "OLD", nullptr);
    tab.setProperty (ids::config, config, nullptr);
    return tab;
}
} // namespace

TEST (AutomationTab, LegacyBlobsBecomeProperties)
{
    struct Case
    {
        const char* blob;
        juce::var show, controlId, tabLabel, colorPreset;
    };
    const juce::var keep; // the property is left as it was (absent, or "OLD" for the label)
    // In these rows show becomes false only for the bare word false; both 0 and "no" come out as
    // true.
    const Case cases[] = {
        { R"({show:false,controlId:64,tabLabel:"SUS",colorPreset:"Orange"})", false, "64", "SUS", "Orange" },
        { R"({show:0,controlId:B})", true, "B", "OLD", keep },
        { R"(show:"no", tabLabel:"A,B")", true, keep, "A,B", keep }, // no braces; a quoted comma does not split
        { R"({"show":false,"tabLabel":"X"})", keep, keep, "OLD", keep }, // quoted keys set nothing
        { R"({junk,controlId:7,controlId:8})", keep, "7", "OLD", keep }, // a piece without ":" is skipped; the first key wins
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.blob);
        const auto tab = tabWithConfig (c.blob);
        // Constructing the wrapper is the step under test: it rewrites the shared tree, so the
        // checks below read tab and never use wrapped.
        AutomationTab wrapped (tab);
        EXPECT_FALSE (tab.hasProperty (ids::config));
        EXPECT_EQ (tab[ids::show], c.show);
        EXPECT_EQ (tab[ids::controlId], c.controlId);
        EXPECT_EQ (tab[ids::tabLabel], c.tabLabel);
        EXPECT_EQ (tab[ids::colorPreset], c.colorPreset);
    }

    // An empty config just goes; the other properties stay.
    const auto empty = tabWithConfig ("");
    AutomationTab wrapped (empty);
    EXPECT_FALSE (empty.hasProperty (ids::config));
    EXPECT_EQ (empty[ids::tabLabel].toString(), "OLD");
}

TEST (Automation, MapsAndTabsAreFoundByNameAndIndex)
{
    juce::ValueTree root (ids::OXT_PREFERENCES);
    OxtPreferences preferences (root);
    auto automation = preferences.getOrCreateAutomation();

    EXPECT_FALSE (automation.hasAutomationMap ("automation"));
    // A plain lookup of a tab that does not exist gives an invalid one and must not create it.
    EXPECT_FALSE (automation.getTab ("automation", 0).isValid());

    auto tab = automation.getOrCreateTab ("automation", 2);
    tab.getValueTree().setProperty (ids::show, true, nullptr);
    EXPECT_FALSE (automation.hasAutomationMap ("automation")) << "index and show only: not configured";
    // ValueTree equality compares identity, not content, so this proves the second call returned
    // the same tab rather than an equal new one.
    EXPECT_EQ (automation.getOrCreateTab ("automation", 2).getValueTree(), tab.getValueTree());

    tab.getValueTree().setProperty (ids::controlId, "1", nullptr);
    EXPECT_TRUE (automation.hasAutomationMap ("automation"));
    // Repeated calls with one map name must share a single map.
    EXPECT_EQ (root.getChildWithName (ids::AUTOMATION).getNumChildren(), 1);
}

TEST (OxtPreferences, MapsUnderTheRootMoveUnderAutomationReversed)
{
    juce::ValueTree root (ids::OXT_PREFERENCES);
    for (const auto* name : { "first", "second" })
    {
        juce::ValueTree map (ids::AUTOMATION_MAP);
        map.setProperty (ids::mapName, name, nullptr);
        root.appendChild (map, nullptr);
    }

    // The maps have to be in the root before this line, since the move happens during
    // construction.
    OxtPreferences preferences (root);
    ASSERT_EQ (root.getNumChildren(), 1);
    const auto automation = root.getChildWithName (ids::AUTOMATION);
    ASSERT_EQ (automation.getNumChildren(), 2);
    EXPECT_EQ (automation.getChild (0)[ids::mapName].toString(), "second");
    EXPECT_EQ (automation.getChild (1)[ids::mapName].toString(), "first");
}

TEST (AutomLegacyConverter, ReadsTheOldTabsOnlyWhileNoPreferencesFileExists)
{
    qvtest::TempFolder kitRoot;
    const auto legacy = kitRoot.get().getChildFile ("Preferences").getChildFile ("automation.txt");
    ASSERT_TRUE (legacy.getParentDirectory().createDirectory());
    // Only the tab1 line should survive. The last arguments ask for plain text with "\n" line
    // ends, so the file is the same on every platform.
    ASSERT_TRUE (legacy.replaceWithText ("tab0={show:true,controlId:1,tabLabel:\"MOD\"}\n"
                                         "[tabs]\n"
                                         "tab1={show:false,controlId:64,tabLabel:\"SUS\",colorPreset:\"Orange\"}\n"
                                         "tab8={controlId:7}\n"
                                         "junk line\n", false, false, "\n"));

    juce::ValueTree root (ids::OXT_PREFERENCES);
    OxtPreferences preferences (root);
    AutomLegacyConverter converter (text::KeptFile::in (legacy.getParentDirectory(), "automation.txt").get());

    // This refused call comes first, while the root is still empty, so the child count below shows
    // that it wrote nothing. The same converter must still work afterwards.
    EXPECT_FALSE (converter.migrateInto (preferences, true));
    EXPECT_EQ (root.getNumChildren(), 0) << "a preferences file wins over the old one";

    ASSERT_TRUE (converter.migrateInto (preferences, false));
    auto automation = preferences.getOrCreateAutomation();
    const auto map = automation.getAutomationMap ("automation");
    ASSERT_EQ (map.getNumChildren(), 1) << "tab0 lies outside the section, tab8 past the last tab";
    // Tabs are found by their index property, not their position: this one has index 1 but is the
    // map's only child.
    const auto tab = automation.getTab ("automation", 1).getValueTree();
    EXPECT_FALSE (static_cast<bool> (tab[ids::show]));
    EXPECT_EQ (tab[ids::controlId].toString(), "64");
    EXPECT_EQ (tab[ids::tabLabel].toString(), "SUS");
    EXPECT_EQ (tab[ids::colorPreset].toString(), "Orange");
    EXPECT_TRUE (legacy.existsAsFile()) << "the old file is only read";

    // Nothing to read: nothing changed.
    qvtest::TempFolder bare;
    juce::ValueTree other (ids::OXT_PREFERENCES);
    OxtPreferences empty (other);
    // The flag is false here, so the refusal comes from the absent file and not from existing
    // preferences.
    EXPECT_FALSE (AutomLegacyConverter (text::KeptFile::in (bare.get(), "automation.txt").get()).migrateInto (empty, false));
    EXPECT_EQ (other.getNumChildren(), 0);
}
