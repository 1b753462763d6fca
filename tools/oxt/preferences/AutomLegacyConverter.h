#pragma once

#include "tools/oxt/preferences/OxtPreferences.h"

namespace oxt::preferences
{
/** Brings the automation tabs of the old text database "automation.txt"
    (folder "Preferences" of the kit root, section "tabs", keys "tab0" to
    "tab7", one old tab text each) into the preferences, once: only while no
    preferences file exists. The old file is only read. */
class AutomLegacyConverter
{
public:
    explicit AutomLegacyConverter (juce::File kitRoot);

    /** Does nothing when the preferences file existed; answers whether it
        changed the preferences. */
    bool migrateInto (OxtPreferences& preferences, bool preferencesFileExisted);

private:
    juce::File kitRoot;
};
} // namespace oxt::preferences
