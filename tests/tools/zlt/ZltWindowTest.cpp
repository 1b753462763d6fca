/*
 * Drives Zeltran's window through mouse events, file drops and property changes, without a user.
 * GadgetFixture builds a ZltGadget on a fresh zlt::State and gives it a function that writes the
 * drag file into a temporary folder. Results are read on both sides, in the state tree and in the
 * widgets, because a click writes to the state and a property set from outside must show in the
 * window. Timers are either called by hand or, where a slide has to finish, waited for with a time
 * limit.
 */
#include "tests/support/FakeToolFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/ui/Constants.h"
#include "tools/zlt/ui/ZltGadget.h"
#include "tools/zlt/midi/MidiFileWriter.h"

using zlttest::json;

namespace
{
// An export clip: a barList with two 4/4 bars of 1024 ticks, and one note of 512 ticks, half a
// bar, in bar 1. Bar 2 has no notes, which leaves the right end of its preview empty.
const char* twoBarClip = R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}, {"barNumber": 2, "meter": "4/4", "length": 1024}],
    "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 512, "voice": 1, "noteList": [{"pitch": 60, "tied": false}]}], "commandList": []}]}]})";
// An import clip has no barList; its notes lie directly in the staff with their ticks counted from
// the start of the clip. The single note of 256 ticks fills totalTicks.
const char* importClip = R"({"staffList": [{"relativeStaffIndex": 0, "noteList": [{"relativeTicks": 0, "duration": 256, "pitch": 64}]}], "totalTicks": 256})";

// at is where the pointer is now, downAt where the button went down; the drag tests set them apart
// to give a distance.
juce::MouseEvent mouse (juce::Component& c, juce::Point<float> at, juce::Point<float> downAt = {})
{
    return qvtest::mouseEventAt (c, at, downAt);
}

// The handlers are called directly, so the component need not be on screen or on top. Press and
// release share one point, which makes this a click and not a drag.
void click (juce::Component& c)
{
    c.mouseDown (mouse (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    c.mouseUp (mouse (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
}

// Zeltran's window on a fresh state, with a folder for its drag file.
struct GadgetFixture : ::testing::Test
{
    qvtest::TempFolder dragFolder;
    qvtest::TempFolder files;
    zlt::State state;
    qvtest::FakeToolFiles port;
    // Declared last and so destroyed first, while the state, the port and the drag folder it was
    // given still exist.
    std::unique_ptr<zlt::ZltGadget> gadget;

    GadgetFixture()
    {
        // The default goes in before the window is built, so the snap combo starts on "64", the
        // entry for "Sixteenth".
        state.ensureSnapSettingsDefault();
        gadget = std::make_unique<zlt::ZltGadget> (state, port, [this] (const juce::var& clip) { return writeDragFile (clip); });
    }

    // What the tool answers the window's request for its drag file with.
    lang::Outcome<juce::String> writeDragFile (const juce::var& clip) const
    {
        // A failure of the writer is passed on as a failure of the type the window expects, not
        // turned into an empty path.
        const auto made = zlt::writeMidiFileFromScoreData (dragFolder / zlt::ChipContainerWidget::dragFileName, clip);
        return made.ok() ? lang::Outcome<juce::String> (made->getFullPathName()) : made.failedAs<juce::String>();
    }

    juce::String mode() const { return state.getTree()[zlt::State::transferMode].toString(); }
    zlt::ChipContainerWidget& chips() { return gadget->getChipArea(); }

    // Every name gets the same music, so the drop tests differ by file name alone. The copies lie
    // outside dragFolder and are never the window's own drag file.
    juce::File midiFile (const juce::String& name) const
    {
        const auto file = files / name;
        juce::File (QV_ZLT_FIXTURES).getChildFile ("waltz.mid").copyFileTo (file);
        return file;
    }

    // The state and the window are told separately, the state first; the tests with an import clip
    // keep the same order with setImportClip().
    void showExportClip()
    {
        state.setChipContentVar (json (twoBarClip));
        gadget->setExportClip (json (twoBarClip));
    }
};
} // namespace

TEST_F (GadgetFixture, TheLayoutCentresTheSwitchAndTheChipArea)
{
    const auto body = gadget->getBodyBounds();
    const auto client = gadget->getBodyClientArea();
    const auto head = gadget->getHeadClientArea();
    EXPECT_EQ (gadget->getWidth(), 210);
    EXPECT_EQ (gadget->getHeight(), 306);

    EXPECT_EQ (gadget->getMainButton().getBounds(), body.translated (40, 65));
    const auto& exportButton = gadget->getExportButton();
    const auto& importButton = gadget->getImportButton();
    EXPECT_EQ (exportButton.getRight(), importButton.getX());
    EXPECT_EQ (exportButton.getY(), (int) client.getY() + 26);
    // The left margin of the pair equals its right margin, with a pixel allowed for rounding. As
    // the two buttons touch, this centres the switch.
    EXPECT_NEAR (exportButton.getX() - client.getX(), client.getRight() - importButton.getRight(), 1.0f);
    EXPECT_EQ (gadget->getFullScoreButton().getX(), juce::roundToInt (client.getX()));
    EXPECT_EQ (gadget->getOptionsButton().getRight(), juce::roundToInt (client.getRight()));
    EXPECT_EQ (gadget->getOptionsButton().getBottom(), juce::roundToInt (client.getBottom()));

    const auto chipArea = chips().getBounds();
    EXPECT_EQ (chipArea.getWidth(), 120);
    EXPECT_EQ (chipArea.getHeight(), 60);
    EXPECT_NEAR (chipArea.getCentreX(), head.getCentreX(), 1.0f);
    EXPECT_NEAR (chipArea.getCentreY(), head.getCentreY(), 1.0f);
    const auto& lamp = gadget->getClipLed();
    // The lamp is 20 wide and sits in the middle of the gap left of the chip area, then 9 further
    // right: an area at x 45 would give (45 - 20) / 2 = 12 in whole numbers, plus 9 = 21. Going 20
    // down centres it in the height of 60.
    EXPECT_EQ (lamp.getBounds(), juce::Rectangle<int> ((chipArea.getX() - 20) / 2 + 9, chipArea.getY() + 20, 20, 20));
    EXPECT_EQ (gadget->getPlusButton().getBounds(), juce::Rectangle<int> (lamp.getX() + 2, lamp.getBottom() + 2, 15, 15));
    // This leaves a margin of 14 on each side: 14 + 92 + 14 = 120 and 14 + 32 + 14 = 60.
    EXPECT_EQ (chips().getExportChip().getBounds(), juce::Rectangle<int> (14, 14, 92, 32));
    EXPECT_TRUE (gadget->hasLogo());
}

// One existing file with a MIDI extension is enough for interest, even behind a text file. A
// folder named like a MIDI file, a missing file and a relative path do not count.
TEST_F (GadgetFixture, TheDropFilterTakesMidiFilesOfAnyCaseAndRefusesItsOwnDragFile)
{
    const auto upper = midiFile ("UPPER.MID");
    const auto midi = midiFile ("b.midi");
    const auto text = files / "notes.txt";
    text.replaceWithText ("text");
    const auto folder = files / "folder.mid";
    folder.createDirectory();

    const struct
    {
        juce::StringArray paths;
        bool interested;
    } cases[] = {
        { { upper.getFullPathName() }, true },
        { { text.getFullPathName(), midi.getFullPathName() }, true },
        { { folder.getFullPathName() }, false },
        { { text.getFullPathName() }, false },
        { { (files / "missing.mid").getFullPathName() }, false },
        { { "relative.mid" }, false },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chips().isInterestedInFileDrag (c.paths), c.interested) << c.paths.joinIntoString (" ");

    juce::StringArray dropped;
    gadget->onMidiFilesDropped = [&] (juce::StringArray f) { dropped = f; };
    // Only the two MIDI files are passed on, in the order in which they were dropped.
    chips().filesDropped ({ text.getFullPathName(), upper.getFullPathName(), folder.getFullPathName(), midi.getFullPathName() }, 0, 0);
    EXPECT_EQ (dropped, (juce::StringArray { upper.getFullPathName(), midi.getFullPathName() }));

    // The export clip's own drag file, dropped back: refused, and with other files nothing at all.
    showExportClip();
    // The own file is recognised only once it has been written, so it is made here before its path
    // is asked for.
    ASSERT_TRUE (chips().ensureExportMidiFile());
    const juce::File own (chips().getMidiPath());
    EXPECT_EQ (own, dragFolder / "NUV_Zeltran_clip.mid");
    // While hovering, the order matters: the own file in front refuses the list, another MIDI file
    // in front accepts it. The drop goes by the whole list, so the pair accepted on the next line
    // still reaches no callback.
    EXPECT_FALSE (chips().isInterestedInFileDrag ({ own.getFullPathName(), midi.getFullPathName() }));
    EXPECT_TRUE (chips().isInterestedInFileDrag ({ midi.getFullPathName(), own.getFullPathName() }));
    // Two names are left from the earlier drop; clearing them makes an empty list mean that the
    // callback was not called.
    dropped.clear();
    chips().filesDropped ({ midi.getFullPathName(), own.getFullPathName() }, 0, 0);
    EXPECT_TRUE (dropped.isEmpty());
}

TEST_F (GadgetFixture, TheExportChipDragsOneFileOncePerPress)
{
    juce::StringArray dragged;
    // Replacing the function keeps the system's drag from starting and records each path that
    // would have been dragged.
    chips().getExportChip().startExternalDrag = [&] (const juce::String& path) { dragged.add (path); };
    auto& chip = chips().getExportChip();

    // No clip yet: no file, no drag.
    chip.mouseDown (mouse (chip, { 2, 2 }, { 2, 2 }));
    chip.mouseDrag (mouse (chip, { 30, 2 }, { 2, 2 }));
    EXPECT_TRUE (dragged.isEmpty());

    showExportClip();
    chip.mouseDown (mouse (chip, { 2, 2 }, { 2, 2 }));
    // From 2, 2 to 8, 5 is 6 across and 3 down, about 6.7 px. The next move, to 12, 2, is 10 px
    // and starts the drag; the one after it belongs to the same press and starts no second one.
    chip.mouseDrag (mouse (chip, { 8, 5 }, { 2, 2 })); // under 8 px
    EXPECT_TRUE (dragged.isEmpty());
    chip.mouseDrag (mouse (chip, { 12, 2 }, { 2, 2 }));
    chip.mouseDrag (mouse (chip, { 40, 2 }, { 2, 2 }));
    EXPECT_EQ (dragged, juce::StringArray { (dragFolder / "NUV_Zeltran_clip.mid").getFullPathName() });
    // The header chunk of a MIDI file alone takes 14 bytes, so a larger file holds track data as
    // well.
    EXPECT_GT ((dragFolder / "NUV_Zeltran_clip.mid").getSize(), 14);
    chip.mouseUp (mouse (chip, { 40, 2 }, { 2, 2 }));
    // A new press arms the drag again, hence the second path.
    chip.mouseDown (mouse (chip, { 2, 2 }, { 2, 2 }));
    chip.mouseDrag (mouse (chip, { 40, 2 }, { 2, 2 }));
    EXPECT_EQ (dragged.size(), 2);

    // An import clip writes no drag file.
    (dragFolder / "NUV_Zeltran_clip.mid").deleteFile();
    // The export clip's file was deleted just above, so finding none below shows that nothing was
    // written.
    state.setChipContentVar (json (importClip));
    gadget->setImportClip (json (importClip));
    EXPECT_FALSE (chips().ensureExportMidiFile());
    EXPECT_FALSE ((dragFolder / "NUV_Zeltran_clip.mid").exists());
}

// There is a single clip, shown in the chip of the current mode. The switch changes the mode in
// the state, the visible chip and the colour of the preview, but does not touch the lamp's link to
// the clip.
TEST_F (GadgetFixture, TheSwitchMovesTheClipBetweenTheChipsAndTheLampFollowsTheClip)
{
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::off);
    EXPECT_TRUE (gadget->getExportButton().isPressed());
    showExportClip();
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::on);
    EXPECT_TRUE (chips().getExportChip().isVisible());
    EXPECT_TRUE (chips().hasClipPreviewImage());
    EXPECT_EQ (chips().getClipPreviewImage().getWidth(), 92);
    // Column 91 is the last of 92 and row 16 the middle of 32. No note is drawn there, so the
    // pixel shows the bare fill and tells which direction the preview was painted for.
    EXPECT_EQ (chips().getClipPreviewImage().getPixelAt (91, 16), zlt::Constants::kExportChipFill);

    click (gadget->getImportButton());
    EXPECT_EQ (mode(), "Import");
    EXPECT_TRUE (chips().getImportChip().isVisible());
    EXPECT_FALSE (chips().getExportChip().isVisible());
    EXPECT_EQ (chips().getClipPreviewImage().getPixelAt (91, 16), zlt::Constants::kImportChipFill);
    EXPECT_FALSE (gadget->getFullScoreButton().active);
    EXPECT_TRUE (gadget->getImportButton().isPressed());
    EXPECT_FALSE (gadget->getExportButton().isPressed());

    click (gadget->getExportButton());
    click (gadget->getExportButton()); // a latching button stays lit
    EXPECT_EQ (mode(), "Export");
    EXPECT_TRUE (gadget->getExportButton().isPressed());
    EXPECT_TRUE (gadget->getFullScoreButton().active);

    gadget->setClipStatusLed (GadgetLed::busy);
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::busy);
    // Clearing resets the lamp even from busy, hides the chip, drops the preview and leaves an
    // empty text in the state, just as storing a void clip does.
    gadget->clearMidiClip();
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::off);
    EXPECT_EQ (state.getTree()[zlt::State::chipContent].toString(), "");
    EXPECT_FALSE (chips().getExportChip().isVisible());
    EXPECT_FALSE (chips().hasClipPreviewImage());
}

TEST_F (GadgetFixture, TheChipSlidesInAndSettles)
{
    showExportClip();
    EXPECT_TRUE (chips().isAnimating());
    EXPECT_TRUE (chips().getExportChip().getTransform().isIdentity()); // it starts in place, then jumps down right
    // One tick by hand shows the jump without waiting for the timer; the rest of the slide then
    // runs on the timer itself.
    chips().timerCallback();
    EXPECT_GT (chips().getExportChip().getTransform().getTranslationX(), 10.0f);
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! chips().isAnimating(); }, 3000));
    EXPECT_EQ (chips().getAnimationProgress(), 1.0f);
    EXPECT_TRUE (chips().getExportChip().getTransform().isIdentity());

    showExportClip();
    // Clearing in mid-slide ends the animation at progress 0, whereas a slide that has settled
    // ends at 1.
    chips().clearClip();
    EXPECT_FALSE (chips().isAnimating());
    EXPECT_EQ (chips().getAnimationProgress(), 0.0f);
}

TEST_F (GadgetFixture, AnEmptyWellIsDarkAndAsksForMidiOnlyInImportMode)
{
    const auto paintWell = [this] { return qvtest::paintToImage (chips()); };
    // Counts bright pixels in the place of the chip, one pixel in from its edges: x 15 to 104 and
    // y 15 to 44, 2700 pixels in all. A green value above 120 separates the lettering from the
    // dark inset.
    const auto countGreen = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 15; y < 45; ++y)
            for (int x = 15; x < 105; ++x)
                n += image.getPixelAt (x, y).getGreen() > 120 ? 1 : 0;
        return n;
    };
    // The point 11, 30 used below lies left of the chip's place, which begins at x 14, so it shows
    // the fill of the container and not the inset.
    const auto exportWell = paintWell();
    EXPECT_EQ (exportWell.getPixelAt (11, 30), zlt::Constants::kColorExportChipContainerFill);
    EXPECT_EQ (countGreen (exportWell), 0);

    click (gadget->getImportButton());
    const auto importWell = paintWell();
    EXPECT_EQ (importWell.getPixelAt (11, 30), zlt::Constants::kChipContainerImportFill);
    EXPECT_GT (countGreen (importWell), 20); // "DROP MIDI HERE" on the dark inset
    // A point of the inset beside the lettering stays dark, so the count above comes from the text
    // and not from a lighter background.
    EXPECT_LT (importWell.getPixelAt (20, 30).getGreen(), 120);
}

TEST_F (GadgetFixture, TheImportFileIsWatchedOnlyInImportModeWhileItExists)
{
    const auto file = midiFile ("watched.mid");
    state.getTree().setProperty (zlt::State::importFileToWatch, file.getFullPathName(), nullptr);
    // Setting the property does not start the watcher in export mode even after a sync; the switch
    // to import below starts it without a further call.
    gadget->syncImportFileWatcher();
    EXPECT_FALSE (gadget->getWatcher().isRunning()); // export mode
    click (gadget->getImportButton());
    EXPECT_TRUE (gadget->getWatcher().isRunning());

    int changes = 0;
    gadget->onImportFileChanged = [&] { ++changes; };
    gadget->getWatcher().timerCallback();
    EXPECT_EQ (changes, 0); // the baseline was taken at the start
    // The copy was made before now, so a time five seconds ahead is sure to differ from the
    // baseline.
    ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5)));
    gadget->getWatcher().timerCallback();
    EXPECT_EQ (changes, 1);

    // Applying an export clip from the library leaves import mode, which stops the watcher, and it
    // also forgets the path, so a later switch to import has no old file to watch.
    gadget->applyLibraryChip (json (twoBarClip), { zlt::TransferMode::Export });
    EXPECT_FALSE (gadget->getWatcher().isRunning());
    EXPECT_EQ (state.getTree()[zlt::State::importFileToWatch].toString(), "");
}

//==============================================================================
TEST_F (GadgetFixture, OneDrawerIsOutAtATime)
{
    gadget->setVisible (true);
    gadget->addToDesktop (0);
    click (gadget->getOptionsButton());
    EXPECT_TRUE (gadget->isDrawerOpen());
    EXPECT_EQ (gadget->getDrawerContent(), &gadget->getOptionsDrawer());
    ASSERT_TRUE (qvtest::runPastSystemTimers (300)); // past the slide and its finish

    // The options drawer is still out at this click. The wait checks the content as well, because
    // isDrawerOpen() alone could be true for the drawer that is about to close.
    click (gadget->getPlusButton());
    ASSERT_TRUE (qvtest::runUntil ([this] { return gadget->isDrawerOpen() && gadget->getDrawerContent() == &gadget->getClipLibraryDrawer(); }, 3000));
    ASSERT_TRUE (qvtest::runPastSystemTimers (300));
    // A click on the button of the drawer that is out closes it again.
    click (gadget->getPlusButton());
    EXPECT_TRUE (qvtest::runUntil ([this] { return ! gadget->isDrawerOpen(); }, 3000));
    gadget->removeFromDesktop();
}

TEST_F (GadgetFixture, LibrarySlotsStoreTheCurrentClipAndLoadItBack)
{
    auto& library = gadget->getClipLibraryDrawer().getLibrary();
    // getChildWithName() creates nothing, so this shows that building the window made the library.
    // The getOrCreate call on the next line could not show it.
    EXPECT_TRUE (state.getTree().getChildWithName (zlt::ClipLibrary::CLIP_LIBRARY).isValid()); // made on building
    EXPECT_FALSE (state.getOrCreateClipLibrary().findItemList().has_value());

    auto& three = library.getSlot (3);
    three.setBounds (0, 0, 170, 35);
    click (three.getStoreButton()); // no clip: nothing
    EXPECT_FALSE (state.getOrCreateClipLibrary().findItemList().has_value());

    showExportClip();
    click (three.getStoreButton());
    // item refers to the node in the tree and is kept for the rest of the test. That it later
    // reads "Import" shows that the second store wrote into the same node instead of adding one.
    auto item = state.getOrCreateClipLibrary().findItemByNumber (3);
    ASSERT_TRUE (item.has_value());
    EXPECT_EQ (item->getTree()[zlt::ClipLibraryItem::transferMode].toString(), "Export");
    EXPECT_TRUE (three.getChip().hasPreview());
    EXPECT_EQ (three.getChip().getMode(), zlt::TransferMode::Export);

    // Storing an import clip replaces the clip and its direction.
    state.setChipContentVar (json (importClip));
    // setImportClip() also leaves the window in import mode, so the slot stored next is marked
    // Import.
    gadget->setImportClip (json (importClip));
    click (three.getStoreButton());
    EXPECT_EQ (item->getTree()[zlt::ClipLibraryItem::transferMode].toString(), "Import");
    EXPECT_EQ (three.getChip().getMode(), zlt::TransferMode::Import);
    EXPECT_EQ (state.getOrCreateClipLibrary().findItemList()->getNumChildren(), 1);

    // A text that does not parse shows an empty slot; loading it does nothing.
    item->getTree().setProperty (zlt::ClipLibraryItem::chipContent, "{broken", nullptr);
    // The slot follows its item in the tree: the preview is gone as soon as the text is replaced,
    // without a store or a repaint.
    EXPECT_FALSE (three.getChip().hasPreview());
    click (three.getLoadButton());
    click (library.getSlot (5).getLoadButton()); // an empty slot
    EXPECT_EQ (mode(), "Import");

    // Loading an export clip makes it current in export mode.
    item->setChipContentVar (json (twoBarClip));
    // The window is still in import mode here, so the load has to change the mode along with the
    // clip.
    item->getTree().setProperty (zlt::ClipLibraryItem::transferMode, "Export", nullptr);
    click (three.getLoadButton());
    EXPECT_EQ (mode(), "Export");
    // Only twoBarClip has a second bar, so this tells the loaded clip from the import clip that
    // was current before.
    EXPECT_EQ ((int) state.getChipContentVar()["barList"][1]["barNumber"], 2);
    EXPECT_TRUE (chips().getExportChip().isVisible());
    EXPECT_EQ (gadget->getClipLed().getStatus(), GadgetLed::on);

    // A second gadget on the same state shows the stored slot at once.
    zlt::ZltGadget again (state, port, [this] (const juce::var& clip) { return writeDragFile (clip); });
    auto& slot = again.getClipLibraryDrawer().getLibrary().getSlot (3);
    slot.setBounds (0, 0, 170, 35);
    EXPECT_TRUE (slot.getChip().hasPreview());
}

TEST_F (GadgetFixture, TheOptionsFollowAndWriteTheState)
{
    auto& options = gadget->getOptionsDrawer();
    EXPECT_TRUE (options.getAutomationButton().isPressed()); // absent reads as true
    // As the absent setting counts as true, the first click must store false and not merely create
    // the property as true.
    click (options.getAutomationButton());
    EXPECT_TRUE (state.getTree().hasProperty (zlt::State::includeAutomation));
    EXPECT_FALSE ((bool) state.getTree()[zlt::State::includeAutomation]);
    EXPECT_FALSE (options.getAutomationButton().isPressed());
    click (options.getAutomationButton());
    EXPECT_TRUE ((bool) state.getTree()[zlt::State::includeAutomation]);
    // Set behind the button's back: the drawer has to follow the tree, not only its own clicks.
    state.getTree().setProperty (zlt::State::includeAutomation, false, nullptr);
    EXPECT_FALSE (options.getAutomationButton().isPressed());

    auto& combo = options.getSnapSettingsWidget().getCombo();
    EXPECT_EQ (combo.getSelectedId(), "64");
    // The ids are note lengths in ticks, with 1024 for a whole note: 128 is an eighth and 64 a
    // sixteenth.
    combo.setSelectedId ("128"); // the user picks "1/8"
    EXPECT_EQ (state.getTree()[zlt::State::snapSettings].toString(), "Eighth");
    // The combo can show only "off", yet the text keeps the value after the colon. Following the
    // state must therefore not write the selection back, or "Quarter" would be lost.
    state.getTree().setProperty (zlt::State::snapSettings, "off:Quarter", nullptr);
    EXPECT_EQ (combo.getSelectedId(), "off");
    EXPECT_EQ (state.getTree()[zlt::State::snapSettings].toString(), "off:Quarter");
    combo.setSelectedId ("1024");
    EXPECT_EQ (state.getTree()[zlt::State::snapSettings].toString(), "Whole");
}

// Building the drawer rewrites the stored text only to remove a tuplet, as "Eighth@3:2" becomes
// "Eighth". A sixty-fourth is 1024 / 64 = 16 ticks, for which the combo has no entry: it selects
// nothing, and the stored text stays.
TEST (ZltOptionsDrawer, BuildingItDropsATupletAndKeepsWhatNoEntryShows)
{
    const struct
    {
        const char* stored;
        const char* after;
        const char* selected;
    } cases[] = {
        { "Eighth@3:2", "Eighth", "128" },
        { "off:Quarter", "off:Quarter", "off" },
        { "SixtyFourth", "SixtyFourth", "" }, // "16" has no entry
        { "Half", "Half", "512" },
    };
    for (const auto& c : cases)
    {
        zlt::State state;
        // The text has to be in the tree before the drawer is constructed, since the construction
        // is what is being checked.
        state.getTree().setProperty (zlt::State::snapSettings, c.stored, nullptr);
        zlt::OptionsDrawer drawer (state);
        EXPECT_EQ (state.getTree()[zlt::State::snapSettings].toString(), c.after) << c.stored;
        EXPECT_EQ (drawer.getSnapSettingsWidget().getCombo().getSelectedId(), c.selected) << c.stored;
        EXPECT_EQ (drawer.getSnapSettingsWidget().getSettings().value.tuplet, zlt::QuantizeValue::Tuplet {}) << c.stored;
    }
}
