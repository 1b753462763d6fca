/*
 * Drives the three tempo gestures, drawing, erasing and restoring a mark, against a small test
 * score and checks both the curve they leave and the JSON they send. A gesture begins, changes the
 * curve at once with each step, and ends in a commit that sends one message and closes it. A
 * commit without an open gesture sends nothing. The curve is compared as text and the messages are
 * recorded by the test's sender, so no host is needed.
 */
#include "TempoTestSupport.h"

#include <gtest/gtest.h>
#include "tests/support/TestSupport.h"

using namespace oxt;
using oxt::test::TempoOxtera;

namespace
{
struct TempoActions : ::testing::Test
{
    // The three gestures are built from tools, so it has to be declared before them.
    TempoOxtera tools;
    actions::EditTempoCurve edit { tools.getScore(), tools, tools.playLine() };
    actions::EraseTempoCurve erase { tools.curve(), tools, tools.playLine() };
    actions::RestoreMark restore { tools.playLine() };

    void draw (std::initializer_list<std::tuple<int, int, float>> steps)
    {
        edit.begin();
        for (const auto& [bar, pos, val] : steps)
            edit.insertOrUpdateNode (bar, pos, val);
        edit.commit (tools.argSender);
    }
};
} // namespace

// One press, by snap step, chomp mode and reach shape.
TEST_F (TempoActions, ADrawingStepSnapsAndChompsAsTheTempoStateSays)
{
    struct Case
    {
        bool chomp;
        const char* shape;
        int snapTicks;
        bool snapOn;
        int press;
        // The curve as text: N1:128=120J is a node in bar 1 at 128 with 120 BPM and a jump. M
        // stands for a mark, and a minus at the end for a muted one.
        const char* curve;
    };
    const Case cases[] = {
        { false, "J", 64, true, 96, "N1:128=120J" }, // 1.5 cells round away from zero
        { false, "J", 64, true, 95, "N1:64=120J" },
        { false, "R", 0, true, 97, "N1:97=120R" }, // snapping on with 0 ticks snaps to single ticks
        { false, "J", 64, false, 97, "N1:97=120J" },
        { false, "J", 256, true, 1000, "N2:0=120J" }, // the nearest grid line is the next bar's start
        { true, "J", 64, true, 100, "N1:64=120J N1:128=100J" },
        { true, "R", 64, true, 100, "N1:64=100J N1:127=120R N1:128=100J" },
        { true, "R", 1, true, 100, "N1:100=100J N1:101=120R N1:102=100J" },
    };
    for (const auto& c : cases)
    {
        tools.curve().clear();
        tools.tempo().setChompMode (c.chomp);
        tools.tempo().setNodeReachShape (CurvePoint::ReachShape_fromString (c.shape));
        tools.setSnap (c.snapTicks, c.snapOn);
        draw ({ { 1, c.press, 120.0f } });
        EXPECT_EQ (tools.describeCurve(), c.curve) << c.chomp << c.shape << c.snapTicks << " at " << c.press;
    }
}

TEST_F (TempoActions, AGestureLeavesNoOldNodesBetweenItsSteps)
{
    tools.tempo().setChompMode (false);
    tools.setSnap (64);
    tools.addPoint ("N", 1, 256, 90.0f);
    edit.begin();
    edit.insertOrUpdateNode (1, 0, 110.0f);
    edit.insertOrUpdateNode (1, 512, 120.0f);
    EXPECT_EQ (tools.describeCurve(), "N1:0=110J N1:512=120J");
    edit.insertOrUpdateNode (1, 128, 115.0f); // back: 512 stays until a step passes it
    // This step runs from 128 to 640, so it removes the node at 512 that the step back had left.
    edit.insertOrUpdateNode (1, 640, 0.2f); // a tempo below 1 BPM is drawn at 1
    EXPECT_EQ (tools.describeCurve(), "N1:0=110J N1:128=115J N1:640=1J");
    // The edited range spans the outermost steps, 0 and 640, whatever order they were drawn in.
    EXPECT_EQ (edit.getEditFrom(), Poser (1, 0));
    EXPECT_EQ (edit.getEditTo(), Poser (1, 640));

    // Chomp holders stay at the outermost cells reached.
    tools.curve().clear();
    tools.tempo().setChompMode (true);
    tools.tempo().setNodeReachShape (ReachShape::Ramp);
    edit.begin();
    edit.insertOrUpdateNode (1, 300, 120.0f);
    edit.insertOrUpdateNode (1, 200, 120.0f);
    edit.insertOrUpdateNode (1, 420, 130.0f);
    // The presses cover the cells from 256, 192 and 384. The start holder moves down to 192 and
    // the end holder up to 448, and the last step, from 200 to 420, clears the node the first
    // press left between them.
    EXPECT_EQ (tools.describeCurve(), "N1:192=100J N1:255=120R N1:447=130R N1:448=100J");
}

TEST_F (TempoActions, DrawingOverAPlayingLineMutesItAndKeepsItsShapeAsNodes)
{
    tools.tempo().setChompMode (false);
    // Snapping is off, so the presses at 200 and 300 stay on those ticks.
    tools.setSnap (64, false);
    tools.addMark (2, 0, 90.0f, 2, 512);
    tools.addPoint ("P", 2, 128, 80.0f);
    tools.addPoint ("P", 2, 256, 70.0f);
    tools.addMark (3, 0, 60.0f, 3, 0); // a text mark outside the range stays

    edit.begin();
    edit.insertOrUpdateNode (2, 200, 100.0f);
    // The mark is muted as a whole, so its start and its two probe points become nodes. Otherwise
    // the parts of the line that were not drawn over would lose their tempo.
    EXPECT_EQ (tools.describeCurve(), "M2:0=90J- N2:0=90J N2:128=80J N2:200=100J N2:256=70J M3:0=60J");
    edit.insertOrUpdateNode (2, 300, 105.0f); // the line's node at 256 lies between two steps
    EXPECT_EQ (tools.describeCurve(), "M2:0=90J- N2:0=90J N2:128=80J N2:200=100J N2:300=105J M3:0=60J");
    edit.commit (tools.argSender);

    ASSERT_EQ (tools.argSender.sent.size(), 1u);
    EXPECT_EQ (tools.argSender.sent[0].method, "editTempoCurve");
    EXPECT_EQ (tools.argSender.lastArgJson(),
               R"({"playLinePoser": {"barId": 2, "pos": 128}, "markMutings": [{"barId": 2, "pos": 0, "mode": "mute"}], )"
               R"("edit": {"anchorBefore": {"barId": 2, "pos": 0, "val": 90.0}, "coreFrom": {"barId": 2, "pos": 128, "val": 80.0, "reachShape": "J"}, )"
               R"("coreTo": {"barId": 2, "pos": 300, "val": 105.0, "reachShape": "J"}, )"
               R"("anchorAfter": {"barId": 3, "pos": 0, "val": 60.0, "reachShape": "J"}, )"
               R"("bars": [{"barId": 2, "nodes": [{"pos": 128, "val": 80.0, "reachShape": "J"}, {"pos": 200, "val": 100.0, "reachShape": "J"}, )"
               R"({"pos": 300, "val": 105.0, "reachShape": "J"}]}]}})");
}

TEST_F (TempoActions, ACommitSendsOnceAndAsksForThePlayLineLater)
{
    tools.addPoint ("N", 1, 0, 100.0f);
    // Even a stroke that made no node is sent, with "edit" as null.
    draw ({ { 9, 0, 120.0f } }); // past the score: no node, a null edit
    EXPECT_EQ (tools.argSender.lastArgJson(), R"({"playLinePoser": {"barId": 2, "pos": 128}, "markMutings": [], "edit": null})");
    edit.commit (tools.argSender); // closed: nothing
    EXPECT_EQ (tools.argSender.sent.size(), 1u);
    EXPECT_EQ (tools.playLineRequests, 0);
    ASSERT_EQ (tools.delayed.size(), 1u);
    EXPECT_EQ (tools.delayed[0].first, 500);
    // The test runs the queued call by hand, so it needs no waiting: the request for the play line
    // comes from that call and not from the commit.
    tools.delayed[0].second();
    EXPECT_EQ (tools.playLineRequests, 1);
}

TEST_F (TempoActions, ErasingRemovesTheZonesNodesAndSendsItsBoundaries)
{
    tools.addPoint ("N", 1, 0, 100.0f);
    tools.addPoint ("N", 1, 512, 110.0f);
    tools.addMark (2, 0, 90.0f, 2, 0, "M"); // a muted mark is no anchor
    tools.addPoint ("N", 2, 256, 120.0f, "R");
    tools.addPoint ("N", 3, 0, 130.0f, "R");

    erase.begin();
    erase.eraseZoneByExpandingLimit (Poser (2, 300));
    // The zone only grows. After limits at 2:300 and 1:300 it covers everything between, which
    // takes the nodes at 1:512 and 2:256.
    erase.eraseZoneByExpandingLimit (Poser (1, 300));
    EXPECT_EQ (tools.describeCurve(), "N1:0=100J M2:0=90J- N3:0=130R");
    erase.commit (tools.argSender);
    // The boundaries are the nearest playing points outside the zone, and "exclusive" tells that
    // they themselves stay.
    EXPECT_EQ (tools.argSender.lastArgJson(),
               R"({"playLinePoser": {"barId": 2, "pos": 128}, "from": {"barId": 1, "pos": 0, "val": 100.0, "boundary": "exclusive"}, )"
               R"("to": {"barId": 3, "pos": 0, "val": 130.0, "reachShape": "R", "boundary": "exclusive"}})");

    // All nodes after the last playing point: "to" is the last erased node.
    erase.begin();
    erase.eraseZoneByExpandingLimit (Poser (3, 0));
    erase.commit (tools.argSender);
    // Nothing plays after 3:0, so the erased node itself is sent as "inclusive". Looking back, the
    // muted mark at 2:0 is passed over and 1:0 is the start.
    EXPECT_EQ (tools.argSender.lastArgJson(),
               R"({"playLinePoser": {"barId": 2, "pos": 128}, "from": {"barId": 1, "pos": 0, "val": 100.0, "boundary": "exclusive"}, )"
               R"("to": {"barId": 3, "pos": 0, "val": 130.0, "reachShape": "R", "boundary": "inclusive"}})");

    // A zone without nodes sends nothing; marks are never erased.
    erase.begin();
    erase.eraseZoneByExpandingLimit (Poser (2, 0));
    erase.commit (tools.argSender);
    EXPECT_EQ (tools.argSender.sent.size(), 2u);
    EXPECT_FALSE (erase.isOpen());
    EXPECT_EQ (tools.describeCurve(), "N1:0=100J M2:0=90J-");
}

TEST_F (TempoActions, RestoringAMarkPlaysItAtOnceAndSendsItsPosition)
{
    auto mark = tools.addMark (2, 64, 90.0f, 2, 64, "M");
    // Both a missing begin and a gesture without a mark have to end quietly, with no message sent.
    restore.commit (tools.argSender); // never begun
    restore.begin();
    restore.commit (tools.argSender); // no mark
    EXPECT_TRUE (tools.argSender.sent.empty());

    restore.begin();
    restore.restoreMark (mark);
    // The mark plays before the commit, so the change shows without waiting for an answer from the
    // host.
    EXPECT_TRUE (mark.plays());
    restore.commit (tools.argSender);
    EXPECT_EQ (tools.argSender.sent.back().method, "restoreMark");
    EXPECT_EQ (tools.argSender.lastArgJson(), R"({"playLinePoser": {"barId": 2, "pos": 128}, "mark": {"barId": 2, "pos": 64}})");
}
