/*
 * Pins down how a score tree keeps bars, positions, tempo, tracks and staves consistent. Most
 * tests build a score from bar ids and lengths, call one operation and compare the result with
 * hand-computed ticks or with the text stored in the tree. Bar positions are running sums of the
 * lengths before them, and the conversions between ticks and bar positions, the tempo lookup and
 * the staff bars rest on those sums. Wrappers share their nodes, so a change made through one is
 * visible through the others.
 */
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Score.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// Creates each bar before setting its length, because setBarLength ignores an id that has no bar.
// Positions follow from the lengths: { 1, 1024 }, { 2, 1024 } puts bar 2 at tick 1024.
Score makeScore (std::initializer_list<std::pair<int, int>> bars)
{
    Score score { juce::ValueTree (ids::SCORE) };

    for (const auto& [id, length] : bars)
    {
        score.getOrCreateBar (id);
        score.setBarLength (id, length);
    }

    return score;
}

// Joins the ids in stored order without sorting them, so the result shows whether insertion kept
// the list sorted.
juce::String barIds (Score& score)
{
    juce::StringArray ids;
    for (const auto& bar : score.getBarList())
        ids.add (juce::String (Bar (bar).getId()));
    return ids.joinIntoString (",");
}
} // namespace

TEST (ScoreTree, EmptyNodesReadTheirDefaults)
{
    const Bar bar { juce::ValueTree (ids::BAR) };
    EXPECT_EQ (bar.getId(), -1);
    EXPECT_EQ (bar.getLength(), -1);
    EXPECT_EQ (bar.getGlobalPos(), 0);
    EXPECT_EQ (bar.getMeter(), Meter (0, 0));

    const Staff staff { juce::ValueTree (ids::STAFF) };
    EXPECT_EQ (staff.getId(), -1);
    EXPECT_EQ (staff.getMute(), Staff::NotMuted);
    EXPECT_FALSE (staff.getSolo());

    const Score score { juce::ValueTree (ids::SCORE) };
    EXPECT_TRUE (score.getLastPoser().isClear());
    EXPECT_TRUE (score.getTotalPoser().isClear());
    EXPECT_FALSE (score.findTrackList().has_value());
}

TEST (ScoreBars, StaySortedAndKeepTheirPositions)
{
    Score score { juce::ValueTree (ids::SCORE) };
    score.getOrCreateBar (5);
    score.getOrCreateBar (3);
    EXPECT_EQ (barIds (score), "3,5");
    // A new bar has no length yet and reads -1 until setBarLength is called.
    EXPECT_EQ (Bar (score.getBar (5)).getLength(), -1);

    score.getOrCreateBar (4);
    for (auto [id, length] : { std::pair { 3, 1024 }, { 4, 768 }, { 5, 512 } })
        score.setBarLength (id, length);
    EXPECT_EQ (barIds (score), "3,4,5");
    // The sums are 0 + 1024 = 1024 for bar 4 and 1024 + 768 = 1792 for bar 5. Adding the last 512
    // gives the total of 2304.
    EXPECT_EQ (Bar (score.getBar (4)).getGlobalPos(), 1024);
    EXPECT_EQ (Bar (score.getBar (5)).getGlobalPos(), 1792);
    EXPECT_EQ (score.getTotalTicks(), 2304);
    // The end of the score is expressed as the last bar with its full length as offset, not as the
    // start of a further bar.
    EXPECT_EQ (score.getTotalPoser(), Poser (5, 512));

    // A length change counts on from the bar before and writes only the
    // bars from it on.
    Bar (score.getBar (3)).getValueTree().setProperty (ids::globalPos, 7, nullptr);
    // Bar 3 keeps the planted 7, which shows it was not rewritten. Bar 4 then starts at 7 + 1024 =
    // 1031 and bar 5 at 1031 + 1024 = 2055.
    score.setBarLength (4, 1024);
    EXPECT_EQ (Bar (score.getBar (3)).getGlobalPos(), 7);
    EXPECT_EQ (Bar (score.getBar (4)).getGlobalPos(), 1031);
    EXPECT_EQ (Bar (score.getBar (5)).getGlobalPos(), 2055);

    // An unknown id is a no-op; setting a length must not create the bar.
    score.setBarLength (99, 10);
    EXPECT_FALSE (score.getBar (99).isValid());
}

TEST (ScorePositions, AbsurdLengthsClampInsteadOfOverflowing)
{
    // Two such bars still need only 2000000000 for the second start. The third start would be
    // 4000000000, beyond the int range, so it stops at the maximum instead of wrapping to a
    // negative position.
    auto score = makeScore ({ { 1, 2000000000 }, { 2, 2000000000 }, { 3, 2000000000 } });
    EXPECT_EQ (Bar (score.getBar (2)).getGlobalPos(), 2000000000);
    EXPECT_EQ (Bar (score.getBar (3)).getGlobalPos(), std::numeric_limits<int>::max());
    EXPECT_EQ (score.getTotalTicks(), std::numeric_limits<int>::max());
    EXPECT_EQ (score.poserToTicks (3, 2000000000), std::numeric_limits<int>::max());
    // The difference is first minus second, here a large negative tick minus an already clamped
    // one, so it stops at the lower limit.
    EXPECT_EQ (score.ticksDiff ({ 1, -2000000000 }, { 3, 0 }), std::numeric_limits<int>::min());
    // 2100000000 - 2000000000 leaves 100000000, which lies inside bar 2.
    EXPECT_EQ (score.getRealPoser (1, 2100000000), Poser (2, 100000000));
}

TEST (ScorePositions, TicksAndPosers)
{
    auto score = makeScore ({ { 1, 1024 }, { 2, 1024 }, { 3, 1024 } });

    EXPECT_EQ (score.poserToTicks (2, 10), 1034);
    // The plain call returns 0 for an unknown bar, the same as for the start of the score. Callers
    // that must tell the two apart need the optional variant.
    EXPECT_EQ (score.poserToTicks (99, 10), 0);
    EXPECT_FALSE (score.poserToTicksOp (99, 10).has_value());
    EXPECT_EQ (score.ticksDiff ({ 3, 0 }, { 1, 512 }), 1536);

    EXPECT_FALSE (score.ticksToPoser (-1).has_value());
    EXPECT_EQ (*score.ticksToPoser (0), Poser (1, 0));
    EXPECT_EQ (*score.ticksToPoser (2047), Poser (2, 1023));
    // Ticks past the end stay in the last bar with an oversized offset: 5000 - 2048 = 2952. Only
    // negative ticks give no result, whereas getRealPoser below rejects positions beyond the end.
    EXPECT_EQ (*score.ticksToPoser (5000), Poser (3, 2952));

    struct Case
    {
        int barId, pos;
        std::optional<Poser> expected;
    };
    // Offsets outside a bar carry over into its neighbours: 1500 - 1024 = 476 in bar 3, and -100
    // from bar 2 is 1024 - 100 = 924 in bar 1. A bar's end counts as the next bar's start, so
    // offset 1024 in the last bar has nowhere to go and gives nothing, as does an unknown bar.
    const Case cases[] = {
        { 2, 1500, Poser (3, 476) },
        { 2, -100, Poser (1, 924) },
        { 1, 0, Poser (1, 0) },
        { 3, 1024, std::nullopt },
        { 1, -1, std::nullopt },
        { 9, 0, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.barId) + "," + juce::String (c.pos));
        EXPECT_EQ (score.getRealPoser (c.barId, c.pos), c.expected);
    }
}

TEST (ScoreTempo, RampsInterpolateInTicks)
{
    auto score = makeScore ({ { 1, 1024 }, { 2, 1024 }, { 3, 1024 } });
    auto curve = score.getOrCreateTempoCurve();
    curve.setStartLevel (100.0f);

    // The curve goes on using this same node, so the property changes further down take effect
    // without adding the point again.
    juce::ValueTree point (ids::CURVEPOINT);
    point.setProperty (ids::type, "N", nullptr)
        .setProperty (ids::barId, 2, nullptr)
        .setProperty (ids::pos, 0, nullptr)
        .setProperty (ids::val, 120.0, nullptr)
        .setProperty (ids::reachShape, "R", nullptr);
    curve.addOrUpdatePoint (CurvePoint (point));

    Poser middle (1, 512), atPoint (2, 0);
    // Bar 1, offset 512 is halfway between tick 0 and the point at tick 1024, so the tempo is 100
    // + 0.5 * (120 - 100) = 110.
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (middle), 110.0f);
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (atPoint), 120.0f);

    // With this shape there is no ramp: the start level holds up to the point.
    point.setProperty (ids::reachShape, "J", nullptr);
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (middle), 100.0f);

    point.setProperty (ids::reachShape, "R", nullptr).setProperty (ids::muted, "M", nullptr);
    // A muted point drops out altogether, so even at its own position the start level applies.
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (middle), 100.0f);
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (atPoint), 100.0f);

    // Without bars a position cannot be placed in ticks, and the tempo reads 0.
    Score noBars { juce::ValueTree (ids::SCORE) };
    EXPECT_FLOAT_EQ (noBars.getTempoAtPoser (middle), 0.0f);
}

TEST (ScoreRegion, ActiveRegionAndLastPoser)
{
    auto score = makeScore ({ { 1, 1024 }, { 7, 1024 } });

    // A bar that does not exist is stored as 0,0 while the other end is still written. The end
    // offset is the length of the last bar in the region, here 1024.
    score.setActiveRegionBars (-1, 7);
    EXPECT_EQ (score.getValueTree()[ids::activeRegion].toString(), "0,0|7,1024");
    score.setActiveRegionBars (1, 42);
    EXPECT_EQ (score.getValueTree()[ids::activeRegion].toString(), "1,0|0,0");

    score.setLastPoser ({ 7, 1024 });
    EXPECT_EQ (score.getLastPoser(), Poser (7, 1024));
    // A default poser is stored as empty text, not as a pair of numbers.
    score.setLastPoser ({});
    EXPECT_EQ (score.getValueTree()[ids::lastPoser].toString(), "");
}

TEST (ScoreTracks, AudioTracksGoFirstNotationTracksLast)
{
    Score score { juce::ValueTree (ids::SCORE) };
    score.getOrCreateStaff (1);
    score.getOrCreateStaff (2);
    // Each audio track goes to the very front, so Bass, added last, comes before Drums. The staves
    // keep the order in which they were created.
    score.addAudioTrack ("Drums");
    score.addAudioTrack ("Bass");

    juce::StringArray keys;
    for (const auto& node : score.getTrackList())
        keys.add (Track (node).getDisplayName().isEmpty() ? Track (node).getKey() : Track (node).getDisplayName());
    EXPECT_EQ (keys.joinIntoString (","), "Bass,Drums,s:1,s:2");
    EXPECT_TRUE (score.hasAudioTracks());
    // Asking again for staff 2 must return the existing node; the count of 4 below shows that no
    // second track was added.
    EXPECT_EQ (score.getOrCreateStaff (2), score.getStaff (2));
    EXPECT_EQ (score.getTrackList().getNumChildren(), 4);
}

TEST (ScoreTracks, ActiveRegionLabelNamesUpToThreeNotationTracks)
{
    struct Case
    {
        int staves;
        const char* label;
    };
    const Case cases[] = {
        { 0, "" },
        { 2, "S1, S2" },
        { 3, "S1, S2, S3" },
        { 5, "S1, S2, S3, ..." },
    };
    for (const auto& c : cases)
    {
        Score score { juce::ValueTree (ids::SCORE) };
        // This track sits in front of the staves and must neither appear in the label nor use up
        // one of its three names.
        score.addAudioTrack ("Audio first");
        for (int i = 1; i <= c.staves; ++i)
            Staff (score.getOrCreateStaff (i)).setName ("S" + juce::String (i));
        EXPECT_EQ (score.getActiveRegionLabel(), c.label) << c.staves;
    }
}

TEST (ScoreTracks, KeysAndDisplayNames)
{
    auto audio = Track::makeAudioTrack ("Vox");
    EXPECT_EQ (audio.getKey(), "a:" + audio.getId());
    EXPECT_EQ (juce::Uuid (audio.getId()).toDashedString(), audio.getId());
    audio.getValueTree().removeProperty (ids::name, nullptr);
    EXPECT_EQ (audio.getDisplayName(), "Audio");

    const Track noStaff { juce::ValueTree (ids::TRACK) };
    // A track without a staff has a question mark in its key, while a staff without an id, as
    // below, gives its default of -1.
    EXPECT_EQ (noStaff.getKey(), "s:?");
    EXPECT_EQ (noStaff.getDisplayName(), "");

    const auto notation = Track::makeNotationTrack (Staff (juce::ValueTree (ids::STAFF)));
    EXPECT_EQ (notation.getKey(), "s:-1");
}

TEST (ScoreTracks, MakingANotationTrackMovesTheStaff)
{
    // A ValueTree node has one parent at a time, so the second call has to take the staff out of
    // the first track, which is left without one.
    Staff staff { juce::ValueTree (ids::STAFF) };
    const auto first = Track::makeNotationTrack (staff);
    const auto second = Track::makeNotationTrack (staff);
    EXPECT_FALSE (first.findStaff().has_value());
    EXPECT_EQ (second.findStaff()->getValueTree(), staff.getValueTree());
    EXPECT_EQ (Track::fromStaff (staff)->getValueTree(), second.getValueTree());
    EXPECT_FALSE (Track::fromStaff (Staff (juce::ValueTree (ids::STAFF))).has_value());
}

TEST (ScoreClear, KeepsWhatTheLoaderOverwrites)
{
    auto score = makeScore ({ { 1, 1024 } });
    score.getOrCreateStaff (1);
    score.getOrCreateTempoCurve().setStartLevel (90.0f);
    juce::ValueTree point (ids::CURVEPOINT);
    score.getOrCreateTempoCurve().addOrUpdatePoint (CurvePoint (point));
    juce::ValueTree hitPoint (ids::HITPOINT);
    score.getOrCreateHitPointList().getValueTree().appendChild (hitPoint, nullptr);
    score.getOrCreateSoundSet().loadFromName ("NotePerformer");
    score.getOrCreateScoreMetaData();
    score.setActiveRegionBars (1, 1);
    score.setLastPoser ({ 1, 1024 });
    score.setTitle ("Title");

    score.clear();

    EXPECT_EQ (score.getBarList().getNumChildren(), 0);
    EXPECT_EQ (score.getTrackList().getNumChildren(), 0);
    EXPECT_EQ (score.getOrCreateTempoCurve().getOrCreateCoreSt().getNumChildren(), 0);
    EXPECT_EQ (score.getOrCreateHitPointList().getValueTree().getNumChildren(), 0);
    EXPECT_FLOAT_EQ (score.getOrCreateTempoCurve().getStartLevel(), 90.0f);
    EXPECT_TRUE (score.getOrCreateSoundSet().isNotePerformer());
    EXPECT_TRUE (score.findScoreMetaData().has_value());
    // The stored region still names bar 1 although the bar list is now empty, so after clear() a
    // stored position need not match an existing bar.
    EXPECT_EQ (score.getValueTree()[ids::activeRegion].toString(), "1,0|1,1024");
    EXPECT_EQ (score.getLastPoser(), Poser (1, 1024));
    EXPECT_EQ (score.getTitle(), "Title");
}

TEST (ScoreStaff, StaffBarsMuteAndWings)
{
    auto score = makeScore ({ { 2, 1024 }, { 4, 1024 }, { 5, 512 } });
    Staff staff (score.getOrCreateStaff (3));

    // The position comes from the score's bar 4, which follows the 1024 ticks of bar 2.
    const auto staffBar = score.getOrCreateStaffBar (3, 4);
    EXPECT_EQ (staffBar.getStaffId(), 3);
    EXPECT_EQ (staffBar.getGlobalPos(), 1024);
    // The position and length arguments count only when the staff bar is created; for an existing
    // one the two 99s are ignored.
    const auto again = staff.getOrCreateStaffBar (4, 99, 99);
    EXPECT_EQ (again.getValueTree(), staffBar.getValueTree());
    EXPECT_EQ (again.getGlobalPos(), 1024);

    staff.getOrCreateStaffBar (5, 512, 2048);
    staff.getOrCreateStaffBar (2, 1024, 0);
    juce::StringArray order;
    for (const auto& node : staff.getValueTree().getChildWithName (ids::STAFFBARLIST))
        order.add (juce::String (StaffBar (node).getBarId()));
    EXPECT_EQ (order.joinIntoString (","), "2,4,5");

    // Stored text that matches no known state reads as not muted.
    staff.getValueTree().setProperty (ids::mute, "Muted", nullptr);
    EXPECT_EQ (staff.getMute(), Staff::NotMuted);
    staff.setMute (Staff::HalfMuted);
    EXPECT_EQ (staff.getMute(), Staff::HalfMuted);
    // A value outside the enum is written as empty text, which reads back as not muted.
    staff.setMute (static_cast<Staff::Mute> (7));
    EXPECT_EQ (staff.getValueTree()[ids::mute].toString(), "");
    EXPECT_EQ (staff.getMute(), Staff::NotMuted);

    juce::ValueTree first (ids::NODE), second (ids::NODE);
    // Several nodes may share an id. Lookup returns the first one added, and each removal takes
    // away one node, so the second then becomes visible.
    staff.addRightWingNode (7, first);
    staff.addRightWingNode (7, second);
    EXPECT_EQ (staff.getRightWingNode (7)->getValueTree(), first);
    staff.removeRightWingNode (7);
    EXPECT_EQ (staff.getRightWingNode (7)->getValueTree(), second);
    EXPECT_FALSE (staff.getLeftWingNode (7).has_value());
    EXPECT_FALSE (staff.getValueTree().getChildWithName (ids::LEFTWINGNODELIST).isValid());
}

TEST (ScoreStaff, ClearCurvesKeepsTheCurveNodes)
{
    Staff staff { juce::ValueTree (ids::STAFF) };
    auto curve = staff.getOrCreateCurve (7);
    curve.addNode (1, 0, 64, Node::Jump);
    staff.getOrCreateCurve (-2).addNode (1, 0, 64, Node::Jump);

    // Only the points go. The curve nodes stay in place, so a wrapper obtained earlier, such as
    // curve, still refers to the node in the staff.
    staff.clearCurves();
    EXPECT_EQ (curve.getValueTree().getNumChildren(), 0);
    EXPECT_EQ (staff.getOrCreateCurve (7).getValueTree(), curve.getValueTree());
    EXPECT_EQ (staff.getValueTree().getChildWithName (ids::CURVELIST).getNumChildren(), 2);
}
