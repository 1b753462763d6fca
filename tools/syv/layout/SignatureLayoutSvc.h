#pragma once

#include "tools/syv/model/SignatureLayout.h"

#include <array>

namespace syv
{
/** The heights of a staff's accidentals: the editor's placement moved to
    the staff's clef for a concert staff, the conventional key-signature
    positions for a transposing one. Stateless; message thread. Diatonic
    numbers put middle C at 35; the centre is the middle line's (41 treble). */
class SignatureLayoutSvc
{
public:
    enum class ClefType
    {
        Treble = 0,
        Bass = 1,
        Alto = 2,
        Tenor = 3,
        Other = 4
    };

    enum class ScaleAccidentalsType
    {
        Sharps = 0,
        Flats = 1
    };

    /** By the first matching prefix of the host's clef style id. */
    static ClefType clefTypeFromStyleId (juce::StringRef styleId);

    /** The conventional diatonic number of the accidental on that staff. */
    static int standardDiatonicFor (int pitchClass, Accidental::Type type, ClefType clef, int centre);

    /** The diatonic numbers of a full sharp or flat signature, in circle order. */
    static std::array<int, 7> fullSeriesDiatonics (ScaleAccidentalsType kind, ClefType clef, int centre);

    /** The diatonic number of the letter nearest to the target. */
    static int diatonicNear (int pitchClass, int target);

    /** A dy brought within five steps of the middle line by whole octaves. */
    static int foldDy (int dy, int centre);

    /** Writes the layout's "DYS" from the editor's dys (folded off the treble centre). */
    static void applyConcertLayout (SignatureLayout layout, SignatureDys editorDys, int centre);

    /** Writes the layout's "DYS" from the conventional positions, folded. */
    static void applyTransposedLayout (SignatureLayout layout, juce::StringRef clefStyleId, int centre);
};

/** The written accidentals of a transposing staff. Stateless; message thread. */
class SignatureTranspositionSvc
{
public:
    /** A new, detached "SIGNATURE" with the written-pitch equivalent of the
        concert signature, ordered like a conventional key signature. */
    static Signature getTransposedSignature (Signature concert, StaffTransposition t);
};
} // namespace syv
