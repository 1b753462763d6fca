#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include "tests/tools/brv/BrvChordQualities.h"
#include "tests/tools/showcase/BrvShowcaseDiagram.h"

#include <gtest/gtest.h>

using namespace brv;

using brvtest::cStringAt;

// The bass is spelled within the chord's key; it used to follow a flat/sharp
// switch on the chord name's first letters, which named the bass of G minor
// over Bb "A#" and of F over B "Cb".
TEST (BrvBassSpelling, TheBassIsSpelledWithinTheChordsKey)
{
    struct Case
    {
        const char* chord;
        int fret; // on the C string: 0 is C2
        const char* bass;
    };
    const Case cases[] = {
        { "Gm/Bb", 10, "Bb" },  { "Gm", 10, "Bb" },     { "F/B", 11, "B" },     { "F", 11, "B" },
        { "Gm", 6, "F#" },      { "D7", 6, "F#" },      { "Bb", 3, "Eb" },      { "F#m", 3, "D#" },
        { "Ebm", 4, "E" },      { "Ebm", 1, "Db" },     { "Am", 8, "G#" },      { "C", 3, "Eb" },
        { "C", 1, "C#" },       { "Cb", 11, "Cb" },     { "C#", 5, "E#" },      { "Dbmaj7", 0, "C" },
        { "Db", 1, "Db" },      { "Abm7b5", 11, "Cb" }, { "E-7", 3, "D#" },     { "", 3, "D#" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chord) + " over fret " + juce::String (c.fret));
        EXPECT_EQ (BrvFretboardAnalyzer (cStringAt (c.chord, c.fret)).deduceBassNote().text, c.bass);
    }
}

// The showcase's F major diagram sounds C on the G string's fifth fret as its
// lowest note; its label once read "F" at the third fret.
TEST (BrvBassSpelling, TheShowcaseBassLabelMatchesItsDiagram)
{
    const auto fingering = qvshow::brevonShowcaseFingering();
    const auto bass = fingering.getBassNote();
    ASSERT_TRUE (bass.has_value());
    EXPECT_EQ (bass->text, "C");
    EXPECT_EQ (bass->fretNumber, 5);
}
