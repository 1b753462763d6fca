#include "tests/engine/product/TestServices.h"
#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/support/TestSupport.h"
#include "tools/qln/Quellan.h"

#include <gtest/gtest.h>

using qvhosts::MuseScoreStandIn;

namespace
{
// Quellan over the MuseScore mailbox, answered by a test plug-in running
// under the MuseScore stand-in on a flute bar of F#4, Bb4 and A4, the bar
// selected.
struct QuellanMuseScore : ::testing::Test
{
    qvtest::TempFolder work;
    MuseScoreStandIn host { work / "host" };
    juce::File folder = work / "Plugins/QuellanAnswers";
    juce::File comm = folder.getChildFile ("temp");
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<qln::Quellan> tool;
    std::unique_ptr<MuseScoreStandIn::Copy> copy;
    juce::var record;

    void SetUp() override
    {
        comm.createDirectory();
        const auto text = juce::File (QV_QLN_FIXTURES).getChildFile ("QuellanAnswers.qml").loadFileAsString();
        const auto qml = qvhosts::writePlugin (folder, "QuellanAnswers", text);
        // Only members the stand-in models, as MuseScore would run them.
        const auto lint = MuseScoreStandIn::lint (qml);
        EXPECT_TRUE (lint.ok) << lint.warnings.joinIntoString ("\n") << lint.output;
        MuseScoreStandIn::RunOptions options;
        options.score = juce::JSON::parse (R"({
            "title": "Flute", "scoreName": "flute", "division": 480,
            "staves": [ { "partName": "Flute", "longName": "Flute" } ],
            "bars": [ { "tick": 0, "ticks": 1920, "timeSig": [4, 4] } ],
            "chords": [
                { "staff": 0, "voice": 0, "tick": 0, "ticks": 480, "notes": [ { "pitch": 66 } ] },
                { "staff": 0, "voice": 0, "tick": 480, "ticks": 480, "notes": [ { "pitch": 70 } ] },
                { "staff": 0, "voice": 0, "tick": 960, "ticks": 480, "notes": [ { "pitch": 69 } ] } ],
            "selection": { "startTick": 0, "endTick": 1920, "startStaff": 0, "endStaff": 1 } })");
        options.timeLimitMs = options.untilStopped;
        copy = host.start (qml, options);
        ASSERT_TRUE (qvtest::runUntil ([this] { return comm.getChildFile ("ready").existsAsFile(); }, 15000));

        // Only MuseScore runs, and nothing the kit knows is in front.
        services.hosts.sibeliusRuns = [] { return false; };
        services.hosts.museScoreRuns = [] { return true; };
        services.hosts.frontmostBundleId = [] { return juce::String(); };
        tool = std::make_unique<LiveTool<qln::Quellan>>();
        tool->adopt ({ .services = services.services() });
        tool->applyHostSession (*Summons::fromLauncher ("MuseScore", comm.getFullPathName()));
    }

    void TearDown() override
    {
        tool.reset();
        endRun();
        EXPECT_EQ (record["errors"].size(), 0) << juce::JSON::toString (record["errors"]);
    }

    // Stops MuseScore; its record holds the score as it was left.
    void endRun()
    {
        if (copy != nullptr && record.isVoid())
        {
            copy->stop();
            record = copy->wait();
        }
    }

    // The chart pictures in MuseScore's score once it has stopped, as
    // "staff:tick:picture file name", and the undoable steps that made them.
    juce::String chartsInScore()
    {
        endRun();
        juce::StringArray placed;
        if (const auto* list = record["score"]["images"].getArray())
            for (const auto& c : *list)
            {
                const juce::File picture (c["path"].toString());
                EXPECT_EQ (picture.getParentDirectory(), comm.getChildFile ("charts"));
                EXPECT_GT (static_cast<double> (c["imageWidth"]), 0.0);
                placed.add (c["staff"].toString() + ":" + c["tick"].toString() + ":" + picture.getFileName());
            }
        return placed.joinIntoString (", ") + " in steps " + juce::JSON::toString (record["steps"], true);
    }

    bool settled() const { return tool->getPendingCommand() == qln::Quellan::PendingCommand::none && ! tool->isPolling(); }
};
} // namespace

TEST_F (QuellanMuseScore, AutoAsksForTheNotesAndTheChartsLandWhereThePresetFingersThem)
{
    ASSERT_TRUE (tool->shouldUseMuseScore());
    tool->autoInsert();
    EXPECT_EQ (tool->getPendingCommand(), qln::Quellan::PendingCommand::autoInsert);
    // The reply to "autoInsert" sends "autoInsertApply" on its own.
    ASSERT_TRUE (qvtest::runUntil ([this] { return settled(); }, 15000));
    EXPECT_TRUE (services.presenter->shown.empty());
    // The plug-in answers pitches alone, which the tool names with sharps:
    // MIDI 70 is A#4, which the preset fingers. All three charts are one step.
    EXPECT_EQ (chartsInScore(), "0:0:SixHole-111111.svg, 0:480:SixHole-111101.svg, 0:960:SixHole-111110.svg"
                                " in steps [{\"changes\": 3}]");
}

TEST_F (QuellanMuseScore, InsertAndSelectOnlyChartsAreAnsweredWithoutAnAlert)
{
    tool->getState().setFingering (qln::QlnFingering::fromString ("1H0000"));
    tool->insertDiagram();
    ASSERT_TRUE (qvtest::runUntil ([this] { return settled(); }, 10000));

    tool->selectDiagrams();
    EXPECT_EQ (tool->getPendingCommand(), qln::Quellan::PendingCommand::selectDiagrams);
    ASSERT_TRUE (qvtest::runUntil ([this] { return settled(); }, 10000));
    EXPECT_TRUE (services.presenter->shown.empty());
    EXPECT_EQ (chartsInScore(), "0:0:SixHole-1H0000.svg in steps [{\"changes\": 1}]");
}
