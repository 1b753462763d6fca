#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "engine/text/TextUtils.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/model/ClipText.h"
#include "tools/zlt/ui/ZltGadget.h"

#include <functional>
#include <unistd.h>

using zlt::HostKind;
using zlttest::importClipOf;
using zlttest::json;

namespace
{
const char* exportClip = R"({"barList": [{"barNumber": 1, "externalBarNumber": "1", "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": false}]}], "commandList": []}]}]})";

void click (juce::Component& c)
{
    const juce::Point<float> at (60.0f, 60.0f); // inside the main button's disc too
    c.mouseDown (qvtest::mouseEventAt (c, at));
    c.mouseUp (qvtest::mouseEventAt (c, at));
}

// Zeltran with its window, a recording sender and a temporary home.
struct ZeltranWindowFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder files;
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();
    HostKind front = HostKind::None;
    int shutdowns = 0;

    ZeltranWindowFixture()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
        tool->queryForegroundHost = [this] { return front; };
    }

    zlt::ZltGadget& open (Summons summons = Summons::fromSibeliusPlugIn ({}))
    {
        tool->openInterface (std::move (summons));
        EXPECT_NE (tool->getGadget(), nullptr);
        return *tool->getGadget();
    }

    juce::File stateFile() { return tool->getStateDir().getChildFile ("Zeltran.xml"); }
    juce::String property (const juce::Identifier& id) const { return tool->getState().getTree()[id].toString(); }

    // xmllint's verdict on a file, and whether every line ends in CR LF.
    static void expectWellFormedWithCrLf (const juce::File& file)
    {
        ASSERT_TRUE (file.existsAsFile());
        const auto lint = qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() });
        ASSERT_TRUE (lint.started);
        EXPECT_TRUE (lint.succeeded()) << lint.err;
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.contains ("\r\n"));
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    }
};
} // namespace

TEST_F (ZeltranWindowFixture, TheMainButtonFetchesInExportModeAndPastesInImportMode)
{
    auto& gadget = open();
    EXPECT_TRUE (tool->isInterfaceOpen());
    EXPECT_TRUE (tool->getTracker().isRunning());
    click (gadget.getMainButton());
    ASSERT_EQ (sender.getMethods(), juce::StringArray { "fetchMidi" });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::busy);
    sender.replyToLast (json (exportClip));
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::on);
    EXPECT_TRUE (gadget.getChipArea().getExportChip().isVisible());

    click (gadget.getFullScoreButton());
    EXPECT_EQ (sender.getMethods()[1], "fetchFullScoreMidi");
    EXPECT_FALSE (gadget.getChipArea().getExportChip().isVisible()); // a fetch drops the clip first
    sender.replyToLast (json (R"({"success": false, "error": "Select a passage."})"));
    EXPECT_EQ (services.presenter->messages(), juce::StringArray { "Select a passage." });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::off);
    EXPECT_EQ (property (zlt::State::chipContent), "");

    tool->fetchMidi();
    sender.replyToLast (json (exportClip));
    click (gadget.getImportButton());
    click (gadget.getMainButton());
    EXPECT_EQ (sender.getMethods()[3], "pasteMidi");
    EXPECT_TRUE (gadget.getChipArea().getImportChip().isVisible());

    // A fetch from import mode: the switch goes back to export and the lamp
    // stays yellow until the reply (it once went dark with the switch).
    tool->fetchMidi();
    EXPECT_EQ (property (zlt::State::transferMode), "Export");
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::busy);
}

TEST_F (ZeltranWindowFixture, MuseScoreInFrontWithoutAFolderTurnsTheLampOff)
{
    auto& gadget = open();
    front = HostKind::MuseScore;
    tool->getTracker().timerCallback();
    click (gadget.getMainButton());
    EXPECT_EQ (services.presenter->messages(), juce::StringArray { "Run the Zeltran plugin in MuseScore." });
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::off);
    EXPECT_TRUE (sender.getSent().empty());
}

TEST_F (ZeltranWindowFixture, ADroppedFileIsTheImportClipAndIsWatched)
{
    auto& gadget = open();
    const auto file = files / "Tune.MID";
    juce::File (QV_ZLT_FIXTURES).getChildFile ("waltz.mid").copyFileTo (file);
    gadget.getChipArea().filesDropped ({ file.getFullPathName() }, 0, 0);
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    EXPECT_EQ (property (zlt::State::transferMode), "Import");
    EXPECT_TRUE (gadget.getChipArea().getImportChip().isVisible());
    EXPECT_TRUE (gadget.getWatcher().isRunning());
    EXPECT_FALSE (gadget.getFullScoreButton().active);
    EXPECT_EQ (gadget.getClipLed().getStatus(), GadgetLed::on);

    // Saved again by another program: read again through the watcher.
    juce::File (QV_ZLT_FIXTURES).getChildFile ("two-staves.midi").copyFileTo (file);
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (10)));
    gadget.getWatcher().timerCallback();
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    EXPECT_EQ (tool->getState().getChipContentVar()["staffList"].size(), 2);
}

TEST_F (ZeltranWindowFixture, ClosingWritesTheStateFileAndAsksToBeShutDown)
{
    {
        // A file of an older release: its clips fold into one.
        juce::File file = stateFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<ZLT_STATE transferMode="Import" importChipContent="{&quot;staffList&quot;: []}" exportChipContent="{&quot;barList&quot;: [1]}"/>)");
    }
    auto& gadget = open();
    EXPECT_EQ (property (zlt::State::chipContent), R"({"staffList": []})");
    EXPECT_EQ (property (zlt::State::snapSettings), "Sixteenth");
    EXPECT_FALSE (tool->getState().getTree().hasProperty (zlt::State::importChipContent));

    tool->getState().getOrCreateClipLibrary().getOrCreateItemByNumber (2).setChipContentVar (json (exportClip));
    gadget.onClose();
    EXPECT_EQ (shutdowns, 1);
    EXPECT_FALSE (tool->isInterfaceOpen());
    EXPECT_FALSE (tool->getTracker().isRunning());
    expectWellFormedWithCrLf (stateFile());
    const auto stored = juce::ValueTree::fromXml (stateFile().loadFileAsString());
    EXPECT_TRUE (stored.getChildWithName ("CLIP_LIBRARY").getChildWithName ("ITEMLIST").isValid());
    EXPECT_TRUE (qvtest::runPostedMessages()); // the closed window goes once its handler has returned
}


// The clip was kept in "Zeltran.xml": an import of 100,000 notes wrote a
// state file of 37 MB, which the next opening put aside as unreadable (its
// bound is 16 MiB), and the clip, the library and the options were gone.
// Each clip is kept in a file of its own now, and read back.
TEST_F (ZeltranWindowFixture, EachClipIsKeptInAFileOfItsOwnAndReadBack)
{
    open();
    const auto big = importClipOf (100000); // past the state file's bound on its own
    tool->applyImportPayload (big);
    tool->getState().getOrCreateClipLibrary().getOrCreateItemByNumber (2).setChipContentVar (json (exportClip));
    tool->getState().getTree().setProperty (zlt::State::includeAutomation, false, nullptr);
    const auto clipText = property (zlt::State::chipContent);
    ASSERT_GT (clipText.getNumBytesAsUTF8(), (size_t) text::maxStateFileBytes.value);
    tool->closeGadget();

    const auto folder = stateFile().getParentDirectory();
    ASSERT_TRUE (stateFile().existsAsFile());
    EXPECT_LT (stateFile().getSize(), 4096);
    EXPECT_FALSE (stateFile().loadFileAsString().contains ("staffList"));
    EXPECT_EQ (folder.getChildFile ("clip.json").getSize(), (juce::int64) clipText.getNumBytesAsUTF8());
    EXPECT_TRUE (folder.getChildFile ("Library/item-0.json").existsAsFile());

    // The next opening finds them all.
    tool = std::make_unique<LiveTool<zlt::Zeltran>>();
    tool->adopt ({ .actionSender = &sender, .services = services.services() });
    open();
    EXPECT_EQ (property (zlt::State::chipContent), clipText);
    EXPECT_EQ (property (zlt::State::includeAutomation), "0");
    EXPECT_EQ (tool->getState().getOrCreateClipLibrary().findItemByNumber (2)->getChipContentVar()["barList"].size(), 1);
    EXPECT_FALSE (tool->getState().getTree().hasProperty (zlt::State::chipFile));
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");

    // A clip taken away leaves no file behind at the next write.
    tool->getGadget()->clearMidiClip();
    tool->closeGadget();
    EXPECT_FALSE (folder.getChildFile ("clip.json").exists());
}

// A clip's file that its reader refuses (past its bound, or no JSON) is put
// aside and reported; the state, the other clips and the options stay.
TEST_F (ZeltranWindowFixture, AClipFileThatCannotBeReadIsPutAsideAndTheRestStays)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> plant;
        const char* named;
    };
    const Case cases[] = {
        { "past its bound", [] (const juce::File& f) { ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), zlt::maxClipFileBytes.value + 1), 0); }, "maxClipFileBytes" },
        { "no JSON", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("{\"staffList\": [")); }, "clip.json" },
    };
    const auto folder = tool->getStateDir();
    const auto state = stateFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.getChildFile ("Library").createDirectory());
        ASSERT_TRUE (state.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<ZLT_STATE chipFile="clip.json" includeAutomation="0"><CLIP_LIBRARY><ITEMLIST><CLIP_LIBRARY_ITEM number="3" chipFile="item-0.json"/></ITEMLIST></CLIP_LIBRARY></ZLT_STATE>)"));
        ASSERT_TRUE (folder.getChildFile ("Library/item-0.json").replaceWithText (exportClip));
        ASSERT_TRUE (folder.getChildFile ("clip.json").replaceWithText (""));
        c.plant (folder.getChildFile ("clip.json"));
        services.presenter->shown.clear();

        tool = std::make_unique<LiveTool<zlt::Zeltran>>();
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        open();
        EXPECT_EQ (property (zlt::State::chipContent), "");
        EXPECT_EQ (property (zlt::State::includeAutomation), "0");
        EXPECT_EQ (tool->getState().getOrCreateClipLibrary().findItemByNumber (3)->getChipContentVar()["barList"].size(), 1);
        ASSERT_EQ (services.presenter->messages().size(), 1);
        EXPECT_TRUE (services.presenter->messages()[0].contains (c.named)) << services.presenter->messages()[0];
        EXPECT_FALSE (folder.getChildFile ("clip.json").exists());
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "clip.json.unreadable-*").size(), 1);
        tool.reset();
    }
}

// A clip that could not be kept is refused when it is taken, by the limit's
// name, and the clip before it stays.
TEST (ZeltranClipText, AClipPastItsFilesBoundIsRefusedByName)
{
    const auto clip = importClipOf (10);
    const auto stored = zlt::clipTextWithin (clip);
    ASSERT_TRUE (stored.ok());
    const auto bytes = (juce::int64) stored->getNumBytesAsUTF8();
    EXPECT_TRUE (zlt::clipTextWithin (clip, { "maxClipFileBytes", bytes }).ok());
    EXPECT_EQ (zlt::clipTextWithin (clip, { "maxClipFileBytes", bytes - 1 }).errorText(),
               "would be " + juce::String (bytes) + " bytes, larger than " + juce::String (bytes - 1) + " bytes (limit maxClipFileBytes)");

    // The largest clip the tool takes, the most notes a MIDI import may hold
    // with the widest numbers a note may have, is kept within the bound: the
    // stored text grows by the same bytes for each note.
    const auto storedBytes = [] (int notes)
    {
        juce::Array<juce::var> list;
        for (int i = 0; i < notes; ++i)
            list.add (json (R"({"relativeTicks": -2147483648, "pitch": 127, "duration": -2147483648, "velocity": 127,
                              "relativeBarIndex": -2147483648, "positionInBar": -2147483648, "voice": 4})"));
        const auto widest = json (R"({"staffList": [{"relativeStaffIndex": -2147483648}], "totalTicks": -2147483648})");
        widest["staffList"][0].getDynamicObject()->setProperty ("noteList", list);
        return (juce::int64) zlt::clipToText (widest).getNumBytesAsUTF8();
    };
    const auto perNote = storedBytes (2) - storedBytes (1);
    const auto largest = storedBytes (1) + perNote * (zlt::MidiReadLimits::maxNotes.value - 1);
    EXPECT_LE (largest, zlt::maxClipFileBytes.value) << largest << " bytes";
}

// The largest clip of notes the tool takes is kept within what it may hold
// of clips (maxClipMemory), text and values together, and a clip past that
// bound is refused by its name before its text is made.
TEST (ZeltranClipText, TheLargestClipOfNotesFitsTheBudgetOfMemoryAlone)
{
    const auto costOf = [] (int notes)
    {
        const auto clip = importClipOf (notes);
        return zlt::clipMemoryOf (text::jsonTextBytes (clip, false, 15), text::outsideJsonMemoryOf (clip).most);
    };
    // Each note adds the same, but for the list's block, which grows by half
    // at a time and holds its old block and its new one as it grows.
    const auto perNote = costOf (2) - costOf (1);
    const auto notes = (juce::int64) zlt::MidiReadLimits::maxNotes.value;
    const auto largest = costOf (1) + perNote * (notes - 1) + (juce::int64) sizeof (juce::var) * (2 * notes + 16);
    EXPECT_LE (largest, zlt::maxClipMemory.value) << largest << " bytes";

    const auto small = importClipOf (10);
    EXPECT_TRUE (zlt::mayKeep (small).ok());
    const auto cost = costOf (10);
    EXPECT_TRUE (zlt::mayKeep (small, zlt::maxClipFileBytes, { "maxClipMemory", cost }).ok());
    EXPECT_EQ (zlt::mayKeep (small, zlt::maxClipFileBytes, { "maxClipMemory", cost - 1 }).errorText(),
               "would hold " + juce::String (cost) + " bytes of memory, more than " + juce::String (cost - 1) + " bytes (limit maxClipMemory)");
}

TEST_F (ZeltranWindowFixture, TheStateFileIsWrittenWhenTheKitQuitsWithTheWindowOpen)
{
    open();
    tool->getState().getTree().setProperty (zlt::State::includeAutomation, false, nullptr);
    const auto file = stateFile();
    EXPECT_FALSE (file.existsAsFile());
    tool.reset();
    expectWellFormedWithCrLf (file);
    EXPECT_TRUE (file.loadFileAsString().contains (R"(includeAutomation="0")"));
}

TEST_F (ZeltranWindowFixture, ASummonsWhileOpenReplacesTheWindow)
{
    auto* first = &open();
    auto* second = &open (*Summons::fromLauncher ("musescore", {}));
    EXPECT_NE (first, second);
    EXPECT_EQ (tool->getSummonerHostKind(), HostKind::MuseScore);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_TRUE (tool->isInterfaceOpen());
}
