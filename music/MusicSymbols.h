#pragma once

#include <juce_core/juce_core.h>

namespace music
{
/** A text written in the characters of a notation program's music face
    ("&" the treble clef, "b" the flat, "#" the sharp, "n" the natural in
    "Opus Std"; "B" the quarter-tone flat and "µ" the quarter-tone sharp in
    "Opus Special Std") turned into the Unicode musical symbols that an open
    face holding them draws (the kit embeds one for those faces). Characters
    the table does not know are left as they are, and so is the text of any
    face that is no music face. */
juce::String toMusicSymbols (const juce::String& faceName, const juce::String& text);
} // namespace music
