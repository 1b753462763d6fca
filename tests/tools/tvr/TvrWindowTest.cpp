// Tovrin's window over a real catalogue: the two lists, pending moves,
// search, select-all boxes, row painting, "Reveal" and the dialogs.

#include "tests/engine/install/InstallTestSupport.h"
#include "tests/tools/tvr/TvrTestSupport.h"
#include "tests/tools/tvr/TvrWindowSupport.h"
#include "tools/tvr/Tovrin.h"
#include "tools/tvr/cache/PloguePluginCatalogMgr.h"
#include "tools/tvr/window/TvrDialog.h"
#include "tools/tvr/window/TvrGadget.h"

using tvr::PluginListWidget;
using tvr::TvrGadget;

namespace
{
// Alpha (loaded) and Beta (failed) available, Gamma blacklisted, and an AU
// synth without a bundle.
struct Window : tvrtest::EngineFolder
{
    // The window is declared last and so destroyed first, while the state and the catalogue it was
    // built over are still alive.
    tvr::PloguePluginCatalogMgr catalogue { paths };
    tvr::State state;
    std::unique_ptr<TvrGadget> gadget;

    // The cache files must be written before refresh() reads them, and the window comes after it
    // so that its lists start filled. C's line is repeated in the filter file, which is what puts
    // Gamma on the blacklisted side. Tests build their own Window, so no move or search carries
    // over from one to the next.
    Window()
    {
        put (file ("vstfilelist_x64.cache"), "/v/A.vst:3:4\n/v/B.vst:5:6\n/v/C.vst:7:8\n");
        put (file ("vst_x64.cache"), "/v/A.vst;;Alpha;Acme;1\n/v/B.vst;;Beta;Bee;0\n/v/C.vst;;Gamma;Gee;1\n");
        put (file ("vst_filter_x64.cache"), "/v/C.vst:7:8\n");
        // The tests find this AU by the key "11;22;33": the third, fourth and first fields of the
        // line, joined in that order.
        put (file ("au_x64.cache"), "33;1;11;22;a;b;c;d;Acme;Synth;z\n");
        catalogue.refresh();
        gadget = std::make_unique<TvrGadget> (state, &catalogue);
    }

    // Reads the rows a list shows at this moment, in their shown order, so a search changes the
    // answer. Static, so that a test can use it on the lists of a second window.
    static juce::StringArray keys (const PluginListWidget& list)
    {
        juce::StringArray out;
        for (const auto& p : list.getRows())
            out.add (p.key);
        return out;
    }

    juce::StringArray available() const { return keys (gadget->getAvailableList()); }
    juce::StringArray blacklisted() const { return keys (gadget->getBlacklistedList()); }

    // Clicks add up: checking several rows one after another leaves them all selected. A click
    // that fails marks the test as failed and names the key, but the test goes on.
    static void check (PluginListWidget& list, const juce::String& key)
    {
        EXPECT_TRUE (tvrtest::clickRow (list, key)) << key;
    }
};

// Expected keys for a whole comparison: order and count must match, not only the members.
juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray out;
    for (const auto* s : items)
        out.add (s);
    return out;
}
} // namespace

TEST (TvrWindow, LaysTheBodyOutAsTheTableSays)
{
    Window w;
    auto& g = *w.gadget;
    const auto area = g.getBodyClientArea();
    // The client area is in floating point while component bounds are whole pixels, so it is
    // rounded once here and the table below stays in integers.
    const int X = juce::roundToInt (area.getX()), Y = juce::roundToInt (area.getY());
    const int W = juce::roundToInt (area.getWidth()), H = juce::roundToInt (area.getHeight());
    // C is the width of each list: 10 px margins left and right, and a 40 px button column with 10
    // px on both sides, take 80 px. M is the space above and below the two move buttons, which
    // stand 88 px tall with their gap, centred beside a list of height H - 167. With H at 505 the
    // list is 338 px tall and (338 - 88) / 2 leaves 125, the same as (505 - 255) / 2.
    const int C = (W - 80) / 2, M = (H - 255) / 2;
    EXPECT_EQ (g.getBodyBounds().getWidth(), 775);
    EXPECT_EQ (g.getBodyBounds().getHeight(), 560);

    struct Case
    {
        const char* what;
        juce::Component& c;
        juce::Rectangle<int> expected;
    };
    // Both select-all boxes sit 9 px in from the left edge of their list and end 9 px above it: 98
    // + 12 is 110, and the lists start at 119. Apply ends 10 px from the right edge, and Cancel
    // ends 8 px before Apply starts.
    const Case cases[] = {
        { "search box", g.getSearchBox(), { X + 10, Y + 56, 200, 28 } },
        { "available select-all", g.getAvailableSelectAll(), { X + 19, Y + 98, 12, 12 } },
        { "available list", g.getAvailableList(), { X + 10, Y + 119, C, H - 167 } },
        { "to blacklist", g.getToBlacklistButton(), { X + C + 20, Y + M + 119, 40, 40 } },
        { "to available", g.getToAvailableButton(), { X + C + 20, Y + M + 167, 40, 40 } },
        { "blacklisted select-all", g.getBlacklistedSelectAll(), { X + C + 79, Y + 98, 12, 12 } },
        { "blacklisted list", g.getBlacklistedList(), { X + C + 70, Y + 119, C, H - 167 } },
        { "engine folder", g.getEngineFolderButton(), { X + 10, Y + H - 35, 150, 22 } },
        { "apply", g.getApplyButton(), { X + W - 140, Y + H - 38, 130, 28 } },
        { "cancel", g.getCancelButton(), { X + W - 288, Y + H - 38, 140, 28 } },
    };
    // A wrong rectangle is reported under the name of its control and the loop goes on, so one run
    // shows every control that moved.
    for (const auto& c : cases)
        EXPECT_EQ (c.c.getBounds(), c.expected) << c.what;

    // The status line fits between the bottom buttons without touching them.
    const auto status = g.getStatusLine().getBounds();
    EXPECT_GT (status.getX(), g.getEngineFolderButton().getRight());
    EXPECT_LT (status.getRight(), g.getCancelButton().getX());
    EXPECT_GT (status.getWidth(), 200);
}

// Follows three plug-ins across the lists and back. The window keeps two sets, one to blacklist
// and one to restore, and a plug-in moved there and back changes from the first to the second
// instead of dropping out of both.
TEST (TvrWindow, SortsPluginsAndMovesThemPendingBothWays)
{
    Window w;
    auto& g = *w.gadget;
    EXPECT_EQ (w.available(), list ({ "/v/A.vst", "/v/B.vst", "11;22;33" }));
    EXPECT_EQ (w.blacklisted(), list ({ "/v/C.vst" }));
    EXPECT_FALSE (g.hasPendingChanges());

    // The AU is checked before Alpha on purpose: the pending paths below still come out with Alpha
    // first, so their order does not follow the clicks.
    w.check (g.getAvailableList(), "11;22;33");
    w.check (g.getAvailableList(), "/v/A.vst");
    g.getToBlacklistButton().onClick();
    EXPECT_EQ (w.available(), list ({ "/v/B.vst" }));
    // Arriving rows take their sorted place among those already there, so Alpha lands before Gamma
    // and the AU after it.
    EXPECT_EQ (w.blacklisted(), list ({ "/v/A.vst", "/v/C.vst", "11;22;33" }));
    EXPECT_EQ (g.getPendingBlacklistPaths(), list ({ "/v/A.vst", "11;22;33" }));
    EXPECT_TRUE (g.getBlacklistedList().isPending ("/v/A.vst"));
    // Gamma was blacklisted in the catalogue from the start, so it has not moved and gets no dot.
    EXPECT_FALSE (g.getBlacklistedList().isPending ("/v/C.vst"));
    // Moved rows arrive unchecked, otherwise pressing the opposite button would send them straight
    // back.
    EXPECT_TRUE (g.getBlacklistedList().getSelectedPaths().isEmpty());

    // Back again: it leaves the blacklist set for the restore set, still a
    // pending change, but shows no dot where it started.
    w.check (g.getBlacklistedList(), "/v/A.vst");
    w.check (g.getBlacklistedList(), "/v/C.vst");
    g.getToAvailableButton().onClick();
    EXPECT_EQ (w.available(), list ({ "/v/A.vst", "/v/B.vst", "/v/C.vst" }));
    EXPECT_EQ (g.getPendingBlacklistPaths(), list ({ "11;22;33" }));
    // Alpha and Gamma are both in the restore set, though only Gamma was blacklisted in the
    // catalogue. The dot follows the catalogue's side and not this set, which is why the next two
    // checks differ.
    EXPECT_EQ (g.getPendingRestorePaths(), list ({ "/v/A.vst", "/v/C.vst" }));
    EXPECT_FALSE (g.getAvailableList().isPending ("/v/A.vst"));
    EXPECT_TRUE (g.getAvailableList().isPending ("/v/C.vst"));
    EXPECT_TRUE (g.hasPendingChanges());

    // A new catalogue drops every pending move.
    g.setCatalog (&w.catalogue);
    // Handing over the very same catalogue is enough to drop the moves. They lived in the window
    // and were not applied, so Gamma is blacklisted again as the catalogue has it.
    EXPECT_FALSE (g.hasPendingChanges());
    EXPECT_EQ (w.blacklisted(), list ({ "/v/C.vst" }));
}

// The search is a view over the rows: it changes what the lists and their titles show, but neither
// the pending sets nor the side a row is on.
TEST (TvrWindow, SearchHidesRowsButKeepsTheirMovesAndTitlesCountShownRows)
{
    Window w;
    auto& g = *w.gadget;
    EXPECT_EQ (g.getAvailableTitle(), "AVAILABLE (3)");
    EXPECT_EQ (g.getBlacklistedTitle(), "BLACKLISTED / DON'T SCAN (1)");

    w.check (g.getAvailableList(), "/v/B.vst");
    g.transferToBlacklist();
    // Spaces around the text and its case are ignored, and the vendor is searched too: Alpha and
    // the synth match through "Acme". Beta, now pending on the other side, is from Bee and so is
    // hidden there, which leaves that list with no rows.
    tvrtest::search (g.getSearchBox(), "  ACME ");
    EXPECT_EQ (w.available(), list ({ "/v/A.vst", "11;22;33" }));
    EXPECT_TRUE (w.blacklisted().isEmpty());
    EXPECT_EQ (g.getAvailableTitle(), "AVAILABLE (2)");
    EXPECT_EQ (g.getBlacklistedTitle(), "BLACKLISTED / DON'T SCAN (0)");
    // The state keeps the text as typed, spaces and capitals included; trimming is for the
    // matching alone.
    EXPECT_EQ (w.state.getSearch(), "  ACME ");

    tvrtest::search (g.getSearchBox(), "");
    // Beta comes back on the side it was moved to, with its dot, so hiding the row did not cancel
    // the move.
    EXPECT_EQ (w.blacklisted(), list ({ "/v/B.vst", "/v/C.vst" }));
    EXPECT_TRUE (g.getBlacklistedList().isPending ("/v/B.vst"));
    EXPECT_EQ (g.getPendingBlacklistPaths(), list ({ "/v/B.vst" }));

    // A new window over the same state starts from the stored search.
    w.state.setSearch ("gee");
    TvrGadget again (w.state, &w.catalogue);
    EXPECT_EQ (again.getSearchBox().getText(), "gee");
    // "gee" is Gamma's vendor and matches nothing else, which leaves the available list of the
    // second window empty.
    EXPECT_EQ (Window::keys (again.getBlacklistedList()), list ({ "/v/C.vst" }));
    EXPECT_TRUE (Window::keys (again.getAvailableList()).isEmpty());
}

// The box and its list drive each other: a click on the box selects or clears the rows, and row
// clicks set the box to unchecked, mixed or checked for none, some or all of them.
TEST (TvrWindow, SelectAllBoxesFollowTheirListsBothWays)
{
    Window w;
    auto& g = *w.gadget;
    auto& box = g.getAvailableSelectAll();
    auto& rows = g.getAvailableList();
    EXPECT_EQ (box.getState(), ui::CheckBox::unchecked);

    w.check (rows, "/v/B.vst");
    EXPECT_EQ (box.getState(), ui::CheckBox::mixed);
    box.simulateClick(); // mixed asks for checked
    EXPECT_EQ (box.getState(), ui::CheckBox::checked);
    EXPECT_EQ (rows.getSelectedPaths(), list ({ "/v/A.vst", "/v/B.vst", "11;22;33" }));
    box.simulateClick();
    EXPECT_EQ (box.getState(), ui::CheckBox::unchecked);
    EXPECT_TRUE (rows.getSelectedPaths().isEmpty());

    // Now the other way round: three of three rows checked one by one bring the box to checked
    // without a click on it.
    w.check (rows, "/v/A.vst");
    w.check (rows, "/v/B.vst");
    w.check (rows, "11;22;33");
    EXPECT_EQ (box.getState(), ui::CheckBox::checked);

    // With no rows the box shows unchecked and stays so, and the list says
    // it is empty.
    tvrtest::search (g.getSearchBox(), "nothing matches this");
    EXPECT_EQ (box.getState(), ui::CheckBox::unchecked);
    box.simulateClick();
    EXPECT_EQ (box.getState(), ui::CheckBox::unchecked);
    // The list is given a size of its own and painted into a cleared image, so that the test needs
    // no window on screen.
    rows.setSize (300, 200);
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    juce::Graphics gr (image);
    rows.paintEntireComponent (gr, false);
    // The empty text is drawn in the middle, in the light text colour.
    bool lightPixel = false;
    // Scans one line across the middle and stops at the first light pixel. Where the letters fall
    // depends on the font, so no single pixel can be named.
    for (int x = 60; x < 240 && ! lightPixel; ++x)
        lightPixel = image.getPixelAt (x, 100).getBrightness() > 0.3f;
    EXPECT_TRUE (lightPixel);
}

TEST (TvrWindow, ARowDropsTheLoadPillThatDoesNotFitAndShowsThePendingDot)
{
    Window w;
    auto& rows = w.gadget->getAvailableList();
    // The row is found by its key, because the painting call takes a row number and that depends
    // on the sorting.
    const int row = Window::keys (rows).indexOf ("/v/A.vst"); // a loaded VST
    std::set<juce::String> pending { "/v/A.vst" };
    // The same rows are set again with a pending set made by hand, so the dot shows without moving
    // Alpha to the other list.
    rows.setRows (rows.getRows(), pending);

    // Each picture starts fully transparent, so a pixel the row does not paint cannot equal one of
    // the opaque colours looked for below.
    const auto paintRow = [&] (int width)
    {
        juce::Image image (juce::Image::ARGB, width, 44, true);
        juce::Graphics g (image);
        rows.paintListBoxItem (row, g, width, 44, false);
        return image;
    };
    const juce::Colour vstPill (0xff7a1f2b), loadedPill (0xff3f7a52), dot (0xffe8c468);
    // Looks along line y from x0 up to but not including x1. The colour must match exactly, so
    // blended edge pixels do not count and the range has to cross the flat part of a pill.
    const auto hasColour = [] (const juce::Image& image, int x0, int x1, int y, juce::Colour c)
    {
        for (int x = x0; x < x1; ++x)
            if (image.getPixelAt (x, y) == c)
                return true;
        return false;
    };

    const auto wide = paintRow (400);
    EXPECT_EQ (wide.getPixelAt (33, 13), dot);
    EXPECT_TRUE (hasColour (wide, 30, 80, 30, vstPill));
    EXPECT_TRUE (hasColour (wide, 60, 160, 30, loadedPill));

    // Room for the VST pill only: LOADED is dropped, VST stays.
    const auto narrow = paintRow (66 + 30 + 40);
    EXPECT_TRUE (hasColour (narrow, 30, 70, 30, vstPill));
    // Searched over the full 136 px, so a LOADED pill that was moved elsewhere on this line,
    // rather than dropped, would be found too.
    EXPECT_FALSE (hasColour (narrow, 0, narrow.getWidth(), 30, loadedPill));
}

// Puts one row component through paths that can and cannot be revealed, then checks what its
// button hands on and how the list reuses such components.
TEST (TvrWindow, RevealIsGreyedWithoutAnExistingAbsolutePath)
{
    Window w;
    auto& rows = w.gadget->getAvailableList();
    // A file the fixture wrote itself, so it is absolute and exists on any machine.
    const auto existing = w.file ("vst_x64.cache").getFullPathName();

    juce::String revealed;
    rows.canReveal = &tvr::Tovrin::canReveal; // the tool's answer
    rows.onReveal = [&] (const juce::String& path)
    { revealed = path; };
    PluginListWidget::RevealRowComponent reveal (rows);
    reveal.setSize (300, 44);

    struct Case
    {
        juce::String path;
        bool active;
    };
    // The existing path comes last because the component keeps the path it was given last, and the
    // click after the loop must reveal that one.
    const Case cases[] = {
        { "", false }, // an AU without a bundle
        { "/v/Gone.vst", false }, // a VST whose file has gone
        { "relative/Thing.vst", false }, // not absolute
        { existing, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        reveal.setPath (c.path);
        EXPECT_EQ (reveal.getButton().active, c.active);
    }
    // In a row of 300 by 44 the button ends 8 px from the right edge (242 + 50 = 292) and is
    // centred in height: (44 - 22) / 2 is 11.
    EXPECT_EQ (reveal.getButton().getBounds(), juce::Rectangle<int> (242, 11, 50, 22));
    reveal.getButton().onClick();
    EXPECT_EQ (revealed, existing);

    // Rows reuse their component and get none past the end.
    auto* component = rows.refreshComponentForRow (0, false, nullptr);
    // The calls below pass this component on, so the test must stop here if there is none.
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (rows.refreshComponentForRow (1, false, component), component);
    // By JUCE's rule for this call, a list that returns no component has to delete the one it was
    // handed. The pointer must not be used after this line.
    EXPECT_EQ (rows.refreshComponentForRow (99, false, component), nullptr);
}

TEST (TvrWindow, DialogsCarryTheirTextsAndLayout)
{
    tvr::ConfirmExitDialog confirm;
    tvr::RequestCloseSibeliusDialog sibelius;
    for (auto* d : std::initializer_list<tvr::TvrDialog*> { &confirm, &sibelius })
        d->setContentComponentSize (480, 200);

    EXPECT_EQ (confirm.getName(), "Confirm Exit");
    EXPECT_EQ (confirm.getSecondLabel().getText(), "Discard pending blacklist/restore changes and exit?");
    EXPECT_EQ (confirm.getRightButton().text, "Exit");
    EXPECT_EQ (sibelius.getName(), "Close Sibelius");
    EXPECT_EQ (sibelius.getFirstLabel().getText(), "Sibelius Is running.");
    EXPECT_EQ (sibelius.getRightButton().text, "Try Again");

    // All of these follow from the 480 by 200 content and a 16 px margin: the labels are 480 - 32
    // = 448 wide, the buttons end at 144 + 40 = 184, and the right one ends at 354 + 110 = 464.
    EXPECT_EQ (confirm.getFirstLabel().getBounds(), juce::Rectangle<int> (16, 16, 448, 28));
    EXPECT_EQ (confirm.getSecondLabel().getBounds(), juce::Rectangle<int> (16, 52, 448, 48));
    EXPECT_EQ (confirm.getLeftButton().getBounds(), juce::Rectangle<int> (16, 144, 110, 40));
    EXPECT_EQ (confirm.getRightButton().getBounds(), juce::Rectangle<int> (354, 144, 110, 40));

    int cancels = 0, exits = 0, tries = 0;
    confirm.onCancel = [&]
    { ++cancels; };
    confirm.onExit = [&]
    { ++exits; };
    sibelius.onTryAgain = [&]
    { ++tries; };
    confirm.getLeftButton().onClick();
    // Closing the dialog by its title bar counts as Cancel, hence two cancels below and a single
    // exit. Pending changes are thus not discarded by closing the question.
    confirm.closeButtonPressed();
    confirm.getRightButton().onClick();
    sibelius.getRightButton().onClick();
    EXPECT_EQ (cancels, 2);
    EXPECT_EQ (exits, 1);
    EXPECT_EQ (tries, 1);
}
