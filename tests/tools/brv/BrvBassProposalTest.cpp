// The bass "Add Bass Note" proposes, as a cellist reads a diagram: the
// lowest note of the strings the diagram sounds (stopped at its highest dot,
// else open, whether marked open or left without a mark; only a muted string
// sounds nothing), spelled as the chord tone it is, and by the chord's key
// when it is none.
// Over every diagram of a cellist's library and over every chord the kit
// spells with each pitch in the bass, against tones written out here.

#include "tests/tools/brv/BrvChordQualities.h"
#include "tests/tools/showcase/BrvShowcaseDiagram.h"
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"
#include "tools/brv/model/BrvLibraryState.h"

#include <gtest/gtest.h>

#include <map>

using namespace brv;

namespace
{
constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C to B
const juce::String letters ("CDEFGAB");

int pitchClassOf (const juce::String& name)
{
    int semitones = naturals[letters.indexOfChar (name[0])];
    for (int i = 1; i < name.length(); ++i)
        semitones += name[i] == '#' ? 1 : -1;
    return ((semitones % 12) + 12) % 12;
}

/** The lowest pitch (MIDI) the diagram sounds, with its string's fret: the
    open strings C2 G2 D3 A3, each sounding unless it is muted. */
std::optional<std::pair<int, int>> lowestSounding (const BrvFingering& f)
{
    const int open[] = { 0, 57, 50, 43, 36 }; // by string number
    std::optional<std::pair<int, int>> lowest;
    for (int string = 1; string <= 4; ++string)
    {
        if (f.getStringMode (string) == BrvFingering::StringMode::Muted)
            continue;
        int fret = 0;
        for (const auto& spot : f.getSpots())
            if (spot.stringNumber == string)
                fret = std::max (fret, spot.fretNumber);
        if (! lowest || open[string] + fret < lowest->first)
            lowest = std::make_pair (open[string] + fret, fret);
    }
    return lowest;
}

BrvFretboardAnalyzer::BassProposal proposalFor (const BrvFingering& f)
{
    BrvState state;
    state.setFingeringText (f.toString());
    return BrvFretboardAnalyzer (state).proposeBassNote();
}

/** Each quality's tones above the root: the degree, which names its letter,
    and its size in semitones. */
const std::map<juce::String, std::vector<std::pair<int, int>>>& tonesOfQualities()
{
    static const std::map<juce::String, std::vector<std::pair<int, int>>> tones {
        { "", { { 3, 4 }, { 5, 7 } } },
        { "m", { { 3, 3 }, { 5, 7 } } },
        { "5", { { 5, 7 } } },
        { "dim", { { 3, 3 }, { 5, 6 } } },
        { "aug", { { 3, 4 }, { 5, 8 } } },
        { "+", { { 3, 4 }, { 5, 8 } } },
        { "6", { { 3, 4 }, { 5, 7 }, { 6, 9 } } },
        { "m6", { { 3, 3 }, { 5, 7 }, { 6, 9 } } },
        { "6/9", { { 3, 4 }, { 5, 7 }, { 6, 9 }, { 9, 14 } } },
        { "7", { { 3, 4 }, { 5, 7 }, { 7, 10 } } },
        { "m7", { { 3, 3 }, { 5, 7 }, { 7, 10 } } },
        { "maj7", { { 3, 4 }, { 5, 7 }, { 7, 11 } } },
        { "m(maj7)", { { 3, 3 }, { 5, 7 }, { 7, 11 } } },
        { "dim7", { { 3, 3 }, { 5, 6 }, { 7, 9 } } },
        { "m7b5", { { 3, 3 }, { 5, 6 }, { 7, 10 } } },
        { "7b5", { { 3, 4 }, { 5, 6 }, { 7, 10 } } },
        { "7#5", { { 3, 4 }, { 5, 8 }, { 7, 10 } } },
        { "9", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 14 } } },
        { "m9", { { 3, 3 }, { 5, 7 }, { 7, 10 }, { 9, 14 } } },
        { "maj9", { { 3, 4 }, { 5, 7 }, { 7, 11 }, { 9, 14 } } },
        { "maj9#11", { { 3, 4 }, { 5, 7 }, { 7, 11 }, { 9, 14 }, { 11, 18 } } },
        { "11", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 14 }, { 11, 17 } } },
        { "m11", { { 3, 3 }, { 5, 7 }, { 7, 10 }, { 9, 14 }, { 11, 17 } } },
        { "13", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 14 }, { 13, 21 } } },
        { "m13", { { 3, 3 }, { 5, 7 }, { 7, 10 }, { 9, 14 }, { 13, 21 } } },
        { "maj13", { { 3, 4 }, { 5, 7 }, { 7, 11 }, { 9, 14 }, { 13, 21 } } },
        { "7b9", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 13 } } },
        { "7#9", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 15 } } },
        { "7#11", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 11, 18 } } },
        { "7b13", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 13, 20 } } },
        { "7b9#11", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 13 }, { 11, 18 } } },
        { "13#11", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 14 }, { 11, 18 }, { 13, 21 } } },
        { "13b9", { { 3, 4 }, { 5, 7 }, { 7, 10 }, { 9, 13 }, { 13, 21 } } },
        { "7alt", { { 3, 4 }, { 7, 10 }, { 9, 13 }, { 9, 15 }, { 11, 18 }, { 13, 20 } } },
        { "sus2", { { 2, 2 }, { 5, 7 } } },
        { "sus4", { { 4, 5 }, { 5, 7 } } },
        { "7sus4", { { 4, 5 }, { 5, 7 }, { 7, 10 } } },
        { "9sus4", { { 4, 5 }, { 5, 7 }, { 7, 10 }, { 9, 14 } } },
        { "add9", { { 3, 4 }, { 5, 7 }, { 9, 14 } } },
        { "madd9", { { 3, 3 }, { 5, 7 }, { 9, 14 } } },
        { "min7", { { 3, 3 }, { 5, 7 }, { 7, 10 } } },
        { "maj7#5", { { 3, 4 }, { 5, 8 }, { 7, 11 } } },
        { juce::String::fromUTF8 ("\xc2\xb0"), { { 3, 3 }, { 5, 6 } } },
        { juce::String::fromUTF8 ("\xc2\xb0" "7"), { { 3, 3 }, { 5, 6 }, { 7, 9 } } },
        { juce::String::fromUTF8 ("\xc3\xb8"), { { 3, 3 }, { 5, 6 }, { 7, 10 } } },
        { juce::String::fromUTF8 ("\xc3\xb8" "7"), { { 3, 3 }, { 5, 6 }, { 7, 10 } } },
    };
    return tones;
}

/** The chord tone of that pitch class, spelled on its degree's letter; none
    when the chord holds none, or only one past a double sharp or flat. */
std::optional<juce::String> spelledTone (const juce::String& root, const juce::String& quality, int pitchClass)
{
    const int letter = letters.indexOfChar (root[0]);
    const int rootClass = pitchClassOf (root);
    auto degrees = tonesOfQualities().at (quality);
    degrees.insert (degrees.begin(), { 1, 0 });
    for (const auto& [degree, semitones] : degrees)
    {
        if ((rootClass + semitones) % 12 != pitchClass)
            continue;
        const int toneLetter = (letter + degree - 1) % 7;
        const int signs = ((rootClass + semitones - naturals[toneLetter]) % 12 + 18) % 12 - 6;
        if (std::abs (signs) <= 2)
            return juce::String::charToString (letters[toneLetter]) + juce::String::repeatedString (signs > 0 ? "#" : "b", std::abs (signs));
    }
    return std::nullopt;
}
} // namespace

// B°7 over Ab proposed G#, C+ over G# Ab, A7b9 over Bb A#, G°7 over Db C#.
// Every diagram of a cellist's library, with the bass written out by hand
// and its pitch checked against the strings the diagram sounds: a C string
// left without a mark sounds open (C under that G7 and under the empty
// Cmaj7), and with every string muted the proposal is C at the fourth fret.
TEST (BrvBassProposal, EveryDiagramOfTheLibraryProposesTheChordToneItPlaysLowest)
{
    struct Case
    {
        const char* storeName; // UTF-8
        const char* bass;      // "" for none
        int fret;
    };
    const Case cases[] = {
        { "G7", "G", 0 },        { "G7 (C string without a mark)", "C", 0 }, // no tone of G7: by the key
        { "Db7", "Db", 1 },      { "Db7 (up the fingerboard)", "Ab", 13 },
        { "B\xc2\xb0" "7", "Ab", 8 }, { "C+", "G#", 8 },       { "A7b9", "Bb", 10 },
        { "G\xc2\xb0" "7", "Db", 1 }, { "C6/9", "C", 0 },       { "Dm", "D", 7 },
        { "Am/G", "G", 7 },      { "F", "C", 5 },              { "E7", "E", 4 },
        { "Bbmaj7", "Bb", 10 },  { "F#m7b5", "F#", 6 },        { "Eb", "Eb", 3 },
        { "C#7", "C#", 1 },      { "Gm7", "F", 5 },            { "Ab7", "Gb", 6 },
        { "D7", "E", 4 }, // no tone of D7: by the key of D
        { "Cmaj7", "C", 0 },     { "Em (every string muted)", "C", 4 },
    };
    const auto file = juce::File (QV_BRV_FIXTURES).getChildFile ("cellist-library.xml");
    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    BrvLibraryState library (juce::ValueTree::fromXml (*xml));
    const auto items = library.getOrCreateItemList();
    ASSERT_EQ (items.size(), (int) std::size (cases)) << "a diagram of the library without its row, or a row without its diagram";

    for (int i = 0; i < items.size(); ++i)
    {
        const auto item = items.getItem (i);
        SCOPED_TRACE (item.getStoreName());
        const auto row = std::find_if (std::begin (cases), std::end (cases), [&] (const Case& c) { return juce::String::fromUTF8 (c.storeName) == item.getStoreName(); });
        ASSERT_NE (row, std::end (cases));

        const auto fingering = BrvFingering::fromString (item.getFingeringText());
        const auto proposal = proposalFor (fingering);
        const auto sounding = lowestSounding (fingering);
        ASSERT_TRUE (proposal.bass.has_value()) << proposal.refusal;
        EXPECT_EQ (proposal.bass->text, juce::String (row->bass));
        EXPECT_EQ (proposal.bass->fretNumber, row->fret);
        if (! sounding)
            continue; // every string muted: the open C string's name at fret 4
        EXPECT_EQ (pitchClassOf (row->bass), sounding->first % 12) << "the row names a note the diagram does not sound lowest";
        EXPECT_EQ (sounding->second, row->fret);
    }

    // The diagrams the showcase labels: no string both muted and stopped at
    // a dot, and each proposal the lowest note the diagram sounds.
    for (const auto& f : qvshow::brevonLabelChords())
    {
        SCOPED_TRACE (f.getChordName());
        for (int string = 1; string <= 4; ++string)
            for (const auto& spot : f.getSpots())
                EXPECT_FALSE (spot.stringNumber == string && f.getStringMode (string) == BrvFingering::StringMode::Muted)
                    << "string " << string << " is muted and stopped at fret " << spot.fretNumber;
        if (const auto bass = f.getBassNote())
        {
            ASSERT_TRUE (lowestSounding (f).has_value());
            EXPECT_EQ (pitchClassOf (bass->text), lowestSounding (f)->first % 12);
        }
    }
}

// Every chord the kit spells, on every root, over each pitch class in the
// bass (the C string alone, stopped at frets 0 to 11): a chord tone comes
// spelled on its degree's letter; any other pitch by the key, with at most
// one sharp or flat.
TEST (BrvBassProposal, EveryChordSpellsItsOwnTonesInTheBassAndTheRestByTheKey)
{
    const auto notes = brvtest::spelledNotes();
    for (const auto& root : notes)
    {
        if (root.length() > 2)
            continue; // a root of two signs has no key of its own
        for (const auto& quality : brvtest::qualities())
            for (int fret = 0; fret < 12; ++fret)
            {
                const auto chord = root + quality;
                SCOPED_TRACE (chord + " over C string fret " + juce::String (fret));
                const auto proposal = BrvFretboardAnalyzer (brvtest::cStringAt (chord, fret)).proposeBassNote();
                ASSERT_TRUE (proposal.bass.has_value()) << proposal.refusal;
                const auto& text = proposal.bass->text;
                EXPECT_EQ (pitchClassOf (text), fret) << text;
                if (const auto tone = spelledTone (root, quality, fret))
                    EXPECT_EQ (text, *tone);
                else
                    EXPECT_LE (text.length(), 2) << text;
            }
    }
}

// "C6/9" set its 6 raised and "/9" on the baseline, to read as C6 over 9:
// the figures and the slash between them stand raised and reduced as one
// extension, and only a slash before a note begins a bass.
TEST (BrvBassProposal, SixNineIsSetAsOneExtension)
{
    struct Case
    {
        const char* name;
        const char* extension; // the characters raised and reduced
    };
    const Case cases[] = { { "C6/9", "6/9" }, { "C6/9/Bb", "6/9" }, { "Am7/G", "7" }, { "C/E", "" }, { "F69", "69" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String raised;
        for (const auto& p : BrvChordNameDrawer::layOut (c.name, 20.0f))
            if (p.y < 0.0f && p.character != 'b' && p.character != '#')
            {
                raised += juce::String::charToString (p.character);
                EXPECT_FLOAT_EQ (p.font.getHeight(), 15.0f);
                EXPECT_FLOAT_EQ (p.y, -5.0f);
            }
            else if (p.character != 'b' && p.character != '#')
            {
                EXPECT_FLOAT_EQ (p.font.getHeight(), 20.0f);
                EXPECT_FLOAT_EQ (p.y, 0.0f);
            }
        EXPECT_EQ (raised, juce::String (c.extension));
    }
}
