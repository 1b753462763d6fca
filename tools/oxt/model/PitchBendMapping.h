#pragma once

#include <juce_core/juce_core.h>

// Pure functions between controller values, lane pixels and host texts. The
// fine pitch-bend scale runs 0..1023 (centre 512, 256 to a semitone) and is
// used when the sound set is NotePerformer; otherwise pitch bend is on the
// controller scale 0..127 (centre 64). Safe on any thread.
namespace oxt::midi
{
/** The pitch-bend value of a host command text such as "~B0,64".
    text := prefix "B" [low] "," high. On the controller scale the value is
    the number after the first "," at or after the "B", clamped to 0..127
    (the centre without a "B"). On the fine scale the 14-bit wheel
    high x 128 + (low & 127) maps to 512 + (wheel - 8192) / 2, clamped to
    0..1023 (512 without a "B" or without a comma). */
int decodePitchBendCommandText (const juce::String& text, bool fine);

/** The integer after the first "," at or after `from`; 0 without one. */
int parseIntAfterComma (const juce::String& text, int from);
} // namespace oxt::midi
