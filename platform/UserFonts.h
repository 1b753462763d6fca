#pragma once

#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

// The user's font manager: fonts placed in the user fonts folder
// (Places::userFontsFolder) become known to every application
// once the font cache of that folder is refreshed.
namespace platform::userFonts
{
/** Makes the font file, already in the user fonts folder, available to the
    user's applications; false when the font manager refused. Waits for it
    (up to 30 s). The refresh runs through the runner. */
bool registerFont (const juce::File& fontFile, ProcessRunner& runner);

/** Forgets a font file of the user fonts folder. The refresh reads the
    folder as it is, so call it once the file has been removed. */
void unregisterFont (const juce::File& fontFile, ProcessRunner& runner);
} // namespace platform::userFonts
