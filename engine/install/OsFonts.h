#pragma once

#include "engine/product/KitPaths.h"
#include "platform/Places.h"
#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

// Fonts the kit installs for the user whose places are given (carried by a
// tool's MuseScore plug-in), each recorded by a marker file in the kit's folder so
// that exactly those fonts can be taken away again. Message thread.
namespace engine
{
/** True for a file name ending in ".ttf" or ".otf", case ignored. */
bool isOsFontAssetFileName (const juce::String& fileName);

/** The "installed-os-fonts" folder of the kit's own folder
    (KitPaths::getOwnFolder), where an install writes the markers. */
juce::File getInstalledOsFontsMarkerFolder (const KitPaths& paths);

/** Every folder where markers may be: the kit root's and the one of the
    kit's data folder, written while the user had no Sibelius. */
juce::Array<juce::File> getInstalledOsFontsMarkerFolders (const KitPaths& paths);

/** Writes the font into the user fonts folder, registers it and writes its
    marker (product code, family name, content digest); true when all three
    happened. A font file of that name that the kit did not install is never
    overwritten: the call answers false. */
bool installPerUserOsFontFromData (const platform::Places& places, platform::ProcessRunner& runner, const juce::String& fileName, const juce::MemoryBlock& data, const juce::String& productCode);

/** Removes every font recorded by a valid marker, with its marker, and each
    marker folder once empty; true when nothing failed. Only a font whose
    file holds exactly what the marker's digest records is deleted: one that
    changed, a link, or one recorded by a marker without a digest is left to
    the user. A marker folder that is a link is left and answers false. */
bool purgeInstalledOsFonts (const platform::Places& places, platform::ProcessRunner& runner);
} // namespace engine
