/*
 * Checks how a key is built from a name and a type, and how its signature becomes a sharp or flat
 * for each letter. The signature is a signed count, positive for sharps and negative for flats.
 * Tests compare that count directly, then ask the key about the letters A to G and compare the
 * answers as a seven-character string or as a sum. Names outside the tables must give an empty
 * signature.
 */
#include "music/Key.h"

#include <gtest/gtest.h>

using music::Key;

namespace
{
// The order matters: the expected strings below are read by position, A first and G last.
const juce::StringArray letters { "A", "B", "C", "D", "E", "F", "G" };

// The signature spelled out per letter, A to G: "+" sharp, "-" flat, "." natural.
juce::String accidentalsByLetter (const Key& key)
{
    juce::String result;
    for (const auto& letter : letters)
    {
        const auto a = key.getAccidentalForNoteName (letter);
        // Only the sign is kept here; the actual values are added up in the table test.
        result << (a > 0 ? "+" : (a < 0 ? "-" : "."));
    }
    return result;
}
} // namespace

TEST (Key, BuildsFromTheFirstTwoCharactersOfItsName)
{
    struct Case
    {
        const char* name;
        Key::Type type;
        int signature;
    };
    // The type comes from the argument alone, so "Bbm" asked for as Major gives -2, not the -5 of
    // B flat minor. A minor key stands three below the major of the same name: F# is 6 and 3, C is
    // 0 and -3.
    const Case cases[] = {
        { "", Key::Minor, 0 }, // an empty name is C major, whatever the type
        { "F#", Key::Major, 6 },
        { "F#", Key::Minor, 3 },
        { "Bb", Key::Minor, -5 },
        { "Bbm", Key::Major, -2 }, // the third character is ignored
        { "C", Key::Minor, -3 },
        { "Cb", Key::Major, -7 },
        { "A#", Key::Minor, 7 },
        { "Ex", Key::Major, 4 }, // a second character other than # or b is no accidental
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Key::fromName (c.name, c.type).getSignature(), c.signature);
    }
}

TEST (Key, EveryTableEntryHasItsCountOfSharpsOrFlats)
{
    for (const auto& [table, type] : { std::pair { &Key::keySignaturesMajor, Key::Major },
                                       std::pair { &Key::keySignaturesMinor, Key::Minor } })
    {
        // One entry for each count from seven flats to seven sharps, with the empty signature
        // between them.
        EXPECT_EQ (table->size(), 15u);

        for (const auto& [name, count] : *table)
        {
            SCOPED_TRACE (name + (type == Key::Minor ? " minor" : " major"));
            const auto key = Key::fromName (name, type);
            EXPECT_EQ (key.getSignature(), count);

            // The sum ties the per-letter answers to the count: five flats must add up to -5, so a
            // letter missed or altered wrongly shows even when getSignature is right.
            int total = 0;
            for (const auto& letter : letters)
                total += key.getAccidentalForNoteName (letter);
            EXPECT_EQ (total, count);
        }
    }
}

TEST (Key, SignatureSharpensAndFlattensInOrder)
{
    struct Case
    {
        const char* name;
        Key::Type type;
        const char* byLetter; // A B C D E F G
    };
    // D major's two sharps, F and C, stand at the sixth and third places. E flat minor has six
    // flats, which leaves only F, the last letter to be flattened, natural.
    const Case cases[] = {
        { "D", Key::Major, "..+..+." },
        { "Bb", Key::Major, ".-..-.." },
        { "A", Key::Minor, "......." },
        { "G#", Key::Minor, "+.++.++" },
        { "Cb", Key::Major, "-------" },
        { "C#", Key::Major, "+++++++" },
        { "Eb", Key::Minor, "-----.-" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (accidentalsByLetter (Key::fromName (c.name, c.type)), c.byLetter);
    }
}

TEST (Key, LettersAreComparedExactly)
{
    // An unmatched letter answers 0, just as a natural one does, so callers must pass a bare
    // capital letter to get a meaningful answer.
    const auto dMajor = Key::fromName ("D", Key::Major);
    EXPECT_EQ (dMajor.getAccidentalForNoteName ("F"), 1);
    EXPECT_EQ (dMajor.getAccidentalForNoteName ("f"), 0);
    EXPECT_EQ (dMajor.getAccidentalForNoteName ("F#"), 0);
    EXPECT_EQ (dMajor.getAccidentalForNoteName (""), 0);
}

TEST (Key, KeyOutsideTheTablesSharpensAndFlattensNothing)
{
    // Host-reported names may name keys no signature table holds; they must
    // not bring the program down.
    struct Case
    {
        const char* name;
        Key::Type type;
    };
    // The first two would need eight flats, one more than the tables reach; "c" fails on its case
    // and "H" on its letter.
    const Case cases[] = { { "Fb", Key::Major }, { "Db", Key::Minor }, { "c", Key::Major }, { "H", Key::Minor } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto key = Key::fromName (c.name, c.type);
        EXPECT_EQ (key.getSignature(), 0);
        EXPECT_EQ (accidentalsByLetter (key), ".......");
    }
}
