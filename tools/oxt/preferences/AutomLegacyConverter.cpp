#include "tools/oxt/preferences/AutomLegacyConverter.h"

#include "engine/text/TextDirDatabase.h"

namespace oxt::preferences
{
AutomLegacyConverter::AutomLegacyConverter (juce::File root)
    : kitRoot (std::move (root))
{
}

bool AutomLegacyConverter::migrateInto (OxtPreferences& preferences, bool preferencesFileExisted)
{
    if (preferencesFileExisted)
        return false;

    static constexpr const char* mapName = "automation";
    core::db::TextDirDatabase database (kitRoot, "Preferences");
    if (! database.fileExists (mapName))
        return false;

    database.loadFileToMap (mapName);
    bool changed = false;

    for (int j = 0; j < 8; ++j)
    {
        const auto blob = database.getVarFromMap (mapName, "tabs", "tab" + juce::String (j));
        if (blob.isEmpty())
            continue;

        auto tab = preferences.getOrCreateAutomation().getOrCreateTab (mapName, j).getValueTree();
        AutomationTab::importLegacyConfigBlob (tab, blob);
        changed = true;
    }

    return changed;
}
} // namespace oxt::preferences
