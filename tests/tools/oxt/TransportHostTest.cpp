/*
 * Calls the plug-in's methods directly: a test hands JSON text to call(), which converts it to a
 * script value, runs the method in the session and converts the result back. The checks then look
 * at both the reply and the fake score, which the session and the test share through one pointer.
 * Until makeWorking() has retrieved a score, setPlayLinePos answers false and moves nothing.
 */
#include "OxtTestSupport.h"
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
{
/** Oxtera's plug-in in the stand-in Sibelius, over the fixture of three
    staves (Flute soloed and half muted, Cello muted, Piano playing; bars 1 and
    2 of staves 1 and 2 selected). */
struct TransportHost : ::testing::Test
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score;

    TransportHost()
    {
        for (const auto* name : { "KWE", "QV_Oxtera" })
        {
            const auto bytes = resources::load (std::string ("sibelius/") + name + ".plg");
            for (const auto& e : session.load (name, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        score = manuscript::FakeScoreJson::fromJson (oxt::test::loadFixture ("host-two-staves.json"));
        session.setScore (score);
    }

    // A call that does not return normally fails the test with the script's error, but the test
    // runs on with whatever value came back, so later failures may only be its consequences.
    juce::var call (const char* method, const char* argJson)
    {
        const auto result = session.call ("QV_Oxtera", method, { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (argJson)) });
        EXPECT_EQ (result.outcome, manuscript::CallResult::Outcome::returned) << method << ": " << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    void makeWorking() { call ("retrieveScore", R"({"dataStr": "", "includeTempoCurve": false})"); }
};
} // namespace

TEST_F (TransportHost, PlaySelectsTheSoloedOrAudibleStavesThenRestoresTheSelection)
{
    makeWorking();
    struct Case
    {
        const char* name;
        std::vector<int> solo, muteMode;
        std::vector<int> expected;
    };

    // muteMode 0 is fully muted; 1 (half muted) and 2 count as audible. expected numbers the
    // staves from one: without a solo, { 1, 0, 2 } leaves out the second and gives 1 and 3. With a
    // solo, the other staves are left out even when audible, as the third one is in the first
    // case.
    for (const auto& c : std::vector<Case> {
             { "one soloed staff", { 1, 0, 0 }, { 1, 0, 2 }, { 1 } },
             { "two soloed", { 1, 0, 1 }, { 1, 0, 2 }, { 1, 3 } },
             { "no solo: the staves not fully muted", { 0, 0, 0 }, { 1, 0, 2 }, { 1, 3 } },
             { "everything muted: the whole score", { 0, 0, 0 }, { 0, 0, 0 }, {} },
         })
    {
        for (size_t i = 0; i < 3; ++i)
        {
            score->staves[i]->solo = c.solo[i];
            score->staves[i]->muteMode = c.muteMode[i];
        }
        // The cases share one score and each leaves it playing, so it is stopped here and plays
        // are counted from their present number.
        score->playback.playing = false;
        const auto plays = score->playback.plays;

        const auto reply = call ("transport", R"({"transportAction": "Play"})");
        EXPECT_EQ (score->playback.plays, plays + 1) << c.name;
        EXPECT_EQ (score->playback.stavesSelectedAtPlay, c.expected) << c.name;
        EXPECT_TRUE ((bool) reply["playing"]) << c.name;
        // The fixture's passage must be back as a plain range from staff 1 to 2, with no list of
        // single staves left over from the play.
        EXPECT_TRUE (score->selection->isPassage) << c.name;
        EXPECT_EQ (score->selection->topStaff, 1) << c.name;
        EXPECT_EQ (score->selection->bottomStaff, 2) << c.name;
        EXPECT_TRUE (score->selection->includedStaves.empty()) << c.name;
    }
}

TEST_F (TransportHost, CommandsAndTheirStateRecords)
{
    makeWorking();
    score->playback = {};
    score->playback.bar = 2;
    score->playback.position = 100;

    // Stop always answers not playing; PlayStop toggles.
    score->playback.playing = true;
    // Comparing the whole text also pins the order of the keys and rules out extra ones.
    EXPECT_EQ (juce::JSON::toString (call ("transport", R"({"transportAction": "Stop"})"), true),
               R"({"playing": false, "currentPlaybackPosBar": 2, "currentPlaybackPosSr": 100, "currentMeter": "3/4", "currentTimeMillis": )"
                   + juce::String (score->getLocationTime (2, 100)) + "}");
    EXPECT_FALSE (score->playback.playing);
    EXPECT_TRUE ((bool) call ("transport", R"({"transportAction": "PlayStop"})")["playing"]);
    EXPECT_FALSE ((bool) call ("transport", R"({"transportAction": "PlayStop"})")["playing"]);

    struct Case
    {
        const char* arg;
        int startBar;
        int bar, pos;
        bool playing;
    };
    // Bars 4 and 0 lie outside the score, so PlayFrom neither moves the line nor starts playing.
    // Rewind in bar 1 and FastForward in the last bar, 3, leave the line alone, as does an unknown
    // action, which still gets a state record.
    for (const auto& c : std::vector<Case> {
             { R"({"transportAction": "PlayFrom", "barId": 3, "pos": 256})", 1, 3, 256, true },
             { R"({"transportAction": "PlayFrom", "barId": 4, "pos": 0})", 1, 1, 0, false },
             { R"({"transportAction": "PlayFrom", "barId": 0, "pos": 0})", 2, 2, 0, false },
             { R"({"transportAction": "Rewind"})", 2, 1, 0, false },
             { R"({"transportAction": "Rewind"})", 1, 1, 7, false },
             { R"({"transportAction": "FastForward"})", 2, 3, 0, false },
             { R"({"transportAction": "FastForward"})", 3, 3, 7, false },
             { R"({"transportAction": "Nonsense"})", 2, 2, 7, false },
         })
    {
        score->playback = {};
        score->playback.bar = c.startBar;
        // Position 7 marks the cases in which the line must stay put: finding it again shows that
        // the position was not reset to 0.
        score->playback.position = c.startBar == c.bar && c.pos == 7 ? 7 : 0;
        const auto reply = call ("transport", c.arg);
        EXPECT_EQ (score->playback.bar, c.bar) << c.arg;
        EXPECT_EQ (score->playback.position, c.pos) << c.arg;
        EXPECT_EQ (score->playback.playing, c.playing) << c.arg;
        EXPECT_EQ ((int) reply["currentPlaybackPosBar"], c.bar) << c.arg;
        EXPECT_EQ ((bool) reply["playing"], c.playing) << c.arg;
    }
}

TEST_F (TransportHost, PlayLinePositionRequests)
{
    // Without a working score there is nothing to move.
    EXPECT_EQ (juce::JSON::toString (call ("setPlayLinePos", R"({"dataStr": "2,10"})"), true), "false");

    makeWorking();
    score->playback.playing = true;
    const auto moved = call ("setPlayLinePos", R"({"dataStr": "2,10"})");
    EXPECT_FALSE (score->playback.playing);
    EXPECT_EQ (score->playback.bar, 2);
    EXPECT_EQ (score->playback.position, 10);
    // Unlike the reply to a transport action, this record says nothing about playing, though the
    // move has just stopped it.
    EXPECT_FALSE (moved.hasProperty ("playing"));
    EXPECT_EQ (moved["currentMeter"].toString(), "3/4");

    // Bar 9 is past the end, bar 0 before the start, and the last two texts have one and three
    // numbers instead of two.
    for (const auto* bad : { R"({"dataStr": "9,0"})", R"({"dataStr": "0,0"})", R"({"dataStr": "2"})", R"({"dataStr": "1,2,3"})" })
        EXPECT_EQ (juce::JSON::toString (call ("setPlayLinePos", bad), true), "false") << bad;
    EXPECT_EQ (score->playback.bar, 2);

    const auto position = call ("updatePlaybackLinePosition", "{}");
    EXPECT_EQ ((int) position["currentPlaybackPosSr"], 10);
    EXPECT_EQ ((int) position["currentTimeMillis"], score->getLocationTime (2, 10));

    call ("skipToStart", R"({"dataStr": ""})");
    EXPECT_EQ (score->playback.bar, 1);
    EXPECT_EQ (score->playback.position, 0);
}
