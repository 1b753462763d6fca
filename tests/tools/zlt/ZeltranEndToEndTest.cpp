#include "tests/hosts/musescore/MuseScoreStandIn.h"
#include "tests/hosts/musescore/TestPlugins.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/payload/ScorePayload.h"
#include "tools/zlt/ui/ZltGadget.h"

#include "app/KitApp.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "resources/EmbeddedResources.h"
#include "tests/support/RunProgram.h"

using zlttest::json;
using zlttest::line;

namespace
{
using ZeltranEndToEnd = qvtest::ToolEndToEnd;

// The note-ons of a MIDI file as python3-mido reads it, "pitch@tick" with
// ticks from the file's start.
juce::String readWithMido (const juce::File& file)
{
    const juce::String script = "import mido, sys\n"
                                "out = []\n"
                                "for track in mido.MidiFile(sys.argv[1]).tracks:\n"
                                "    t = 0\n"
                                "    for m in track:\n"
                                "        t += m.time\n"
                                "        if m.type == 'note_on' and m.velocity > 0: out.append('%d@%d' % (m.note, t))\n"
                                "print(' '.join(out))\n";
    const auto mido = qvtest::runProgram ({ "/usr/bin/python3", "-c", script, file.getFullPathName() });
    if (! mido.started)
        return "not started";
    return mido.all().trim();
}
} // namespace

// Sibelius: the menu entry summons the kit, the main button fetches the
// selection into an export clip, its drag file is a MIDI file, and a dropped
// file pasted with the main button lands at the selection.
TEST_F (ZeltranEndToEnd, FetchesTheSelectionAndPastesADroppedFileIntoTheScore)
{
    std::shared_ptr<manuscript::FakeScore> score;
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        score = s.getScore();
        score->title = "Etude";
        auto& flute = score->addStaff();
        flute.fullName = "Flute";
        score->setBarLengths ({ 1024, 1024, 1024, 1024 });
        flute.bars[0]->addNote (0, 60, 256);
        flute.bars[0]->addNote (256, 64, 256);
        flute.bars[1]->addNote (0, 67, 1024);
        score->selection->selectPassage (1, 2, 1, 1); });

    auto* tool = dynamic_cast<zlt::Zeltran*> (summon ("ZLT"));
    ASSERT_NE (tool, nullptr);
    auto* gadget = tool->getGadget();
    ASSERT_NE (gadget, nullptr);
    EXPECT_TRUE (gadget->isOnDesktop());

    gadget->getMainButton().onClick();
    ASSERT_TRUE (waitFor ([&] { return tool->getState().getChipContentVar().isObject(); }, 10000))
        << sibelius->getFailures().joinIntoString ("\n");
    const auto clip = tool->getState().getChipContentVar();
    ASSERT_TRUE (zlt::isExportScorePayload (clip)) << line (clip);
    EXPECT_EQ (clip["barList"].size(), 2);
    EXPECT_TRUE (gadget->getChipArea().getExportChip().isVisible());
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::on);

    // The drag file, in the per-user runtime folder, reads in mido.
    ASSERT_TRUE (gadget->getChipArea().ensureExportMidiFile());
    const juce::File dragFile (gadget->getChipArea().getMidiPath());
    EXPECT_EQ (dragFile.getFileName(), "NUV_Zeltran_clip.mid");
    EXPECT_EQ (dragFile.getParentDirectory(), services.places.runtimeFolderPath());
    EXPECT_EQ (readWithMido (dragFile), "60@0 64@960 67@3840"); // 960 ticks a quarter

    // That file, dropped back under another name, pasted at bar 3.
    const auto dropped = home.getHome().getChildFile ("phrase.mid");
    ASSERT_TRUE (dragFile.copyFileTo (dropped));
    gadget->getChipArea().filesDropped ({ dropped.getFullPathName() }, 0, 0);
    ASSERT_TRUE (waitFor ([&] { return ! tool->isReadingMidiFiles(); }, 10000));
    EXPECT_EQ (tool->getState().getTree()[zlt::State::transferMode].toString(), "Import");
    sibelius->withSession ([&] (manuscript::Session&) { score->selection->selectPassage (3, 3, 1, 1); });
    gadget->getMainButton().onClick();
    juce::String written;
    ASSERT_TRUE (waitFor ([&]
                          {
        sibelius->withSession ([&] (manuscript::Session&)
                               {
            juce::StringArray notes;
            for (int bar = 3; bar <= 4; ++bar)
                for (const auto& nr : score->staves[0]->bars[(size_t) bar - 1]->noteRests)
                    for (const auto& n : nr->notes)
                        notes.add (juce::String (bar) + ":" + juce::String (nr->position) + ":" + juce::String (n->pitch));
            written = notes.joinIntoString (" "); });
        return written.isNotEmpty(); }, 10000))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (written, "3:0:60 3:256:64 4:0:67");
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");
}

namespace
{
// The kit as an application, with every tool, and Zeltran's MuseScore
// plug-in installed in a plug-in folder of its own under the MuseScore
// stand-in. The plug-in's "kit" is a script that keeps its arguments, so
// the test can hand them to the running kit as a later launch would.
struct ZeltranMuseScoreEndToEnd : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder work;
    qvhosts::MuseScoreStandIn host { work / "host" };
    juce::File folder = work / "Plugins/Zeltran";
    juce::File comm = folder.getChildFile ("temp");
    juce::File launchArguments = work / "launch-arguments.txt";
    juce::File qml;
    std::unique_ptr<KitApp> app;

    void SetUp() override
    {
        nuv_registerAllProducts();
        qvtest::keepCrashHandlerOutOfKitProcesses();
        comm.createDirectory();
        const auto kitStandIn = work / "quorvia-tools";
        // Written aside and renamed, so the file appears whole: the test
        // reads it as soon as it exists.
        const auto path = launchArguments.getFullPathName();
        kitStandIn.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + path + ".part' && mv '" + path + ".part' '" + path + "'\n", false, false, "\n");
        ASSERT_TRUE (kitStandIn.setExecutePermission (true));
        const auto bytes = resources::load ("musescore/Zeltran/Zeltran.qml");
        const auto text = juce::String::fromUTF8 ((const char*) bytes.data(), (int) bytes.size());
        qml = qvhosts::writePlugin (folder, "Zeltran", text.replace ("[NUV_APP_PATH]", kitStandIn.getFullPathName()));
        app = std::make_unique<KitApp> (services.services());
        app->setQuitHandler ([] {});
    }

    void TearDown() override
    {
        app->shutdown();
        app.reset();
    }

    // The launch's arguments as one command line, those with blanks in double quotes.
    juce::String launchCommandLine() const
    {
        juce::StringArray arguments;
        arguments.addLines (launchArguments.loadFileAsString());
        arguments.removeEmptyStrings();
        juce::String line;
        for (const auto& a : arguments)
            line << (line.isEmpty() ? "" : " ") << (a.containsAnyOf (" \t") ? a.quoted() : a);
        return line;
    }

    // Staff 0's chords after the run as "tick:ticks:pitch".
    static juce::String chords (const juce::var& record)
    {
        juce::StringArray out;
        if (const auto* list = record["score"]["chords"].getArray())
            for (const auto& c : *list)
                if ((int) c["staff"] == 0)
                    for (const auto& n : *c["notes"].getArray())
                        out.add (c["tick"].toString() + ":" + c["ticks"].toString() + ":" + n["pitch"].toString());
        return out.joinIntoString (" ");
    }
};
} // namespace

TEST_F (ZeltranMuseScoreEndToEnd, ThePluginsLaunchOpensTheToolAndFetchAndPasteGoThroughTheMailbox)
{
    qvhosts::MuseScoreStandIn::RunOptions options;
    options.score = qvhosts::smallScore();
    options.timeLimitMs = options.untilStopped;
    options.allowStart = true;
    auto copy = host.start (qml, options);
    const bool serving = qvtest::runUntil ([&] { return launchArguments.existsAsFile() && comm.getChildFile ("plugin-lock.json").loadFileAsString().contains ("leader"); }, 15000);
    if (! serving)
    {
        copy->stop();
        FAIL() << line (copy->wait());
    }

    app->anotherInstanceStarted (launchCommandLine());
    auto* tool = dynamic_cast<zlt::Zeltran*> (app->getKit().getProductMgr()->findProductByCode ("ZLT"));
    ASSERT_NE (tool, nullptr) << launchCommandLine();
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_EQ (tool->getSummonerHostKind(), zlt::HostKind::MuseScore);
    EXPECT_EQ (tool->getMuseScoreCommDir(), comm);
    tool->queryForegroundHost = [] { return zlt::HostKind::None; }; // no program in front on this display

    // The small score's selection: bar 2 of the first staff.
    tool->getGadget()->getMainButton().onClick();
    ASSERT_TRUE (qvtest::runUntil ([&] { return tool->getState().getChipContentVar().isObject() || ! services.presenter->messages().isEmpty(); }, 10000));
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");
    const auto clip = tool->getState().getChipContentVar();
    EXPECT_EQ (line (clip["barList"]), R"([{"barNumber": 2, "externalBarNumber": "2", "meter": "4/4", "length": 1024}])");
    EXPECT_EQ (tool->getGadget()->getClipLed().getStatus(), GadgetLed::on);

    // An import clip of one half note, pasted at the selection.
    tool->applyImportPayload (json (R"({"staffList": [{"relativeStaffIndex": 0, "noteList": [{"relativeTicks": 0, "duration": 512, "pitch": 72}]}], "totalTicks": 512})"));
    tool->getGadget()->getMainButton().onClick();
    ASSERT_EQ (tool->getPendingCommand(), zlt::Zeltran::PendingCommand::paste);
    ASSERT_TRUE (qvtest::runUntil ([&] { return tool->getPendingCommand() == zlt::Zeltran::PendingCommand::none; }, 10000));
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");

    copy->stop();
    const auto record = copy->wait();
    EXPECT_EQ (record["errors"].size(), 0) << line (record);
    EXPECT_TRUE (chords (record).contains ("1920:960:72")) << chords (record);
}
