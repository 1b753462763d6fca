#include "tests/tools/lv/HarpScoreFixture.h"

#include "tests/hosts/manuscript/FakeMusic.h"

using lvtest::HarpScore;

namespace
{
// The pedals under test, in the pedalboard's order D C B E F G A: B flat and
// F sharp, so the run shows both signs.
constexpr const char* pedaling = "--b-#--";

constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C to B

// What the pedals make the string of a diatonic number sound.
int soundingPitch (int diatonic)
{
    const int letter = ((diatonic % 7) + 7) % 7; // 0 is C
    const int octave = diatonic / 7 - 1;
    const char* const pedalLetters = "DCBEFGA";
    const char name = "CDEFGAB"[letter];
    const char pedal = pedaling[juce::String (pedalLetters).indexOfChar (name)];
    return 12 * (octave + 1) + naturals[letter] + (pedal == '#' ? 1 : pedal == 'b' ? -1 : 0);
}

juce::String nameOf (int diatonic)
{
    return manuscript::noteName (soundingPitch (diatonic), diatonic);
}

struct Written
{
    int position, diatonic, pitch;
    bool hidden;
};
} // namespace

// The written-out run stepped seven strings whatever the distance: C5 to G5
// ran C5 D5 E5 F#5 G5 A5 Bb5 C6 and then wrote G5, a fourth past its target
// and back, and an octave wrote its target twice. Over every distance from a
// second to two octaves, up and down from C5: the source and the strings
// after it, one letter a chord, at most the seven of an octave, the pedals'
// signs on each, a hidden chord that closes the beam without reaching the
// destination's string, the line from the last shown chord to the
// destination, which stands once, where it stood.
TEST (LyrvaneGlissandoRun, EveryDistanceRunsTowardsItsTargetAndStopsShortOfIt)
{
    const int source = 35 + 7; // C5
    for (const int direction : { 1, -1 })
        for (int distance = 1; distance <= 14; ++distance)
        {
            const auto target = source + direction * distance;
            SCOPED_TRACE (nameOf (source) + " to " + nameOf (target));
            HarpScore fixture (nameOf (source), nameOf (target));
            fixture.apply (true, pedaling);

            std::vector<Written> got;
            for (const auto& nr : fixture.bar (2).noteRests)
                for (const auto& n : nr->notes)
                    got.push_back ({ nr->position, n->diatonicPitch, n->pitch, n->hidden });
            std::stable_sort (got.begin(), got.end(), [] (const Written& a, const Written& b) { return a.position < b.position; });

            // The oracle: the strings strictly between the two notes, the
            // first six of them at most, then the next string when it still
            // lies before the destination, else the last shown one again.
            std::vector<int> shown { source };
            for (int k = 1; k < distance && k <= 6; ++k)
                shown.push_back (source + direction * k);
            const auto next = shown.back() + direction;
            const auto hidden = next != target ? next : shown.back();

            ASSERT_EQ (got.size(), shown.size() + 2);
            const auto step = got[1].position;
            ASSERT_GT (step, 0);
            for (size_t i = 0; i < shown.size(); ++i)
            {
                SCOPED_TRACE ("chord " + juce::String ((int) i));
                EXPECT_EQ (got[i].position, (int) i * step);
                EXPECT_EQ (nameOf (got[i].diatonic), nameOf (shown[i]));
                EXPECT_EQ (got[i].pitch, soundingPitch (shown[i]));
                EXPECT_FALSE (got[i].hidden);
            }
            const auto& closing = got[shown.size()];
            EXPECT_EQ (closing.position, (int) shown.size() * step);
            EXPECT_EQ (nameOf (closing.diatonic), nameOf (hidden));
            EXPECT_TRUE (closing.hidden);
            EXPECT_LT (closing.position + step, 768);

            const auto& destination = got.back();
            EXPECT_EQ (destination.position, 768);
            EXPECT_EQ (nameOf (destination.diatonic), nameOf (target));
            EXPECT_FALSE (destination.hidden);

            // Nothing written on the destination's string or past it but the destination.
            for (size_t i = 0; i + 1 < got.size(); ++i)
                EXPECT_LT (direction * (got[i].diatonic - target), 0) << nameOf (got[i].diatonic);

            const auto lines = fixture.bar (2).lines();
            const auto gliss = std::find_if (lines.begin(), lines.end(), [] (const auto& l) { return l->styleId == "line.staff.gliss.straight"; });
            ASSERT_NE (gliss, lines.end());
            EXPECT_EQ ((*gliss)->position, got[shown.size() - 1].position);
            EXPECT_EQ ((*gliss)->position + (*gliss)->duration, 768);
        }
}
