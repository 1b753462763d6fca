#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace syv
{
/** How an accidental is drawn and what the host makes of it. */
struct AccidentalProps
{
    juce::String glyph;
    int font = 0; // 0 "Opus Std", 1 "Opus Special Std"
    int heightUnits = 80; // drawn height in 1/32 of a staff space
    float anchorX = 0.5f;
    float anchorY = 0.5f; // the line through the glyph's target point, from its top
    int sibeliusSymbolId = 0;
};

/** One accidental of a custom key signature. */
class Accidental
{
public:
    // A fixed underlying type: a number read from a score outside the names
    // is then a value to refuse, not undefined behaviour.
    enum Type : int
    {
        Flat = 0,
        Sharp = 1,
        QuarterFlat = 2,
        QuarterSharp = 3,
        Natural = 4
    };

    explicit Accidental (Type t) : type (t) {}
    Type getType() const { return type; }

    /** The exact, case-sensitive name; empty for a type outside the enumeration. */
    static juce::String typeToString (Type t);
    /** The type of an exact name. */
    static std::optional<Type> typeFromString (const juce::String& name);

    static bool isSharpFamily (Type t) { return t == Sharp || t == QuarterSharp; }
    static bool isFlatFamily (Type t) { return t == Flat || t == QuarterFlat; }

    /** The pitch change in thousandths of a semitone; 0 outside the enumeration. */
    static int milliSemitonesOffset (Type t);
    int milliSemitonesOffset() const { return milliSemitonesOffset (type); }

    /** The drawing row of the type; a type outside the enumeration gets Sharp's. */
    AccidentalProps getProps() const;

    /** The font names the props' font numbers stand for. */
    static juce::String fontName (int font) { return font == 1 ? "Opus Special Std" : "Opus Std"; }

private:
    Type type;
};

/** A note letter: C 0 ... B 6. */
class PitchClass
{
public:
    enum Id
    {
        C = 0,
        D,
        E,
        F,
        G,
        A,
        B
    };

    static constexpr int kSharpCircle[7] { 3, 0, 4, 1, 5, 2, 6 }; // F C G D A E B
    static constexpr int kFlatCircle[7] { 6, 2, 5, 1, 4, 0, 3 };  // B E A D G C F

    explicit PitchClass (Id i) : id (i) {}
    Id getId() const { return id; }

    /** Trimmed and upper-cased, then exactly one of the seven letters. */
    static std::optional<PitchClass> fromString (juce::StringRef text);
    juce::String toString() const;

    /** The letter of a diatonic number (its non-negative remainder modulo 7). */
    static PitchClass fromDiatonicNumber (int diatonic);

    /** Positions in the circles; 0 for an id outside 0 to 6. */
    static int sharpCircleIndex (int id);
    static int flatCircleIndex (int id);
    int sharpCircleIndex() const { return sharpCircleIndex (id); }
    int flatCircleIndex() const { return flatCircleIndex (id); }

private:
    Id id;
};

namespace music
{
/** A pitch of Sayvel's own numbering: a diatonic number (0 a C, seven per
    octave) and an alteration in semitones, quarter tones included. */
struct Pitch
{
    int diatonicNumber = 0;
    float alteration = 0.0f;

    /** floor (d / 7) * 12 + the natural step of d. */
    static int naturalMidiFromDiatonic (int diatonic);

    float getChromatic() const { return (float) naturalMidiFromDiatonic (diatonicNumber) + alteration; }

    static Pitch fromDiatonicNumberAndAcc (int d, float a) { return { d, a }; }
    static Pitch fromDiatonicNumberAndChromatic (int d, float c) { return { d, c - (float) naturalMidiFromDiatonic (d) }; }
    static Pitch concertC() { return { 7, 0.0f }; }
};
} // namespace music
} // namespace syv
