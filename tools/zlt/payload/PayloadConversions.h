#pragma once

#include <juce_core/juce_core.h>

// The conversions a paste goes through: a fetched clip back to the import
// form, and the import form to what Sibelius's "pasteMidi" takes or to the
// body of MuseScore's "pasteSelection" command. Pure; each gives a void
// value when its input is not an object.
namespace zlt
{
/** An export payload as an import payload {"totalTicks", "staffList"}, ties
    merged and every note at velocity 100; void when the bar list fails. */
juce::var exportPayloadToImportPayload (const juce::var& exportPayload);

/** The "midiContent" of "pasteMidi": per staff, each note as the array
    [relativeTicks, pitch, duration ≥ 1, velocity, voice ≥ 1]. */
juce::var buildPasteMidiContent (const juce::var& importPayload);

/** The MuseScore paste body {"division", "totalTicks", "staffList"}, times
    scaled to the division (museScoreDivision when it is 0 or below), voices 0..3, notes
    outside 0..127 or of no length left out. */
juce::var importPayloadToMuseScorePaste (const juce::var& importPayload, int division);
} // namespace zlt
