/*
 * Presses Quellan's widgets through their own handlers and checks what follows in the state tree,
 * the files on disk, the alerts and the recorded actions. The fixture hands the tool a sender, a
 * process runner and host checks that the tests control, and counts its shutdown requests. A test
 * calls open() first, since the widgets are reached through the gadget, and the gadget is gone
 * once the window closes. Presses act at once, but drawers slide and dialogs are deleted later, so
 * those checks run the message loop before they look.
 */
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/qln/Quellan.h"
#include "tools/qln/window/QlnGadget.h"

#include <gtest/gtest.h>

namespace
{
// Quellan with its window, a recording sender and a scripted runner.
struct QlnWindowFixture : ::testing::Test
{
    // Declared before the tool, which holds its address after adopt. Members are destroyed in
    // reverse order, so the tool goes first.
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    // Shared, so the fixture can still read the recorded calls after the services have been given
    // the runner.
    std::shared_ptr<qvtest::ScriptedRunner> runner = std::make_shared<qvtest::ScriptedRunner>();
    std::unique_ptr<qln::Quellan> tool = std::make_unique<LiveTool<qln::Quellan>>();
    // The host check below reads this on each call, so a test can make Sibelius quit midway by
    // clearing it.
    bool hostAlive = true;
    int shutdowns = 0;

    QlnWindowFixture()
    {
        // Starting the desktop's editor counts as a success with exit code 0.
        runner->answer ("xdg-open", qvtest::ScriptedRunner::exitCode (0));
        services.processes = runner;
        services.hosts.sibeliusRuns = [this] { return hostAlive; };
        services.hosts.museScoreRuns = [] { return false; };
        tool->adopt ({ .actionSender = &sender, .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
    }

    qln::QlnGadget& open()
    {
        tool->openInterface ({});
        // EXPECT rather than ASSERT: gtest's ASSERT macros return nothing, which a function with a
        // return value can't do.
        EXPECT_NE (tool->getGadget(), nullptr);
        EXPECT_TRUE (tool->isInterfaceOpen()); // its open window keeps the kit running beside MuseScore
        return *tool->getGadget();
    }

    juce::StringArray alerts() const
    {
        // Messages keep the order in which they were shown, so alerts()[0] is the oldest.
        juce::StringArray texts;
        for (const auto& box : services.presenter->shown)
            texts.add (box.message);
        return texts;
    }

    static juce::MouseEvent press (juce::Component& c, juce::ModifierKeys mods = {})
    {
        auto& source = *juce::Desktop::getInstance().getMouseSource (0);
        const juce::Point<float> at (5.0f, 5.0f);
        // One click without a drag: the press position and the current position are equal, and the
        // component is both target and originator. Tests pass the event straight to mouseDown, so
        // no hit test takes place and the handler has finished when the call returns.
        return { source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
    }

    // One character for each hole, from hole 0: 1 is covered, 0 is open and H is half covered.
    juce::String fingering() const { return tool->getState().getTree()[qln::ids::fingering].toString(); }
};
} // namespace

TEST_F (QlnWindowFixture, HolesBuildTheFingeringAndFollowTheFluteType)
{
    auto& builder = open().getBuilderContainer().getBuilder();
    ASSERT_EQ (builder.getHoleCount(), 6);
    auto& first = builder.getHole (0);
    // A plain press toggles the hole: 000000 becomes 100000, and the same press again opens it.
    first.mouseDown (press (first));
    EXPECT_EQ (fingering(), "100000");
    EXPECT_EQ (first.getPosition(), qln::QlnHolePosition::covered);
    first.mouseDown (press (first));
    EXPECT_EQ (fingering(), "000000");
    // With Shift the hole is set to half rather than toggled, so repeating it changes nothing.
    builder.getHole (1).mouseDown (press (builder.getHole (1), juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (fingering(), "0H0000");
    builder.getHole (1).mouseDown (press (builder.getHole (1), juce::ModifierKeys::shiftModifier)); // already half
    EXPECT_EQ (fingering(), "0H0000");

    // Five holes keep the sixth character in the text, also after a click.
    tool->getState().getTree().setProperty (qln::ids::fingering, "000001", nullptr);
    auto& types = tool->getGadget()->getFluteTypeWidget();
    // The builder reference stays in use after the type changes, but its holes are fetched again
    // by index because their number drops from six to five.
    types.getFiveHole().mouseDown (press (types.getFiveHole()));
    EXPECT_EQ (tool->getState().getTree()[qln::ids::fluteType].toString(), "FiveHole");
    EXPECT_TRUE (types.getFiveHole().isPressed());
    EXPECT_FALSE (types.getSixHole().isPressed());
    ASSERT_EQ (builder.getHoleCount(), 5);
    // The second and third holes of the five-hole layout lie 36 apart, from 63 to 99.
    EXPECT_EQ (builder.getHole (1).getY(), 63);
    EXPECT_EQ (builder.getHole (2).getY(), 99);
    // Hole 4 is the fifth character: 000001 becomes 000011, and the last 1, which has no hole on
    // screen now, is left alone.
    builder.getHole (4).mouseDown (press (builder.getHole (4)));
    EXPECT_EQ (fingering(), "000011");

    tool->getGadget()->getBuilderContainer().getInsertButton().mouseDown (press (tool->getGadget()->getBuilderContainer().getInsertButton()));
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "insertDiagram" }));
    // All six characters are sent even for five holes; the flute type travels as its own argument.
    EXPECT_EQ (sender.getSent()[0].arg["fingering"].toString(), "000011");
    EXPECT_EQ (sender.getSent()[0].arg["fluteType"].toString(), "FiveHole");
}

TEST_F (QlnWindowFixture, OneDrawerIsOpenAtATime)
{
    auto& window = open();
    window.getPresetsButton().mouseDown (press (window.getPresetsButton()));
    EXPECT_TRUE (window.isDrawerOpen());
    EXPECT_EQ (window.getDrawerContent(), &window.getPresets());
    // The drawer counts as open straight after the press, but its content shows only once messages
    // have run, hence the wait.
    ASSERT_TRUE (qvtest::runUntil ([&] { return window.getPresets().isShowing(); }, 2000));
    // The button that opened the drawer also closes it.
    window.getPresetsButton().mouseDown (press (window.getPresetsButton()));
    EXPECT_TRUE (qvtest::runUntil ([&] { return ! window.isDrawerOpen(); }, 2000));

    ASSERT_TRUE (qvtest::runPastSystemTimers (300)); // past the slide and its finish
    window.toggleTransposeDrawer();
    EXPECT_EQ (window.getDrawerContent(), &window.getTransposeDrawer());
    ASSERT_TRUE (qvtest::runPastSystemTimers (300));
    window.getPlusButton().mouseDown (press (window.getPlusButton()));
    // The transpose drawer slides in first; then the extras drawer comes out.
    ASSERT_TRUE (qvtest::runUntil ([&] { return window.getDrawerContent() == &window.getExtras() && window.isDrawerOpen(); }, 3000));

    auto& select = window.getExtras().getSelectButton();
    select.mouseDown (press (select));
    // The Auto button belongs to the window itself and works while the extras drawer is out. Both
    // actions reach one recorder, which keeps their order.
    window.getAutoButton().mouseDown (press (window.getAutoButton()));
    EXPECT_EQ (sender.getMethods(), juce::StringArray ({ "selectDiagrams", "autoInsert" }));
}

TEST_F (QlnWindowFixture, TheKeyFieldCommitsWhatWasTyped)
{
    auto& transpose = open().getTransposeDrawer();
    auto& key = transpose.getKeyEditor();
    EXPECT_EQ (key.getShownKey(), "F#4"); // a key without an octave is in octave 4
    // The cases run in turn on one field, so each starts from the key before it. The empty text
    // follows A3 yet gives F#4: it falls back to the default and doesn't keep the old key. Letters
    // are raised to capitals, spaces trimmed and a missing octave filled in as 4, while the b of a
    // flat stays small. The last case leaves E5, which the Escape check below relies on.
    const std::pair<const char*, const char*> cases[] = {
        { "a3", "A3" }, { "", "F#4" }, { "g", "G4" }, { "f#3", "F#3" }, { "Bb3", "Bb3" }, { "  e5 ", "E5" },
    };
    for (const auto& [typed, stored] : cases)
    {
        key.showEditor();
        key.getTextEditor().setText (typed);
        key.fixAndCommit();
        EXPECT_EQ (tool->getState().getTransposeFluteKey(), stored) << typed;
        EXPECT_FALSE (key.isEditing());
    }

    // Escape keeps the stored key; Transpose counts a key still being typed.
    key.showEditor();
    key.getTextEditor().setText ("d4");
    key.cancelEditing();
    EXPECT_EQ (tool->getState().getTransposeFluteKey(), "E5");
    key.showEditor();
    key.getTextEditor().setText ("g4");
    // The editor is still open with g4 in it. Pressing Transpose commits that text first, so the
    // action carries G4 and not the stored E5.
    transpose.getTransposeButton().mouseDown (press (transpose.getTransposeButton()));
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "transpose" }));
    EXPECT_EQ (sender.getSent()[0].arg["fluteKey"].toString(), "G4");
    // Direction and staff were not touched before this, so these are the values the tool starts
    // with.
    EXPECT_EQ (sender.getSent()[0].arg["direction"].toString(), "NakaiTab");
    EXPECT_TRUE (transpose.getNakaiTab().isPressed());
    EXPECT_TRUE (transpose.getSameStaff().isPressed());

    // Each press writes its choice to the state tree and releases the other button of its pair.
    transpose.getNewStaff().mouseDown (press (transpose.getNewStaff()));
    transpose.getConcert().mouseDown (press (transpose.getConcert()));
    EXPECT_TRUE ((bool) tool->getState().getTree()[qln::ids::transposeIntoNewPart]);
    EXPECT_EQ (tool->getState().getTree()[qln::ids::transposeDirection].toString(), "Concert");
    EXPECT_TRUE (transpose.getConcert().isPressed());
    EXPECT_FALSE (transpose.getNakaiTab().isPressed());
}

TEST_F (QlnWindowFixture, PresetsAreMadeOnceNamedLegallyAndEditedInTheDesktopsEditor)
{
    auto& presets = open().getPresets();
    EXPECT_TRUE (presets.getFactoryButton().isPressed());
    EXPECT_FALSE (presets.getCreateButton().active);
    // The Custom button stores the mode as "User", and only in that mode can a preset be created.
    presets.getCustomButton().mouseDown (press (presets.getCustomButton()));
    EXPECT_EQ (tool->getPreferences().getTree()[qln::ids::presetMode].toString(), "User");
    EXPECT_TRUE (presets.getCreateButton().active);

    presets.createNewPreset ("user-preset-1");
    // The caller gives a bare name; the Presets folder and the double extension are added by the
    // tool.
    const auto file = tool->getPreferencesDir().getChildFile ("Presets/user-preset-1.qln-preset.txt");
    ASSERT_TRUE (file.existsAsFile());
    const auto written = file.loadFileAsString();
    EXPECT_TRUE (written.startsWith ("//"));
    EXPECT_TRUE (written.contains ("\r\n"));
    EXPECT_EQ (tool->getPreferences().getUserPresetFile().value_or (""), file.getFullPathName());
    // The label drops only the last extension, so .qln-preset stays visible.
    EXPECT_EQ (presets.getCurrentLabel().getShownName(), "user-preset-1.qln-preset");
    // Creating a preset also opens it in the editor, once, with the full path as the sole
    // argument.
    ASSERT_EQ (runner->callsOf ("xdg-open").size(), 1u);
    EXPECT_EQ (runner->callsOf ("xdg-open")[0].joinIntoString ("|"), "xdg-open|" + file.getFullPathName());

    // Replaced with a short text so that a second creation under the same name would show if it
    // overwrote the file.
    file.replaceWithText ("mine");
    presets.createNewPreset ("user-preset-1");
    EXPECT_EQ (file.loadFileAsString(), "mine");
    // A parent path, a subfolder, an empty name and a leading dot are all refused. With the
    // duplicate name before them that makes five alerts, so the next one has index 5.
    for (const char* name : { "../escape", "a/b", "", ".hidden" })
        presets.createNewPreset (name);
    EXPECT_EQ (alerts().size(), 5);
    EXPECT_EQ (alerts()[0], "File already exists. Please choose another name.");
    EXPECT_FALSE (tool->getPreferencesDir().getChildFile ("escape.qln-preset.txt").exists());

    // The preset the user picked, then lost.
    juce::File next = home.getHome().getChildFile ("gone.txt");
    // Captures next by reference, so assigning it later changes what the chooser answers. The
    // checks inside run whenever the dialog is asked for.
    services.chooser->answer = [&] (const FileChoice& choice)
    {
        EXPECT_EQ (choice.title, "Select preset file folder...");
        EXPECT_EQ (choice.what, ChooseWhat::fileToOpen);
        EXPECT_EQ (choice.start, file.getParentDirectory().getFullPathName());
        EXPECT_EQ (choice.pattern, "*.txt");
        return next.getFullPathName();
    };
    presets.getLoadButton().onClick();
    EXPECT_EQ (tool->getPreferences().getUserPresetFile().value_or (""), file.getFullPathName()) << "no file there: nothing changes";
    next = file;
    presets.loadPreset();
    EXPECT_EQ (tool->getPreferences().getUserPresetFile().value_or (""), file.getFullPathName());
    file.deleteFile();
    presets.editPreset();
    EXPECT_EQ (alerts().getReference (5), "Could not find the file on disk. Please create a new one or load it again.");
}

TEST_F (QlnWindowFixture, TheNewPresetDialogIsTheToolsOneAtATimeAndGoesWithTheWindow)
{
    auto& presets = open().getPresets();
    presets.showDialogNew();
    // A SafePointer turns null when its component is deleted, which lets the test tell a hidden
    // dialog from a destroyed one.
    juce::Component::SafePointer<qln::PresetManagerDialogNew> first (tool->getNewPresetDialog());
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isOnDesktop());
    presets.showDialogNew();
    auto* second = tool->getNewPresetDialog();
    // The first dialog is still alive here, only off the desktop, so the new one can't have taken
    // over its address. It's deleted when the posted messages run.
    ASSERT_NE (second, first.getComponent()) << "a second dialog replaces the first";
    EXPECT_FALSE (first->isOnDesktop());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (first, nullptr);

    // Create from inside the dialog's own button: the preset is written and
    // the dialog goes once the button's handler has returned.
    juce::Component::SafePointer<qln::PresetManagerDialogNew> created (second);
    // The tool lets go of the dialog at once, but deletion waits for the message loop, because
    // this call comes from a handler the dialog owns.
    second->getContent().onCreate ("from-the-dialog");
    EXPECT_EQ (tool->getNewPresetDialog(), nullptr);
    EXPECT_TRUE (tool->getPreferencesDir().getChildFile ("Presets/from-the-dialog.qln-preset.txt").existsAsFile());
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (created, nullptr);

    // A dialog left open closes with the tool's window.
    presets.showDialogNew();
    juce::Component::SafePointer<qln::PresetManagerDialogNew> left (tool->getNewPresetDialog());
    tool->getGadget()->onClose();
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (left, nullptr);
}

TEST_F (QlnWindowFixture, ClosingWritesBothFilesAndEndsTheTool)
{
    open();
    tool->getState().setFluteType ({ qln::QlnFluteType::FiveHole });
    tool->getGadget()->onClose();
    EXPECT_EQ (tool->getGadget(), nullptr);
    EXPECT_EQ (shutdowns, 1);
    EXPECT_FALSE (tool->isCheckingHostPresence());
    const auto state = juce::parseXML (tool->getStateDir().getChildFile ("Quellan.xml"));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("fluteType"), "FiveHole");
    EXPECT_TRUE (tool->getPreferencesDir().getChildFile ("preferences.xml").existsAsFile());

    // A tool never opened writes nothing.
    tool->getStateDir().getChildFile ("Quellan.xml").deleteFile();
    // Shares the services and so the same home. The state file was deleted just before, so any
    // write by this second tool would bring it back.
    LiveTool<qln::Quellan> unopened;
    unopened.adopt ({ .services = services.services() });
    unopened.closeGadget();
    EXPECT_FALSE (tool->getStateDir().getChildFile ("Quellan.xml").exists());
}

TEST_F (QlnWindowFixture, TheToolEndsAboutASecondAfterSibeliusQuits)
{
    auto clock = std::make_shared<qvtest::ManualClock>();
    services.timers = clock;
    // Adopted again because the constructor had already handed over the services, before the
    // manual clock was among them.
    tool->adopt ({ .actionSender = &sender, .services = services.services(), .requestShutdown = [this] { ++shutdowns; } });
    open();
    EXPECT_TRUE (tool->isCheckingHostPresence());
    EXPECT_TRUE (tool->getTracker().isRunning());
    clock->advance (1200); // looked once, at 1 s
    EXPECT_NE (tool->getGadget(), nullptr);
    hostAlive = false;
    // 1200 + 799 is 1999 ms, just short of the second look, so the tool hasn't noticed yet that
    // the host is gone.
    clock->advance (799);
    EXPECT_EQ (shutdowns, 0);
    clock->advance (1); // the look at 2 s
    EXPECT_EQ (shutdowns, 1);
    EXPECT_EQ (tool->getGadget(), nullptr);
    EXPECT_FALSE (tool->getTracker().isRunning());
}
