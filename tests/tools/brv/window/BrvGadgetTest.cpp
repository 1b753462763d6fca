/*
 * Exercises the chord diagram window through its child components: simulated clicks and text edits
 * go in, and results are read back from two states, one holding the fingering and diagram size,
 * the other the library. The fixture gives each test fresh states, a presenter with scripted
 * answers and a new window. Some edits arrive only after messages have run, so those tests wait
 * with runUntil instead of reading at once. Other tests write to a state directly and check that
 * the window follows.
 */
#include "tools/brv/window/BrvGadget.h"

#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using brv::BrvFingering;

struct BrvWindow : ::testing::Test
{
    brv::BrvState state;
    brv::BrvLibraryState library;
    qvtest::ScriptedPresenter presenter;
    // Declared last so that it is destroyed first, while the states and the presenter it was given
    // still exist.
    std::unique_ptr<brv::BrvGadget> gadget;

    BrvWindow()
    {
        gadget = std::make_unique<brv::BrvGadget> (state, library);
        gadget->setPresenter (&presenter);
    }

    // Parses the state's text afresh on each call, so the result is a snapshot. A pointer from
    // findSpot lives only as long as that copy, which must be kept in a variable if the pointer is
    // used later.
    BrvFingering fingering() const { return BrvFingering::fromString (state.getFingeringText()); }

    // Sends only the press, with no release, straight to the component. What is clicked this way
    // has to act in mouseDown.
    static void click (juce::Component& c) { c.mouseDown (qvtest::mouseEventAt (c, { 2.0f, 2.0f })); }

    static void rightClick (juce::Component& c)
    {
        const auto e = qvtest::mouseEventAt (c, { 2.0f, 2.0f });
        // An event's modifiers are fixed at construction, so the event is rebuilt with the same
        // position and times but the right button held.
        const juce::MouseEvent right (e.source, e.position, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), e.pressure, e.orientation,
                                      e.rotation, e.tiltX, e.tiltY, &c, &c, e.eventTime, e.mouseDownPosition, e.mouseDownTime, 1, false);
        c.mouseDown (right);
    }

    // addToLibrary takes no name, so the name is first written into the state's current fingering,
    // whose other contents are kept.
    void addNamed (const juce::String& chordName)
    {
        auto f = fingering();
        f.setChordName (chordName);
        state.setFingeringText (f.toString());
        gadget->addToLibrary();
    }

    juce::StringArray names()
    {
        juce::StringArray out;
        const auto list = library.getOrCreateItemList();
        for (int i = 0; i < list.size(); ++i)
            out.add (list.getItem (i).getStoreName());
        return out;
    }
};
} // namespace

TEST_F (BrvWindow, FrameAndControlsStandWhereTheyBelong)
{
    auto& editor = gadget->getDiagramBuilder();
    EXPECT_EQ (editor.calcWidth(), 210);
    EXPECT_EQ (editor.calcHeight(), 510);
    // Across, 20 + 210 + 20 + 140 takes 390 of the 410: left margin, diagram, gap and the column
    // of controls. Down, the diagram starts at 50 and takes 510 of the 590.
    EXPECT_EQ (gadget->getBodyBounds().getWidth(), 410);
    EXPECT_EQ (gadget->getBodyBounds().getHeight(), 590);

    const auto a = gadget->getBodyClientArea().toNearestInt();
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (a.getX() + 20, a.getY() + 50, 210, 510));
    const int r = editor.getRight() + 20;
    EXPECT_EQ (gadget->getInsertButton().getBounds(), juce::Rectangle<int> (r, editor.getY() + 20, 140, 100));
    EXPECT_EQ (gadget->getSizeWidget().getBounds(), juce::Rectangle<int> (r, gadget->getInsertButton().getBottom() + 20, 140, 30));
    EXPECT_EQ (gadget->getBassNoteButton().getY(), gadget->getSizeWidget().getBottom() + 20);
    EXPECT_EQ (gadget->getAddToLibraryButton().getY(), gadget->getBassNoteButton().getBottom() + 40);
    // The library hangs from the bottom, not from the button above it: 200 high, it ends 10 above
    // the client area's edge.
    EXPECT_EQ (gadget->getLibraryWidget().getBounds(), juce::Rectangle<int> (r, a.getBottom() - 210, 140, 200));

    // The card's own children: marks at y 48, spots centred on their strings
    // between the fret lines (the tenth fret's between 440 and 480).
    EXPECT_EQ (editor.getStringModeComp (4)->getBounds(), juce::Rectangle<int> (48, 48, 25, 25));
    EXPECT_EQ (editor.getStringModeComp (1)->getBounds(), juce::Rectangle<int> (168, 48, 25, 25));
    // Centre x 165 + 15 = 180 is string 1, and centre y 445 + 15 = 460 is midway between the two
    // fret lines.
    EXPECT_EQ (editor.getSpot (1, 10)->getBounds(), juce::Rectangle<int> (165, 445, 30, 30));
    EXPECT_EQ (editor.getChordNameEditor().getBounds(), juce::Rectangle<int> (35, 10, 170, 40));

    int inserts = 0;
    gadget->onInsert = [&] { ++inserts; };
    gadget->getInsertButton().clicked();
    EXPECT_EQ (inserts, 1);
}

TEST_F (BrvWindow, SpotsAndMarksCycleAndWriteTheFingering)
{
    auto& editor = gadget->getDiagramBuilder();
    auto* spot = editor.getSpot (2, 3);
    std::vector<std::optional<int>> seen;
    // Clicks go through fingers 1 to 4, and the fifth leaves a spot without a finger. The sixth,
    // after the loop, takes the spot away.
    for (int i = 0; i < 5; ++i)
    {
        click (*spot);
        const auto now = fingering();
        const auto* s = now.findSpot (2, 3);
        ASSERT_NE (s, nullptr) << "click " << i + 1;
        seen.push_back (s->fingerNumber);
        EXPECT_TRUE (spot->getHasSpot());
    }
    EXPECT_EQ (seen, (std::vector<std::optional<int>> { 1, 2, 3, 4, std::nullopt }));
    click (*spot);
    EXPECT_EQ (fingering().findSpot (2, 3), nullptr);
    EXPECT_FALSE (spot->getHasSpot());

    // A right click only ever removes.
    rightClick (*spot);
    EXPECT_EQ (fingering().findSpot (2, 3), nullptr);
    // Two clicks bring the spot to finger 2, so the right click that follows must remove it rather
    // than move it on to 3.
    click (*spot);
    click (*spot);
    rightClick (*spot);
    EXPECT_EQ (fingering().findSpot (2, 3), nullptr);

    auto* mark = editor.getStringModeComp (3);
    // The mark starts at none, so the third click closes the cycle. State and component are
    // compared at each step, as either could lag behind.
    const std::vector<BrvFingering::StringMode> cycle { BrvFingering::StringMode::Muted, BrvFingering::StringMode::Open, BrvFingering::StringMode::none };
    for (const auto expected : cycle)
    {
        click (*mark);
        EXPECT_EQ (fingering().getStringMode (3), expected);
        EXPECT_EQ (mark->getStringMode(), expected);
    }

    editor.getChordNameEditor().setText ("Gm7", true); // the editor reports its change on the next turn
    EXPECT_TRUE (qvtest::runUntil ([&] { return fingering().getChordName() == "Gm7"; }));
}

TEST_F (BrvWindow, BassNoteFollowsTheStateAndKeepsItsFret)
{
    auto& bassEditor = gadget->getDiagramBuilder().getBassNoteEditor();
    EXPECT_FALSE (bassEditor.isVisible());

    gadget->getBassNoteButton().clicked();
    const auto added = fingering().getBassNote();
    ASSERT_TRUE (added.has_value());
    EXPECT_TRUE (gadget->getBassNoteButton().isPressed());
    EXPECT_TRUE (bassEditor.isVisible());
    // 80 + 40 * fret is the lower line of that fret, and the editor starts 25 above it: for fret 3
    // the line is at 200 and the editor at 175.
    EXPECT_EQ (bassEditor.getY(), 80 + 40 * added->fretNumber - 25);

    bassEditor.setText ("Bb", true);
    ASSERT_TRUE (qvtest::runUntil ([&] { return fingering().getBassNote()->text == "Bb"; }));
    // Editing the text must not move the note to another fret.
    EXPECT_EQ (fingering().getBassNote()->fretNumber, added->fretNumber);

    // The same button is a toggle: with a bass note present it removes it.
    gadget->getBassNoteButton().clicked();
    EXPECT_FALSE (fingering().getBassNote().has_value());
    EXPECT_FALSE (gadget->getBassNoteButton().isPressed());
    EXPECT_FALSE (bassEditor.isVisible());
}

TEST_F (BrvWindow, SizeButtonsWriteAndShowTheSize)
{
    auto& sizes = gadget->getSizeWidget();
    EXPECT_TRUE (sizes.getMid().isPressed()); // absent reads as Mid
    sizes.getBig().clicked();
    EXPECT_EQ (state.getTree()["diagramSize"].toString(), "Big");
    EXPECT_TRUE (sizes.getBig().isPressed());
    EXPECT_FALSE (sizes.getMid().isPressed());
    sizes.getMid().clicked();
    // The middle button writes "Default", not its own name.
    EXPECT_EQ (state.getTree()["diagramSize"].toString(), "Default");
    // "Mid" must be read as the middle size as well, although the button does not write it.
    state.getTree().setProperty ("diagramSize", "Mid", nullptr);
    EXPECT_TRUE (sizes.getMid().isPressed());
    EXPECT_FALSE (sizes.getSmall().isPressed());
}

TEST_F (BrvWindow, LibraryNamesAreMadeUnique)
{
    struct Case
    {
        juce::StringArray taken;
        const char* name;
        const char* expected;
    };
    // A trailing number in brackets is dropped from the wanted name, then one more than the
    // highest number taken is used: with "Am (3)" taken, "Am" becomes "Am (4)" even though "Am" is
    // free, and "Am (2)" beside a plain "Am" becomes "Am (1)". Empty brackets are dropped too,
    // while "(x)" is no number and does not count as a clash.
    const Case cases[] = {
        { {}, "Am", "Am" },
        { { "Am" }, "Am", "Am (1)" },
        { { "Am", "Am (1)" }, "Am", "Am (2)" },
        { { "Am (3)" }, "Am", "Am (4)" },
        { { "Am" }, "Am (2)", "Am (1)" },
        { { "Am" }, "Am ()", "Am (1)" },
        { { "Am (x)" }, "Am", "Am" },
    };
    for (const auto& c : cases)
    {
        auto list = library.getOrCreateItemList();
        // The library is shared by all cases, so each starts by emptying it.
        list.getTree().removeAllChildren (nullptr);
        for (const auto& t : c.taken)
        {
            brv::BrvLibraryState::ItemList::Item item;
            item.setStoreName (t);
            list.getTree().appendChild (item.getTree(), nullptr);
        }
        EXPECT_EQ (gadget->utilsCreateUniqueName (c.name), c.expected) << c.taken.joinIntoString ("|") << " + " << c.name;
    }
}

TEST_F (BrvWindow, AddingRenamingAndAddingAgainCountsOnFromTheHighest)
{
    addNamed ("C");
    addNamed ("C");
    EXPECT_EQ (names(), (juce::StringArray { "C", "C (1)" }));
    // After this rename the next number is 8, not the free 1 or 2.
    library.getOrCreateItemList().getItem (1).setStoreName ("C (7)");
    addNamed ("C");
    EXPECT_EQ (names()[2], "C (8)");

    library.getOrCreateItemList().getTree().removeAllChildren (nullptr);
    // An empty name is numbered like any other, and the space before the bracket stays.
    for (int i = 0; i < 3; ++i)
        addNamed ({});
    EXPECT_EQ (names(), (juce::StringArray { "", " (1)", " (2)" }));
}

TEST_F (BrvWindow, LibraryFiltersByLetterAndFollowsNewItems)
{
    auto& widget = gadget->getLibraryWidget();
    auto& tabs = widget.getTabBar().getTabs();
    // Tab 0 stands for no letter, tab 2 is D and tab 7 is B. The count is asserted because the
    // tabs are indexed below.
    ASSERT_EQ (tabs.size(), 8u);
    EXPECT_TRUE (tabs[0]->selected);
    for (size_t i = 1; i < tabs.size(); ++i)
        EXPECT_FALSE (tabs[i]->hasItems) << tabs[i]->letter;
    EXPECT_TRUE (widget.getItemWidgets().empty());

    addNamed ("C");
    library.setFilterLetter ("C");
    // The filter stands on C, where the new chord would be hidden, so it has to move to D.
    addNamed ("Dm");
    EXPECT_EQ (library.getFilterLetter(), "D");
    ASSERT_EQ (widget.getItemWidgets().size(), 1u);
    EXPECT_EQ (widget.getItemWidgets()[0]->getItem().getStoreName(), "Dm");
    EXPECT_TRUE (tabs[2]->selected && tabs[2]->hasItems);

    // A name with a small first letter selects no letter tab, and the filter falls back to the
    // whole list.
    addNamed ("eb");
    EXPECT_EQ (library.getFilterLetter(), "");
    EXPECT_EQ (widget.getItemWidgets().size(), 3u);

    // A dimmed tab can still be chosen: it shows an empty list.
    tabs[7]->onClick();
    EXPECT_EQ (library.getFilterLetter(), "B");
    EXPECT_TRUE (widget.getItemWidgets().empty());

    // Selecting an item loads its diagram into the state.
    tabs[0]->onClick();
    auto f = fingering();
    f.addOrUpdateSpot (1, 2, 3);
    f.setChordName ("A");
    // The state is emptied so that the chord and spot found after the click can only come from the
    // stored item.
    state.setFingeringText ({});
    brv::BrvLibraryState::ItemList::Item stored;
    stored.setStoreName ("A");
    stored.setFingeringText (f.toString());
    // The item goes straight into the library, not through addToLibrary, and the filter must still
    // follow it.
    library.getOrCreateItemList().addItem (stored);
    // With another filter, the first widget clicked below could be a different chord.
    ASSERT_EQ (library.getFilterLetter(), "A");
    click (*widget.getItemWidgets()[0]);
    EXPECT_EQ (fingering().getChordName(), "A");
    EXPECT_NE (fingering().findSpot (1, 2), nullptr);
}

TEST_F (BrvWindow, RemovalAsksAndOnlyYesRemoves)
{
    addNamed ("G7");
    auto& widget = gadget->getLibraryWidget();
    ASSERT_EQ (widget.getItemWidgets().size(), 1u);

    presenter.answers = { 0, 1 }; // Cancel, then Yes
    widget.getItemWidgets()[0]->getRemoveButton().onClick();
    ASSERT_EQ (presenter.shown.size(), 1u);
    EXPECT_EQ (presenter.shown[0].message, "Remove chord 'G7'?");
    // Messages run before the count is checked, so that the item is not merely surviving because
    // the answer has yet to arrive.
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (library.getOrCreateItemList().size(), 1);

    widget.getItemWidgets()[0]->getRemoveButton().onClick();
    ASSERT_TRUE (qvtest::runUntil ([&] { return library.getOrCreateItemList().size() == 0; }));
    EXPECT_TRUE (widget.getItemWidgets().empty());
}

TEST_F (BrvWindow, RenamingWritesTheNameWithoutUniquenessAndEscapeKeepsIt)
{
    addNamed ("C");
    // The reference is used to the end of the test, so the item's widget must outlive its own
    // renames and not be rebuilt.
    auto& item = *gadget->getLibraryWidget().getItemWidgets()[0];
    item.showEditor();
    EXPECT_TRUE (item.getEditor().isVisible());
    item.getEditor().setText ("C", false);
    // The item is given the name it already has; a uniqueness pass would find "C" taken and make
    // it "C (1)".
    item.submitEditor();
    EXPECT_EQ (item.getItem().getStoreName(), "C");
    item.showEditor();
    item.getEditor().setText ("Cmaj7", false);
    item.getEditor().onEscapeKey();
    EXPECT_EQ (item.getItem().getStoreName(), "C");
    EXPECT_FALSE (item.getEditor().isVisible());
    item.showEditor();
    item.getEditor().setText ("Cmaj7", false);
    item.getEditor().onReturnKey();
    EXPECT_EQ (item.getItem().getStoreName(), "Cmaj7");
}
