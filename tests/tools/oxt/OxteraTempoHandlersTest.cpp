#include "OxtHostPlugin.h"
#include "TempoHostTexts.h"

namespace
{
/** The host plug-in over the fixture score (bars of 1024, 768 and 1024
    ticks at 120 BPM), after a retrieval has set the working score. */
struct TempoHandlers : oxt::test::HostPluginFixture
{
    TempoHandlers()
    {
        call ("retrieveScore", juce::JSON::parse (R"({"dataStr": ""})"));
    }

    manuscript::FakeBar& systemBar (int number) { return *score->systemStaff->bars[(size_t) number - 1]; }

    manuscript::FakeText& tempoText (int bar, int position, const juce::String& text)
    {
        return systemBar (bar).addText (position, text, "text.system.tempo");
    }

    juce::String texts() { return oxt::test::tempoTexts (*score); }

    juce::var curve() { return call ("requestTempoCurve", juce::JSON::parse ("{}"))["tempoCurve"]; }

    // The curve's points as "type bar:pos=val", sorted as the kit sorts them.
    juce::String points()
    {
        struct P
        {
            int bar, pos;
            juce::String text;
        };
        std::vector<P> found;
        const auto encoded = curve();
        if (! encoded["points"].isArray())
            return "no points";
        for (const auto& p : *encoded["points"].getArray())
        {
            auto text = p["type"].toString() + " " + p["barNum"].toString() + ":" + p["pos"].toString() + "="
                        + juce::String ((double) p["val"], 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
            if (p.hasProperty ("reachShape"))
                text << p["reachShape"].toString();
            if (p["type"] == juce::var ("M"))
                text << "[" << p["label"].toString() << "," << p["motionType"].toString() << p["spanDuration"].toString() << ","
                     << p["muted"].toString() << "]";
            found.push_back ({ (int) p["barNum"], (int) p["pos"], text });
        }
        std::stable_sort (found.begin(), found.end(), [] (const P& a, const P& b) { return std::tie (a.bar, a.pos) < std::tie (b.bar, b.pos); });
        juce::StringArray all;
        for (const auto& p : found)
            all.add (p.text);
        return all.joinIntoString (" ");
    }
};
} // namespace

TEST_F (TempoHandlers, TheEncoderReadsNodesMarksLinesAndOrphanInners)
{
    tempoText (1, 0, "Allegro q=132");
    tempoText (1, 512, "\\s12\\~|q=100").hidden = true;
    tempoText (1, 768, "~[t]");
    auto& muted = tempoText (2, 0, "Meno q=90");
    muted.unplayedPasses = 1;
    tempoText (2, 512, "\\s8\\~.q=95"); // after a jump node: shown as a node
    systemBar (3).addRitardLine (0, 128, 60.0, "rit.");

    // Each probe reads the quarter note after it: the ramp to 60 ends at 3:128.
    EXPECT_EQ (points(), "M 1:0=132[Allegro q=132,P0,P] N 1:512=100J M 2:0=90[Meno q=90,P0,M] N 2:512=95J "
                         "M 3:0=95[rit.,S128,P] P 3:32=64.03 P 3:64=61.86 P 3:96=60.48");
    EXPECT_NEAR ((double) curve()["startLevel"], 132.0, 0.2); // read from whole milliseconds

    // A line that does not play gives its mark alone.
    systemBar (3).ritardLines[0]->unplayedPasses = 1;
    EXPECT_TRUE (points().endsWith ("M 3:0=95[rit.,S128,M]"));
}

TEST_F (TempoHandlers, InnersBeforeARampNodeStayHidden)
{
    tempoText (1, 0, "\\s12\\~|q=100");
    tempoText (1, 512, "\\s8\\~.q=101");
    tempoText (2, 0, "\\s12\\~/q=102");
    EXPECT_EQ (points(), "N 1:0=100J N 2:0=102R");

    // Inside a playing line an inner text is the line's, not a node.
    systemBar (1).addRitardLine (256, 512, 80.0);
    score->systemStaff->bars[1]->texts.clear();
    EXPECT_FALSE (points().contains ("N 1:512"));
}

TEST_F (TempoHandlers, AScoreWithoutBarsEncodesTheDefaultCurve)
{
    score->setBarLengths ({});
    EXPECT_EQ (juce::JSON::toString (curve(), true), R"({"startLevel": 60, "points": []})");
}

// Ramps written by editTempoCurve: one inner text per BPM, at least 8 ticks apart.
TEST_F (TempoHandlers, RampsAreWrittenAsInnerTexts)
{
    struct Case
    {
        const char* edit;
        const char* texts;
    };
    const Case cases[] = {
        { R"({"coreFrom": {"barId": 1, "pos": 0, "val": 100, "reachShape": "J"}, "coreTo": {"barId": 2, "pos": 0, "val": 104, "reachShape": "R"},
              "anchorBefore": null, "anchorAfter": null,
              "bars": [{"barId": 1, "nodes": [{"pos": 0, "val": 100, "reachShape": "J"}]}, {"barId": 2, "nodes": [{"pos": 0, "val": 104, "reachShape": "R"}]}]})",
          "1:0:~|q=100 1:256:~.q=101 1:512:~.q=102 1:768:~.q=103 2:0:~/q=104" },
        { R"({"coreFrom": {"barId": 1, "pos": 0, "val": 100, "reachShape": "J"}, "coreTo": {"barId": 1, "pos": 64, "val": 140, "reachShape": "R"},
              "bars": [{"barId": 1, "nodes": [{"pos": 0, "val": 100, "reachShape": "J"}, {"pos": 64, "val": 140, "reachShape": "R"}]}]})",
          "1:0:~|q=100 1:8:~.q=105 1:16:~.q=110 1:24:~.q=115 1:32:~.q=120 1:40:~.q=125 1:48:~.q=130 1:56:~.q=135 1:64:~/q=140" },
        // A jump as the segment's end writes no inner text; a null anchor counts as absent.
        { R"({"coreFrom": {"barId": 1, "pos": 0, "val": 100, "reachShape": "J"}, "coreTo": {"barId": 3, "pos": 0, "val": 150, "reachShape": "J"},
              "anchorBefore": null,
              "bars": [{"barId": 1, "nodes": [{"pos": 0, "val": 100, "reachShape": "J"}]}, {"barId": 3, "nodes": [{"pos": 0, "val": 150, "reachShape": "J"}]}]})",
          "1:0:~|q=100 3:0:~|q=150" },
    };
    for (const auto& c : cases)
    {
        for (const auto& bar : score->systemStaff->bars)
            bar->texts.clear();
        auto arg = juce::JSON::parse (R"({"playLinePoser": {"barId": 2, "pos": 128}, "markMutings": []})");
        arg.getDynamicObject()->setProperty ("edit", juce::JSON::parse (c.edit));
        const auto reply = call ("editTempoCurve", arg);
        EXPECT_EQ (texts(), c.texts) << c.edit;
        EXPECT_TRUE (reply["hitPointList"].isArray());
        EXPECT_EQ (score->playback.bar, 2);
        EXPECT_EQ (score->playback.position, 128);
        EXPECT_TRUE (score->redraw);
    }
    // The node texts are hidden and kept clear of other objects; inners show.
    const auto& node = *systemBar (1).texts.front();
    EXPECT_EQ (node.withFormatting, "\\s12\\~|q=100");
    EXPECT_TRUE (node.hidden);
    EXPECT_EQ (node.dy, 180);
    EXPECT_EQ (node.magneticLayout, 1);
}

TEST_F (TempoHandlers, AnEditMutesMarksReplacesItsCoreAndRampsIntoTheAnchors)
{
    tempoText (1, 0, "Adagio q=60");
    tempoText (1, 512, "\\s12\\~|q=80"); // an old node inside the core
    tempoText (3, 0, "\\s12\\~/q=64");
    const auto arg = juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0},
        "markMutings": [{"barId": 1, "pos": 0, "mode": "mute"}, {"barId": 3, "pos": 512, "mode": "mute"}],
        "edit": {"anchorBefore": {"barId": 1, "pos": 0, "val": 60},
                 "coreFrom": {"barId": 1, "pos": 256, "val": 60, "reachShape": "R"},
                 "coreTo": {"barId": 1, "pos": 768, "val": 62, "reachShape": "J"},
                 "anchorAfter": {"barId": 3, "pos": 0, "val": 64, "reachShape": "R"},
                 "bars": [{"barId": 1, "nodes": [{"pos": 256, "val": 62, "reachShape": "R"}, {"pos": 768, "val": 62, "reachShape": "J"}]}]}})");
    call ("editTempoCurve", arg);
    EXPECT_EQ (texts(), "1:0:Adagio q=60- 1:128:~.q=61 1:256:~/q=62 1:768:~|q=62 2:256:~.q=63 3:0:~/q=64");
    EXPECT_EQ (systemBar (1).texts.front()->unplayedPasses, 0xff);

    // Without an edit the mutings still apply; "play" restores passes 1 to 8.
    call ("editTempoCurve", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0},
        "markMutings": [{"barId": 1, "pos": 0, "mode": "play"}], "edit": null})"));
    EXPECT_EQ (systemBar (1).texts.front()->unplayedPasses, 0);

    // Without a play line nothing changes.
    call ("editTempoCurve", juce::JSON::parse (R"({"markMutings": [{"barId": 1, "pos": 0, "mode": "mute"}]})"));
    EXPECT_EQ (systemBar (1).texts.front()->unplayedPasses, 0);
    EXPECT_TRUE (score->redraw);
}

TEST_F (TempoHandlers, ErasingCleansTheZoneAndRewritesARampBetweenAnchors)
{
    tempoText (1, 0, "\\s12\\~|q=100");
    tempoText (1, 512, "\\s12\\~|q=120");
    tempoText (2, 0, "\\s12\\~/q=104");
    tempoText (2, 256, "Lento q=50"); // a score mark is never erased

    call ("eraseTempoCurve", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0},
        "from": {"barId": 1, "pos": 0, "val": 100, "boundary": "exclusive"},
        "to": {"barId": 2, "pos": 0, "val": 104, "reachShape": "R", "boundary": "exclusive"}})"));
    EXPECT_EQ (texts(), "1:0:~|q=100 1:256:~.q=101 1:512:~.q=102 1:768:~.q=103 2:0:~/q=104 2:256:Lento q=50");

    call ("eraseTempoCurve", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0},
        "from": {"barId": 1, "pos": 256, "val": 101, "boundary": "inclusive"},
        "to": {"barId": 2, "pos": 256, "val": 104, "reachShape": "R", "boundary": "inclusive"}})"));
    EXPECT_EQ (texts(), "1:0:~|q=100 2:256:Lento q=50");

    // Without boundaries the handler only answers.
    const auto reply = call ("eraseTempoCurve", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0}, "from": null, "to": null})"));
    EXPECT_EQ (texts(), "1:0:~|q=100 2:256:Lento q=50");
    EXPECT_EQ (reply["hitPointList"].size(), 2);
}

TEST_F (TempoHandlers, RestoringAMarkPlaysItAndCleansWhatCoveredIt)
{
    auto& mark = tempoText (1, 256, "Presto q=160");
    mark.unplayedPasses = 0xff;
    tempoText (1, 256, "\\s12\\~|q=160");
    tempoText (1, 512, "\\s12\\~|q=150");
    const auto reply = call ("restoreMark", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0}, "mark": {"barId": 1, "pos": 256}})"));
    EXPECT_EQ (mark.unplayedPasses, 0);
    EXPECT_EQ (texts(), "1:256:Presto q=160 1:512:~|q=150");
    EXPECT_EQ (juce::JSON::toString (reply["markCurve"], true),
               R"([{"type": "M", "barNum": 1, "pos": 256, "val": 160, "motionType": "P", "spanDuration": 0, "label": "Presto q=160", "muted": "P"}])");
    EXPECT_EQ (reply["hitPointList"].size(), 2);

    // A line gives its probes and loses the nodes over its whole span.
    auto& line = systemBar (2).addRitardLine (0, 64, 100.0);
    line.unplayedPasses = 0xff;
    tempoText (2, 64, "\\s12\\~|q=90");
    tempoText (2, 65, "\\s12\\~|q=91");
    const auto lineReply = call ("restoreMark", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0}, "mark": {"barId": 2, "pos": 0}})"));
    EXPECT_EQ (texts(), "1:256:Presto q=160 1:512:~|q=150 2:65:~|q=91");
    ASSERT_EQ (lineReply["markCurve"].size(), 2);
    EXPECT_EQ (lineReply["markCurve"][1]["type"], juce::var ("P"));
    EXPECT_EQ (lineReply["markCurve"][1]["pos"], juce::var (32));

    // A mark that is not there: an empty curve and the hit points.
    const auto missing = call ("restoreMark", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0}, "mark": {"barId": 3, "pos": 7}})"));
    EXPECT_EQ (missing["markCurve"].size(), 0);
    EXPECT_EQ (missing["hitPointList"].size(), 2);
    EXPECT_EQ (call ("restoreMark", juce::JSON::parse (R"({"mark": {"barId": 1, "pos": 256}})"))["hitPointList"].size(), 0);
}

// The playback clock follows what the plug-in wrote, so that the tempo it
// reads back is the tempo drawn.
TEST_F (TempoHandlers, TheLocationTempoReadsBackWrittenTexts)
{
    call ("editTempoCurve", juce::JSON::parse (R"({"playLinePoser": {"barId": 1, "pos": 0}, "markMutings": [],
        "edit": {"coreFrom": {"barId": 2, "pos": 0, "val": 96, "reachShape": "J"}, "coreTo": {"barId": 2, "pos": 0, "val": 96, "reachShape": "J"},
                 "bars": [{"barId": 2, "nodes": [{"pos": 0, "val": 96, "reachShape": "J"}]}]}})"));
    EXPECT_EQ (score->getLocationTime (2, 0), 2000);
    EXPECT_EQ (score->getLocationTime (2, 256), 2625);
    EXPECT_DOUBLE_EQ (score->tempoAtTick (1024), 96.0);
    EXPECT_DOUBLE_EQ (score->tempoAtTick (1024, false), 120.0);

    // A playing line ramps to its end tempo; a muted one changes nothing.
    auto& line = systemBar (3).addRitardLine (0, 512, 48.0);
    EXPECT_DOUBLE_EQ (score->tempoAtTick (1792 + 256), 72.0);
    EXPECT_DOUBLE_EQ (score->tempoAtTick (1792 + 768), 48.0);
    EXPECT_EQ (score->locateTime (score->getLocationTime (3, 700)), std::make_pair (3, 700));
    line.unplayedPasses = 1;
    EXPECT_DOUBLE_EQ (score->tempoAtTick (1792 + 768), 96.0);
}
