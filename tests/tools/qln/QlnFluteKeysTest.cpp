// Flutes in F, Eb and A, three octaves each, through the kit's "transpose"
// argument and the tool's plug-in in the stand-in Sibelius.

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tools/qln/QlnActions.h"
#include "tools/qln/model/FluteKey.h"

#include <gtest/gtest.h>

namespace
{
/** Quellan's plug-in beside the engine plug-in, over one staff whose first
    bar holds the notes given, the bar selected. */
struct FluteStaff
{
    manuscript::Session session;
    manuscript::FakeBar* bar = nullptr;

    explicit FluteStaff (std::initializer_list<const char*> notes)
    {
        for (const auto* name : { "KWE", "QV_Quellan" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + name + ".plg");
            for (const auto& e : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        auto& score = *session.getScore();
        bar = score.addStaff().bars[0].get();
        int position = 0;
        for (const auto* n : notes)
            bar->addNoteRest ((position++) * 256, { n });
        score.selection->selectPassage (1, 1, 1, 1);
    }

    /** Transposes the bar as the kit asks for the key and direction. */
    void transpose (const juce::String& key, qln::TransposeDirection::Value direction)
    {
        qln::QlnState state;
        state.setTransposeFluteKey (key);
        state.setTransposeDirection ({ direction });
        const auto arg = manuscript::JsonBridge::fromJson (session.getHost(), qln::QlnActionTranspose::buildArg (state));
        const auto result = session.call ("QV_Quellan", "transpose", { arg });
        ASSERT_TRUE (result.returned()) << result.error.toString();
    }

    juce::String notes() const
    {
        juce::StringArray out;
        for (const auto& nr : bar->noteRests)
            out.add (nr->describe());
        return out.joinIntoString (" ");
    }
};
} // namespace

// An F flute sent a unison without its direction, so NakaiTab turned
// concert F4 into E4 (Fb4); the flute's octave was read and never used (an
// A3 flute on Concert gave A4), and the default "F#" sent -4 octaves.
TEST (QlnFluteKeys, EachFluteInEachOctaveGoesToConcertPitchAndBack)
{
    struct Case
    {
        const char* key;
        const char* concert; // of the tablature F#4 A4 B4
    };
    const Case cases[] = {
        { "F3", "F3 Ab3 Bb3" },  { "F4", "F4 Ab4 Bb4" },  { "F5", "F5 Ab5 Bb5" },
        { "Eb3", "Eb3 Gb3 Ab3" }, { "Eb4", "Eb4 Gb4 Ab4" }, { "Eb5", "Eb5 Gb5 Ab5" },
        { "A3", "A3 C4 D4" },    { "A4", "A4 C5 D5" },    { "A5", "A5 C6 D6" },
        { "F#", "F#4 A4 B4" },   { "G", "G4 Bb4 C5" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        FluteStaff flute { "F#4", "A4", "B4" };
        flute.transpose (c.key, qln::TransposeDirection::Concert);
        EXPECT_EQ (flute.notes(), c.concert);
        flute.transpose (c.key, qln::TransposeDirection::NakaiTab);
        EXPECT_EQ (flute.notes(), "F#4 A4 B4");
    }
}

TEST (QlnFluteKeys, TheArgumentCarriesTheUnisonsWayAndTheOctaves)
{
    struct Case
    {
        const char* key;
        qln::TransposeDirection::Value direction;
        const char* interval; // {degree, type, upward}
        int concertOctaves;
    };
    const Case cases[] = {
        { "F4", qln::TransposeDirection::NakaiTab, R"({"degree": 0, "type": "6", "upward": true})", 0 },
        { "F4", qln::TransposeDirection::Concert, R"({"degree": 0, "type": "6", "upward": false})", 0 },
        { "F5", qln::TransposeDirection::Concert, R"({"degree": 0, "type": "6", "upward": false})", 1 },
        { "A3", qln::TransposeDirection::NakaiTab, R"({"degree": -2, "type": "4", "upward": false})", -1 },
        { "", qln::TransposeDirection::NakaiTab, R"({"degree": 0, "type": "5", "upward": true})", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        qln::QlnState state;
        state.setTransposeFluteKey (c.key);
        state.setTransposeDirection ({ c.direction });
        const auto arg = qln::QlnActionTranspose::buildArg (state);
        EXPECT_EQ (juce::JSON::toString (arg["transposeInterval"], true), c.interval);
        EXPECT_EQ ((int) arg["concertOctaves"], c.concertOctaves);
    }
}

// The key field showed "G" and "F#" beside its hint "F#4".
TEST (QlnFluteKeys, TheKeyIsShownWithItsOctave)
{
    EXPECT_EQ (qln::FluteKey ("").getKeyWithOctave(), "F#4");
    EXPECT_EQ (qln::FluteKey ("G").getKeyWithOctave(), "G4");
    EXPECT_EQ (qln::FluteKey ("A3").getKeyWithOctave(), "A3");
    EXPECT_EQ (qln::FluteKey ("Eb5").getKeyWithOctave(), "Eb5");
}
