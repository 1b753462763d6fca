#include "OxtHostPlugin.h"

#include <gtest/gtest.h>

namespace
{
// The values Oxtera's plug-in reads from the host come back through members
// the host has. It used to read hitPoint.BarNumber and the score's
// PlaybackPosBarNumber / PlaybackPosPosition, which no real score answers.
struct HostModelPlugin : oxt::test::HostPluginFixture
{
    juce::var retrieve()
    {
        return call ("retrieveScore", juce::JSON::parse (R"({"dataStr": "", "includeTempoCurve": false})"));
    }
};

TEST_F (HostModelPlugin, HitPointsCarryTheBarAndPositionTheHostGives)
{
    // Bar 1 is a 4/4 bar at 120: 2000 ms is the start of bar 2.
    const auto description = retrieve();
    ASSERT_TRUE (description.isObject());
    const auto& list = description["hitPointList"];
    ASSERT_EQ (list.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        const auto [bar, position] = score->locateTime (score->hitPoints[(size_t) i]->time);
        EXPECT_EQ ((int) list[i]["bar"], bar);
        EXPECT_EQ ((int) list[i]["position"], position);
    }
    EXPECT_EQ ((int) list[1]["bar"], 2);
    EXPECT_EQ ((int) list[1]["position"], 0);
}

TEST_F (HostModelPlugin, ThePlaybackStateIsTheHostsPlayLine)
{
    score->selection->selectNoteRests ({ score->staves[0]->bars[0]->noteRests[1] });
    const auto description = retrieve();
    ASSERT_TRUE (description.isObject());
    const auto& state = description["playbackState"];
    EXPECT_EQ ((int) state["currentPlaybackPosBar"], score->playback.bar);
    EXPECT_EQ ((int) state["currentPlaybackPosSr"], score->playback.position);
    EXPECT_EQ ((int) state["currentPlaybackPosSr"], 256) << "the line moves to the selected note-rest";
}
} // namespace
