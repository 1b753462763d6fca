// Tembrel over real chord symbols: the two lead sheets and the file of 57
// chord symbols, their chords put on a bass staff of their own below the
// score, one cycle of the tool with its "fetch" and "write" answered by its
// plug-in in the stand-in Sibelius, and the line judged as a bass player
// reads it by an oracle written here from the chords' letters.

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/tb/TbPluginCycle.h"

namespace
{
constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int lowest = 28, highest = 55; // E1 to G3, a bass's range

/** The letters above the root that spell a chord tone some semitones above
    it, as the chord's suffixes name its kind: a diminished seventh's 9 is a
    seventh, a sixth chord's a sixth; an augmented chord's 8 a fifth. */
int letterStepsOf (int semitones, const juce::StringArray& suffixes)
{
    auto has = [&suffixes] (const char* s)
    { return suffixes.contains (s); };
    switch (((semitones % 12) + 12) % 12)
    {
        case 0:
            return 0;
        case 1:
            return 1;
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 2;
        case 5:
            return 3;
        case 6:
            return has ("#11") || has ("#4") ? 3 : 4;
        case 7:
            return 4;
        case 8:
            return has ("aug") || has ("#5") ? 4 : 5;
        case 9:
            return has ("dim7") ? 6 : 5;
        case 10:
            return 6;
        default:
            return 6;
    }
}

struct Tone
{
    int pitchClass;
    int letter;
};

/** The chord's tones, each with the letter that spells it (the bass's own
    letter for a chord over another bass). */
std::vector<Tone> tonesOf (const manuscript::FakeGuitarFrame& chord)
{
    std::vector<Tone> tones;
    const int rootLetter = ((chord.diatonicRoot % 7) + 7) % 7;
    for (const auto pitch : chord.closePitches)
        tones.push_back ({ ((pitch % 12) + 12) % 12, (rootLetter + letterStepsOf (pitch - chord.chromaticRoot, chord.suffixes)) % 7 });
    tones.push_back ({ ((chord.chromaticBass % 12) + 12) % 12, ((chord.diatonicBass % 7) + 7) % 7 });
    return tones;
}

juce::String nameOf (int pitch, int diatonic)
{
    return manuscript::noteName (pitch, diatonic);
}

/** A real score whose chord symbols move to a bass staff of their own
    below it, as a bassist's part, selected, for the tool's cycle. */
struct WalkingBass : tbtest::PluginCycle
{
    std::shared_ptr<manuscript::FakeScore> score;
    manuscript::FakeStaff* bass = nullptr;

    explicit WalkingBass (const juce::String& name)
    {
        score = musicxml::RealScores::open (name);
        bass = &score->addStaff();
        bass->initialClefStyleId = "clef.bass";
        for (size_t s = 0; s + 1 < score->staves.size(); ++s)
            for (const auto& bar : score->staves[s]->bars)
            {
                auto& to = *bass->bars[(size_t) bar->number - 1];
                to.guitarFrames.insert (to.guitarFrames.end(), bar->guitarFrames.begin(), bar->guitarFrames.end());
                bar->guitarFrames.clear();
            }
        for (const auto& bar : bass->bars)
            std::stable_sort (bar->guitarFrames.begin(), bar->guitarFrames.end(), [] (const auto& a, const auto& b)
                              { return a->position < b->position; });
        score->selection->selectPassage (1, (int) bass->bars.size(), bass->staffNum, bass->staffNum);
        session.setScore (score);
    }

    /** The other staves as JSON, for "nothing else changed". */
    juce::String others() const
    {
        auto json = manuscript::FakeScoreJson::toJson (*score);
        json["staves"].getArray()->removeLast();
        return juce::JSON::toString (json["staves"]);
    }
};
} // namespace

// Each chord lands on its bass note (its root unless it names another) on
// its beat; every note lies in the bass's range and is a tone of the chord
// in force, spelled with that tone's letter; nothing sounds in a bar of no
// chord (N.C.); the melody's staves stay as they were.
TEST (TbRealScores, TheLeadSheetsAndTheChordFileWalkOnTheirChords)
{
    for (const auto* name : { "leadSheet_berlinAlexandersRagtime.mxl", "leadSheet_fosterBrownHair.mxl", "demos_ComprehensiveChordSymbolsTestFile.mxl" })
    {
        SCOPED_TRACE (name);
        WalkingBass walk (name);
        const auto before = walk.others();
        walk.run();
        EXPECT_EQ (walk.others(), before);

        int written = 0;
        std::shared_ptr<manuscript::FakeGuitarFrame> inForce;
        juce::StringArray wrong;
        for (const auto& bar : walk.bass->bars)
        {
            auto chordAt = [&] (int position)
            {
                auto found = inForce;
                for (const auto& c : bar->guitarFrames)
                    if (c->position <= position)
                        found = c;
                return found;
            };
            for (const auto& c : bar->guitarFrames)
            {
                // Its beat: the chord's position to the nearest quarter, halves upward.
                const int beat = (c->position + 128) / 256 * 256;
                const auto lands = std::find_if (bar->notes.begin(), bar->notes.end(), [&] (const auto& n)
                                                 { return n->position == beat; });
                if (c->suffixes.contains ("nc"))
                    continue;
                if (lands == bar->notes.end() || ((*lands)->pitch - c->chromaticBass) % 12 != 0)
                    wrong.add ("bar " + juce::String (bar->number) + " " + c->name + ": " + (lands == bar->notes.end() ? juce::String ("no note on its beat") : nameOf ((*lands)->pitch, (*lands)->diatonicPitch)));
            }
            for (const auto& n : bar->notes)
            {
                ++written;
                const auto chord = chordAt (n->position);
                const auto at = "bar " + juce::String (bar->number) + " " + nameOf (n->pitch, n->diatonicPitch);
                if (n->pitch < lowest || n->pitch > highest)
                    wrong.add (at + " outside the bass's range");
                if (chord == nullptr)
                    continue;
                if (chord->suffixes.contains ("nc"))
                {
                    wrong.add (at + " in a bar of no chord");
                    continue;
                }
                const auto tones = tonesOf (*chord);
                const bool spelled = std::any_of (tones.begin(), tones.end(), [&] (const Tone& t)
                                                  {
                    const int letter = ((n->diatonicPitch % 7) + 7) % 7;
                    return t.pitchClass == ((n->pitch % 12) + 12) % 12 && t.letter == letter && std::abs (n->pitch - ((n->diatonicPitch / 7) * 12 + naturals[letter])) <= 2; });
                if (! spelled)
                    wrong.add (at + " is no tone of " + chord->name);
            }
            if (! bar->guitarFrames.empty())
                inForce = bar->guitarFrames.back();
        }
        EXPECT_GT (written, 0);
        EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << ": " << wrong.joinIntoString ("; ");
    }
}
