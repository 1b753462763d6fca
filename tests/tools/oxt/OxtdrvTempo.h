#pragma once

#include <juce_core/juce_core.h>

// oxtdrv's tempo subcommands: one gesture of a tempo action on the tempo
// curve of a score description, printed as the curve's points and the
// action's argument.
int oxtdrvTempoDraw (const juce::StringArray& args);
int oxtdrvTempoErase (const juce::StringArray& args);
int oxtdrvTempoRestore (const juce::StringArray& args);
