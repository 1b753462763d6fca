/*
 * Converts pitches between text, MIDI numbers, diatonic numbers and the stored letter, octave and
 * accidentals. Letters are stored from A while octaves begin at C, so small tables translate the
 * letter index into semitones or steps above C. Both number scales start at octave -1, which is
 * why an octave is added on the way out and taken off on the way in. The factories for diatonic
 * numbers first make the natural note and then set its accidentals.
 */
#include "music/Pitch.h"

#include <array>

namespace music
{
namespace
{
    // Indexed by letter, A to G.
    constexpr std::array<int, 7> semitonesAboveC { 9, 11, 0, 2, 4, 5, 7 };
    constexpr std::array<int, 7> stepsAboveC { 5, 6, 0, 1, 2, 3, 4 };
    constexpr std::array<const char*, 7> letterTexts { "A", "B", "C", "D", "E", "F", "G" };

    // A letter out of range (never made by this class, but harmless to guard)
    // counts as C rather than reading past the tables.
    int safeLetter (int letter)
    {
        return letter >= Pitch::A && letter <= Pitch::G ? letter : int (Pitch::C);
    }

    const char* accidentalText (int accidentals)
    {
        switch (accidentals)
        {
            case -2:
                return "bb";
            case -1:
                return "b";
            case 1:
                return "#";
            case 2:
                return "##";
            default:
                return "";
        }
    }

    int letterFromText (const juce::String& text)
    {
        if (text.isEmpty())
            return Pitch::C;

        const auto first = text[0];
        // The offset from 'A' is the stored letter only because the Letter enum runs from A = 0 in
        // alphabetical order.
        if (first >= 'A' && first <= 'G')
            return int (first - 'A');

        return Pitch::C;
    }

    int accidentalsFromText (const juce::String& text)
    {
        // Longest first, sharps before flats: the first match decides.
        static constexpr std::pair<const char*, int> marks[] = {
            { "###", 3 },
            { "##", 2 },
            { "#", 1 },
            { "bbb", -3 },
            { "bb", -2 },
            { "b", -1 },
        };

        // The search covers the whole text and respects case, so the capital in "B3" is no flat.
        // "C##4" also contains "#", but "##" is tried earlier and gives 2.
        for (const auto& [mark, count] : marks)
            if (text.contains (mark))
                return count;

        return 0;
    }

    int octaveFromText (const juce::String& text)
    {
        // Dropping the first character and the marks leaves the number in front: "Bb3" becomes
        // "3", and "C-1" keeps its minus sign and gives -1.
        return text.substring (1).removeCharacters ("b#").getIntValue();
    }
} // namespace

Pitch::Pitch (int letterToUse, int octaveToUse, int accidentalsToUse)
    : letter (letterToUse), octave (octaveToUse), accidentals (accidentalsToUse)
{
}

Pitch::Pitch (const juce::String& text)
    : Pitch (letterFromText (text), octaveFromText (text), accidentalsFromText (text))
{
}

Pitch::Pitch (int midiNumber)
{
    // Division and remainder truncate toward zero, so a negative number lands
    // on a C with a negative remainder.
    static constexpr int letterOfSemitone[] = { C, C, D, D, E, F, F, G, G, A, A, B };
    static constexpr int sharpsOfSemitone[] = { 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 };

    // For 61 this gives 61 / 12 - 1 = 4, and the remainder 1 selects C with one sharp, so C#4.
    octave = midiNumber / 12 - 1;
    const auto remainder = midiNumber % 12;

    // With remainder 0 the member defaults already say C natural; a negative remainder must not
    // reach the tables.
    if (remainder > 0)
    {
        letter = letterOfSemitone[remainder];
        accidentals = sharpsOfSemitone[remainder];
    }
}

Pitch Pitch::fromString (const juce::String& text)
{
    return Pitch (text);
}

Pitch Pitch::fromMidiNumber (int midiNumber)
{
    return Pitch (midiNumber);
}

Pitch Pitch::naturalOfDiatonicNumber (int diatonic)
{
    static constexpr int letterOfStep[] = { C, D, E, F, G, A, B };

    const auto step = diatonic % 7;
    // 36 leaves step 1 and octave 36 / 7 - 1 = 4, so D4. A negative number can leave a negative
    // step, which takes C instead of indexing before the table.
    return { step > 0 ? letterOfStep[step] : int (C), diatonic / 7 - 1, 0 };
}

Pitch Pitch::fromDiatonicNumberAndAcc (int diatonic, int accidentalsToUse)
{
    auto pitch = naturalOfDiatonicNumber (diatonic);
    pitch.accidentals = accidentalsToUse;
    return pitch;
}

Pitch Pitch::fromDiatonicNumberAndMidiNumber (int diatonic, int midiNumber)
{
    auto pitch = naturalOfDiatonicNumber (diatonic);
    // The natural note still has no accidentals here, so the difference is exactly the count
    // needed: 36 is D4 at 62, and 61 - 62 gives one flat. The count is not limited, however far
    // apart the two numbers are.
    pitch.accidentals = midiNumber - pitch.getMidiNumber();
    return pitch;
}

int Pitch::getMidiNumber() const
{
    // The final 12 puts C-1 at 0. Bb3 adds up as 11 + 36 - 1 + 12 = 58.
    return semitonesAboveC[(size_t) safeLetter (letter)] + 12 * octave + accidentals + 12;
}

int Pitch::getDiatonicNumber() const
{
    // Neighbouring letters stay one step apart across the octave break: B3 is 7 * 4 + 6 = 34 and
    // C4 is 35. Interval::fromPitchDistance subtracts these numbers to get its degree.
    return 7 * (octave + 1) + stepsAboveC[(size_t) safeLetter (letter)];
}

juce::String Pitch::toStringNoOctave() const
{
    return juce::String (letterTexts[(size_t) safeLetter (letter)]) + accidentalText (accidentals);
}

juce::String Pitch::toString() const
{
    return toStringNoOctave() + juce::String (octave);
}

bool Pitch::isEqualOrOctaveOf (int midiNumber) const
{
    // The remainder may be negative when the MIDI number is higher, but comparing with zero works
    // for either sign: C4 against 72 gives -12 % 12 = 0.
    return (getMidiNumber() - midiNumber) % 12 == 0;
}
} // namespace music
