#pragma once

#include "engine/text/KeptFile.h"
#include "tools/oxt/preferences/OxtPreferences.h"

namespace oxt::preferences
{
/** Brings the automation tabs of the old text database "automation.txt"
    (in the kit's preferences folder, where its owner declares it; section
    "tabs", keys "tab0" to "tab7", one old tab text each) into the
    preferences, once: only while no preferences file exists. The old file
    is only read, through the handle. */
class AutomLegacyConverter
{
public:
    explicit AutomLegacyConverter (text::KeptFile oldFile);

    /** Does nothing when the preferences file existed; answers whether it
        changed the preferences. */
    bool migrateInto (OxtPreferences& preferences, bool preferencesFileExisted);

private:
    text::KeptFile oldFile;
};
} // namespace oxt::preferences
