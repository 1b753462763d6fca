#pragma once

#include "music/Pitch.h"
#include "tools/mvel/model/MvState.h"

namespace mvel
{
/** What one "Apply" asks of the host plug-in. The numbers are fixed. */
enum class ApplySubAction : int
{
    TransposeMusic = 0,
    InsertSignature = 1,
    Play = 2
};

/** The argument of "Apply", all values text, in this order: subAction,
    trWrittenSig, autoPlay, mode ("K" or "I"), destKeyName, destKeyType,
    itvType, itvDegree, itvUpward, itvQuality. Key mode names the destination
    key; Interval mode sends the interval's host quality code, its zero-based
    degree, its direction ("1" up, "0" down: a unison's degree is 0 both
    ways) and its quality by name ("Per", "Maj", "Min", "Dim", "Aug": a
    diminished third shares the code of a minor one), and for a signature
    also the source key's tonic moved by the interval. */
juce::var buildApplyArg (const MvState& state, ApplySubAction sub);

/** The tonic of a key spelled so that its signature has at most seven sharps
    or flats: the same sounding note on the neighbouring letter when the
    given spelling would need more (D# major becomes Eb major). */
music::Pitch spellKeyWithinSevenAccidentals (const music::Pitch& tonic, bool major);

/** "TransposeMusic", "InsertSignature" or "Play". */
juce::String subActionName (ApplySubAction sub);
} // namespace mvel
