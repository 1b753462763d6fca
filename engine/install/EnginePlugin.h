#pragma once

#include "engine/product/KitPaths.h"
#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

namespace engine
{
/** The engine plug-in KWE as the kit carries it, compressed. */
struct EnginePlgContents
{
    /** The expanded text, with the app path token not yet replaced. */
    static juce::String getEnginePlgContents();
};

/** The executable's path escaped for a single-quoted ManuScript string
    inside a plug-in file's double-quoted method text: a backslash before
    every backslash, "'" and '"'. */
juce::String escapeForManuScriptString (const juce::String& path);

/** The engine plug-in's text for a kit whose executable is at `exePath`
    (empty when the kit carries none), or the refusal when the path holds a
    character that no ManuScript string can carry (a control character). */
lang::Outcome<juce::String> makeEnginePlgText (const juce::String& exePath);

/** Writes KWE.plg into the kit root with the app path token replaced by the
    running executable's path; a failure, with nothing written, when the
    text is empty, the path cannot be carried (that refusal) or the kit root
    is missing or cannot be written ("engine PLG was not written"). */
lang::Outcome<bool> installEnginePlgFile (const KitPaths& paths);
} // namespace engine
