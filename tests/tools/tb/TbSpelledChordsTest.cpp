// Tembrel's line as a bass player reads it: one cycle of the tool, its
// "fetch" and "write" answered by its own plug-in in the stand-in Sibelius.

#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/tools/tb/TbPluginCycle.h"

namespace
{
struct ChordSymbol
{
    const char* name;
    int root;     // MIDI
    int diatonic; // C4 = 35
    std::vector<int> closePitches;
    juce::StringArray suffixes;
};

/** A bass staff with one chord symbol a bar, then an empty bar, for the
    tool's cycle against its plug-in. */
struct BassLine : tbtest::PluginCycle
{
    manuscript::FakeStaff* staff = nullptr;

    explicit BassLine (const std::vector<ChordSymbol>& chords)
    {
        auto& score = *session.getScore();
        score.setBarLengths (std::vector<int> (chords.size() + 1, 1024));
        staff = &score.addStaff();
        for (size_t i = 0; i < chords.size(); ++i)
        {
            auto& frame = staff->bars[i]->addGuitarFrame (0);
            frame.name = chords[i].name;
            frame.chromaticRoot = frame.chromaticBass = chords[i].root;
            frame.diatonicRoot = frame.diatonicBass = chords[i].diatonic;
            frame.closePitches = chords[i].closePitches;
            frame.suffixes = chords[i].suffixes;
        }
        score.selection->selectPassage (1, (int) chords.size() + 1, 1, 1);
    }

    /** The written notes of a bar by name, in order. */
    juce::String bar (int number) const
    {
        juce::StringArray names;
        for (const auto& n : staff->bars[(size_t) number - 1]->notes)
            names.add (manuscript::noteName (n->pitch, n->diatonicPitch));
        return names.joinIntoString (" ");
    }
};
} // namespace

// Chords without a suffix sent "diatonicPitch" 0 for every note but the
// root, so the host spelled them its own way: Eb major with A#, Ab with D#.
TEST (TbSpelledChords, EveryToneOfAChordIsSpelledFromItsRootAndQuality)
{
    BassLine line ({ { "Eb", 51, 30, { 51, 55, 58 }, {} },
                     { "Ab", 44, 26, { 44, 48, 51 }, {} },
                     { "Db", 49, 29, { 49, 53, 56 }, {} },
                     { "Gbmaj7", 42, 25, { 42, 46, 49, 53 }, { "maj7" } },
                     { "Bbm7", 46, 27, { 46, 49, 53, 56 }, { "m", "7" } } });
    line.run();
    const char* letters[] = { "Eb G Bb", "Ab C Eb", "Db F Ab", "Gb Bb Db F", "Bb Db F Ab" };
    for (int b = 1; b <= 5; ++b)
    {
        SCOPED_TRACE ("bar " + juce::String (b) + ": " + line.bar (b));
        const auto written = line.bar (b);
        ASSERT_TRUE (written.isNotEmpty());
        EXPECT_FALSE (written.containsChar ('#'));
        // Every note is one of the chord's own letters.
        for (const auto& note : juce::StringArray::fromTokens (written, " ", ""))
            EXPECT_TRUE (juce::StringArray::fromTokens (letters[b - 1], " ", "").contains (note.trimCharactersAtEnd ("-0123456789")))
                << note;
    }
}
