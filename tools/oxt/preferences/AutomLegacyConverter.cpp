/*
 * Carries old automation tab texts into the preferences tree. The file is parsed into a temporary
 * database, and each tab text found goes through AutomationTab::importLegacyConfigBlob, the same
 * parser that handles a config property left inside the preferences.
 */
#include "tools/oxt/preferences/AutomLegacyConverter.h"

#include "engine/text/TextFileDatabase.h"

namespace oxt::preferences
{
AutomLegacyConverter::AutomLegacyConverter (text::KeptFile file)
    : oldFile (std::move (file))
{
}

bool AutomLegacyConverter::migrateInto (OxtPreferences& preferences, bool preferencesFileExisted)
{
    if (preferencesFileExisted)
        return false;

    // Missing or unreadable: nothing to bring over.
    const auto text = oldFile.readText();
    if (! text.ok())
        return false;

    static constexpr const char* mapName = "automation";
    core::db::TextFileDatabase database ({}, {}, mapName);
    database.loadLines (juce::StringArray::fromLines (text.get()));
    bool changed = false;

    for (int j = 0; j < 8; ++j)
    {
        const auto blob = database.getVarFromMap ("tabs", "tab" + juce::String (j));
        // Skipping before getOrCreateTab runs keeps an empty slot from leaving a bare TAB node
        // behind or counting as a change.
        if (blob.isEmpty())
            continue;

        auto tab = preferences.getOrCreateAutomation().getOrCreateTab (mapName, j).getValueTree();
        AutomationTab::importLegacyConfigBlob (tab, blob);
        changed = true;
    }

    return changed;
}
} // namespace oxt::preferences
