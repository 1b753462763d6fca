/*
 * Answers the model's questions about accidentals and note letters from small constant tables, and
 * converts diatonic numbers to semitones. Text that names no accidental or letter gives an empty
 * optional, while a number out of range gets a fixed fallback or is wrapped modulo 7.
 */
#include "tools/syv/model/Accidental.h"

namespace syv
{
namespace
{
struct Row
{
    const char* name;
    int milli;
    int symbol;
    const char* glyph;
    int font;
    float anchorY;
};

// The rows must stay in the order of Accidental::Type, which indexes them directly.
const Row rows[] {
    { "Flat", -1000, 258, "b", 0, 0.7f },
    { "Sharp", 1000, 262, "#", 0, 0.5f },
    { "QuarterFlat", -500, 259, "B", 1, 0.7f },
    { "QuarterSharp", 500, 261, "\xc2\xb5", 1, 0.5f },
    { "Natural", 0, 260, "n", 0, 0.5f },
};

// The 5 is the number of rows and has to change with the table.
bool inRange (int t) { return t >= 0 && t < 5; }

// The remainder of a negative number is negative in C++, so 7 is added: -1 gives 6, the letter B.
int mod7 (int n) { return ((n % 7) + 7) % 7; }
} // namespace

juce::String Accidental::typeToString (Type t) { return inRange (t) ? juce::String (rows[t].name) : juce::String(); }

std::optional<Accidental::Type> Accidental::typeFromString (const juce::String& name)
{
    for (int i = 0; i < 5; ++i)
        if (name == rows[i].name)
            return (Type) i;
    return std::nullopt;
}

int Accidental::milliSemitonesOffset (Type t) { return inRange (t) ? rows[t].milli : 0; }

AccidentalProps Accidental::getProps() const
{
    const auto& row = rows[inRange (type) ? type : Sharp];
    AccidentalProps p;
    p.glyph = juce::String::fromUTF8 (row.glyph);
    p.font = row.font;
    p.anchorY = row.anchorY;
    p.sibeliusSymbolId = row.symbol;
    return p;
}

//==============================================================================
std::optional<PitchClass> PitchClass::fromString (juce::StringRef text)
{
    const auto t = juce::String (text).trim().toUpperCase();
    const juce::String letters ("CDEFGAB");
    if (t.length() != 1 || ! letters.containsChar (t[0]))
        return std::nullopt;
    return PitchClass ((Id) letters.indexOfChar (t[0]));
}

juce::String PitchClass::toString() const { return juce::String::charToString ("CDEFGAB"[mod7 (id)]); }

PitchClass PitchClass::fromDiatonicNumber (int diatonic) { return PitchClass ((Id) mod7 (diatonic)); }

int PitchClass::sharpCircleIndex (int id)
{
    // This is the inverse of kSharpCircle: F is 3 and stands first there, so index[3] is 0.
    static constexpr int index[7] { 1, 3, 5, 0, 2, 4, 6 };
    return id >= 0 && id < 7 ? index[id] : 0;
}

int PitchClass::flatCircleIndex (int id)
{
    static constexpr int index[7] { 5, 3, 1, 6, 4, 2, 0 };
    return id >= 0 && id < 7 ? index[id] : 0;
}

int music::Pitch::naturalMidiFromDiatonic (int d)
{
    static constexpr int steps[7] { 0, 2, 4, 5, 7, 9, 11 };
    // The negative branch rounds down: -1 is in octave -1, and -12 + 11 gives -1.
    const auto octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
    return octave * 12 + steps[mod7 (d)];
}
} // namespace syv
