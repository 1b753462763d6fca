#pragma once

#include <juce_core/juce_core.h>

// Pure functions between controller values, lane pixels and host texts. The
// fine pitch-bend scale runs 0..1023 (centre 512, 256 to a semitone) and is
// used when the sound set is NotePerformer; otherwise pitch bend is on the
// controller scale 0..127 (centre 64). Safe on any thread.
namespace oxt::midi
{
/** The value under a lane y: M - round((y - m) / (H - 2m) x M), clamped to
    0..M, where M is 1023 on the fine scale and 127 otherwise. */
int viewYToPitchBendVal (int y, int laneHeight, int margin, bool fine);

/** The lane y of a value: m + round((M - v) / M x (H - 2m)). */
int pitchBendValToViewY (int val, int laneHeight, int margin, bool fine);

/** Semitones to the fine scale: round(s x 256 + 512), clamped to 0..1023. */
int semitonesToPitchBendNpVal (float semitones);

/** A fine-scale value snapped to the 0.05 semitone grid that drawing uses. */
int snapPitchBendNpValToDragGrid (int val);

/** The tag text of a bipolar value: semitones with a sign and two decimals
    on the fine scale ("0" within 0.005 of the centre), else the signed
    distance from 64 ("+63", "0", "-64"). */
juce::String formatPitchBendTagLabel (int val, bool fine);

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
