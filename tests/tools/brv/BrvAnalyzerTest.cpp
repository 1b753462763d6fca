/*
 * Checks which note the analyzer reports as a diagram's lowest, at which fret, and how it spells
 * notes for the chord's key. Each diagram is built as a fingering, written to text and stored in a
 * BrvState, from which the analyzer reads it. One test runs a table of diagrams; the other keeps
 * one analyzer while its state changes.
 */
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include <gtest/gtest.h>

using namespace brv;

namespace
{
// Strings count from 1 (A) down to 4 (C). A string in none of the lists gets no mode here, and the
// tests expect it to sound open.
BrvState stateWith (const char* chordName, std::vector<std::pair<int, int>> spots, std::vector<int> muted, std::vector<int> open = {})
{
    BrvFingering f;
    f.setChordName (chordName);
    for (auto [string, fret] : spots)
        f.addOrUpdateSpot (string, fret, std::nullopt);
    for (auto s : muted)
        f.setStringMode (s, BrvFingering::StringMode::Muted);
    for (auto s : open)
        f.setStringMode (s, BrvFingering::StringMode::Open);
    BrvState state;
    state.setFingeringText (f.toString());
    return state;
}
} // namespace

TEST (BrvFretboardAnalyzer, LowestSoundingNote)
{
    struct Case
    {
        const char* what;
        BrvState state;
        const char* text;
        int fret;
    };
    // Pitch decides, not string order: D string at 7 is 50 + 7 = 57 in MIDI, equal to the open A,
    // and the tie goes to string 1. With nothing sounding, the expected result is C at fret 4.
    const Case cases[] = {
        { "empty: the open C string", stateWith ("", {}, {}), "C", 0 },
        { "C muted, G open", stateWith ("", {}, { 4 }, { 3 }), "G", 0 },
        { "C string at 2 and 5 sounds at 5", stateWith ("", { { 4, 2 }, { 4, 5 } }, {}), "F", 5 },
        { "A at 7 above the open D", stateWith ("", { { 1, 7 } }, { 4, 3 }), "D", 0 },
        { "D at 7 ties the open A: the A string first", stateWith ("", { { 2, 7 } }, { 4, 3 }), "A", 0 },
        { "Bb asks for flats", stateWith ("Bb", { { 4, 3 } }, {}), "Eb", 3 },
        { "F#m does not", stateWith ("F#m", { { 4, 3 } }, {}), "D#", 3 },
        { "F: B stays B (it once read Cb)", stateWith ("F", { { 3, 4 } }, { 4 }), "B", 4 },
        { "everything muted", stateWith ("", {}, { 1, 2, 3, 4 }), "C", 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bass = BrvFretboardAnalyzer (c.state).deduceBassNote();
        EXPECT_EQ (bass.text, c.text);
        EXPECT_EQ (bass.fretNumber, c.fret);
    }
}

TEST (BrvFretboardAnalyzer, RespellingAndReadingTheStateAfresh)
{
    auto state = stateWith ("Ebm", {}, {});
    const BrvFretboardAnalyzer analyzer (state);
    EXPECT_EQ (analyzer.correctEnharmonic ("E"), "E");
    EXPECT_EQ (analyzer.correctEnharmonic ("C#"), "Db");
    EXPECT_EQ (analyzer.findSoundingFretNumberForString (1), 0);
    // The window changes the state; the analyzer reads it again.
    state.setFingeringText (stateWith ("Ebm", { { 1, 6 } }, {}).getFingeringText());
    EXPECT_EQ (analyzer.findSoundingFretNumberForString (1), 6);

    const BrvFretboardAnalyzer sharps (stateWith ("A", {}, { 2 }));
    EXPECT_EQ (sharps.correctEnharmonic ("Fb"), "E");
    EXPECT_EQ (sharps.correctEnharmonic ("Cb"), "B");
    // A muted string yields no fret, unlike an open one, which yields 0.
    EXPECT_FALSE (sharps.findSoundingFretNumberForString (2));
}
