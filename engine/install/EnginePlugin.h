#pragma once

#include "engine/product/KitPaths.h"

#include <juce_core/juce_core.h>

namespace engine
{
/** The engine plug-in KWE as the kit carries it, compressed. */
struct EnginePlgContents
{
    /** The expanded text, with the app path token not yet replaced. */
    static juce::String getEnginePlgContents();
};

/** The executable's path escaped for a single-quoted ManuScript string:
    backslashes doubled, then a backslash before every "'". */
juce::String escapeForManuScriptString (const juce::String& path);

/** Writes KWE.plg into the kit root with the app path token replaced by the
    running executable's path; false (nothing written) when the text is
    empty or the kit root is missing. */
bool installEnginePlgFile (const KitPaths& paths);
} // namespace engine
