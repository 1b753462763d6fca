// The widgets that open windows of their own or hear presses in every window
// of the application, driven through the windows' peers as the desktop
// would drive them.

#include "ui/gui/Combo.h"
#include "ui/widgets/ClickOutsideWatcher.h"
#include "ui/widgets/Combo.h"

#include "tests/support/TestSupport.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class Window : public juce::Component
{
public:
    Window (juce::Rectangle<int> bounds)
    {
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

// A press and release at a point of the screen, delivered to the window's
// peer as the windowing system would. A press may close the window (a pick
// closes the list): the release then goes nowhere.
void clickOnScreen (juce::Component& window, juce::Point<int> screenPoint)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000; // never a double click
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto local = (screenPoint - window.getScreenPosition()).toFloat();
    const auto type = juce::MouseInputSource::InputSourceType::mouse;
    const juce::ModifierKeys states[] = { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() };
    for (const auto& mods : states)
    {
        if (! juce::ComponentPeer::isValidPeer (peer))
            return;
        peer->handleMouseEvent (type, local, mods, 0.0f, 0.0f, time += 10);
    }
}

void clickOn (juce::Component& c, juce::Point<int> local)
{
    clickOnScreen (*c.getTopLevelComponent(), c.localPointToGlobal (local));
}

struct PopUpComboFixture : ::testing::Test
{
    PopUpComboFixture()
    {
        for (auto [id, text] : { std::pair { "off", "Off" }, std::pair { "8", "Eighth" }, std::pair { "16", "Sixteenth" } })
            combo.addItem (id, text);
        combo.setOffValueId ("off");
        combo.setSelectedIdLocally ("off");
        combo.setBounds (30, 40, 110, 22);
        toolbar.addAndMakeVisible (combo);
        combo.onChange = [this] (juce::String id)
        { picked.push_back (id); };
        qvtest::runPostedMessages();
    }

    qvtest::ScopedKitLook look;
    Window toolbar { { 100, 100, 300, 200 } };
    Window other { { 600, 100, 200, 200 } };
    ui::Combo combo;
    std::vector<juce::String> picked;
};
} // namespace

TEST_F (PopUpComboFixture, ListOpensAsItsOwnWindowJustBelowTheBox)
{
    clickOn (combo, { 10, 10 });
    auto* list = combo.getPopUp();
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (list->isOnDesktop());
    EXPECT_TRUE (list->isShowing());
    EXPECT_NE (list->getPeer(), toolbar.getPeer()) << "a window of its own";
    EXPECT_EQ (list->getScreenBounds(), juce::Rectangle<int> (130, 162, 110, 60));
    EXPECT_EQ (list->getRows()[2]->getBounds(), juce::Rectangle<int> (0, 40, 110, 20));

    clickOn (combo, { 10, 10 });
    EXPECT_EQ (combo.getPopUp(), nullptr) << "a second press on the box closes it";
    clickOn (combo, { 10, 10 });
    EXPECT_NE (combo.getPopUp(), nullptr) << "and a third opens it again";
    EXPECT_TRUE (picked.empty());
}

TEST_F (PopUpComboFixture, APickReportsTheItemAndClosesTheList)
{
    clickOn (combo, { 10, 10 });
    ASSERT_NE (combo.getPopUp(), nullptr);
    clickOn (*combo.getPopUp()->getRows()[1], { 5, 5 });
    EXPECT_EQ (picked, (std::vector<juce::String> { "8" }));
    EXPECT_EQ (combo.getPopUp(), nullptr);
    EXPECT_EQ (combo.getSelectedId(), "off") << "the owner shows the selection";

    clickOn (combo, { 10, 10 });
    clickOn (*combo.getPopUp()->getRows()[0], { 5, 5 });
    EXPECT_EQ (picked.size(), 1u) << "the item already shown only closes the list";
    EXPECT_EQ (combo.getPopUp(), nullptr);
}

TEST_F (PopUpComboFixture, APressInAnotherWindowClosesTheList)
{
    clickOn (combo, { 10, 10 });
    ASSERT_NE (combo.getPopUp(), nullptr);
    clickOn (other, { 50, 50 });
    EXPECT_EQ (combo.getPopUp(), nullptr);
    EXPECT_TRUE (picked.empty());

    clickOn (combo, { 10, 10 });
    clickOn (toolbar, { 250, 150 });
    EXPECT_EQ (combo.getPopUp(), nullptr) << "elsewhere in the combo's own window too";

    clickOn (other, { 50, 50 });
    EXPECT_EQ (combo.getPopUp(), nullptr) << "closed, it hears nothing";
}

TEST_F (PopUpComboFixture, APickThatDeletesTheComboIsSafe)
{
    auto owned = std::make_unique<ui::Combo>();
    owned->addItem ("a", "A");
    owned->addItem ("b", "B");
    owned->setBounds (30, 100, 80, 20);
    toolbar.addAndMakeVisible (*owned);
    owned->onChange = [&owned] (juce::String)
    { owned.reset(); };
    clickOn (*owned, { 5, 5 });
    ASSERT_NE (owned->getPopUp(), nullptr);
    clickOn (*owned->getPopUp()->getRows()[1], { 5, 5 });
    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 2) << "the list went with it";
}

TEST (SimpleComboWindow, ListStaysOpenUntilAPick)
{
    qvtest::ScopedKitLook look;
    Window toolbar { { 100, 100, 300, 200 } };
    Window other { { 600, 100, 200, 200 } };
    gui::Combo combo;
    combo.addOption ("off", "Off");
    combo.addOption ("1024", "1");
    combo.setBounds (20, 30, 100, 24);
    toolbar.addAndMakeVisible (combo);
    juce::StringArray picked;
    combo.onChange = [&picked] (juce::String id)
    { picked.add (id); };

    clickOn (combo, { 10, 10 });
    auto& menu = combo.getMenu();
    ASSERT_TRUE (menu.isOnDesktop());
    EXPECT_NE (menu.getPeer(), toolbar.getPeer());
    EXPECT_EQ (menu.getScreenBounds(), juce::Rectangle<int> (122, 156, 96, 40)) << "2 px in and 2 px below the box";

    clickOn (other, { 20, 20 });
    clickOn (toolbar, { 250, 150 });
    EXPECT_TRUE (menu.isOnDesktop()) << "presses elsewhere leave it open";
    clickOn (combo, { 10, 10 });
    EXPECT_TRUE (menu.isOnDesktop()) << "a press on the box opens it again in place";
    EXPECT_EQ (menu.getScreenBounds().getPosition(), juce::Point<int> (122, 156));

    clickOn (*combo.getOptions()[1], { 5, 5 });
    EXPECT_FALSE (menu.isOnDesktop());
    EXPECT_EQ (picked, juce::StringArray ("1024"));
    EXPECT_EQ (combo.getSelectedId(), "1024");
}

TEST (SimpleComboWindow, AComboWithoutOptionsOpensAnEmptyList)
{
    Window toolbar { { 100, 100, 300, 200 } };
    gui::Combo combo;
    combo.setBounds (20, 30, 100, 24);
    toolbar.addAndMakeVisible (combo);
    combo.showPopUp();
    EXPECT_TRUE (combo.getMenu().isOnDesktop());
    // Asked for 0 rows of height; an X window is at least one pixel high.
    EXPECT_LE (combo.getMenu().getHeight(), 1);
    EXPECT_EQ (combo.getMenu().getWidth(), 96);
    combo.closePopUp();

    ui::Combo empty;
    empty.setBounds (20, 80, 100, 24);
    toolbar.addAndMakeVisible (empty);
    clickOn (empty, { 10, 10 });
    ASSERT_NE (empty.getPopUp(), nullptr);
    EXPECT_LE (empty.getPopUp()->getHeight(), 1);
    EXPECT_TRUE (empty.getPopUp()->getRows().empty());
}

TEST (ClickOutsideWatcher, FiresForPressesOutsideTheTargetOnly)
{
    Window main { { 100, 100, 300, 200 } };
    Window other { { 600, 100, 200, 200 } };
    juce::Component target;
    target.setBounds (50, 40, 100, 60);
    main.addAndMakeVisible (target);

    ClickOutsideWatcher watcher;
    int fired = 0;
    watcher.onClickOutside = [&fired]
    { ++fired; };
    watcher.setTarget (&target);
    watcher.setTarget (&target);

    struct Case
    {
        const char* where;
        juce::Component* window;
        juce::Point<int> at;
        int fires;
    };
    const Case cases[] = {
        { "another top-level window", &other, { 30, 30 }, 1 },
        { "the target", &target, { 10, 10 }, 0 },
        { "the target's top-left pixel", &target, { 0, 0 }, 0 },
        { "the target's right edge line", &target, { 100, 10 }, 1 },
        { "the target's bottom edge line", &target, { 10, 60 }, 1 },
        { "beside it in its window", &main, { 10, 10 }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        fired = 0;
        clickOn (*c.window, c.at);
        EXPECT_EQ (fired, c.fires) << "the same target set twice registers once";
    }

    target.setVisible (false);
    fired = 0;
    clickOn (other, { 30, 30 });
    EXPECT_EQ (fired, 0) << "a hidden target is not watched";

    target.setVisible (true);
    watcher.setTarget (nullptr);
    clickOn (other, { 30, 30 });
    EXPECT_EQ (fired, 0) << "no target, no watching";
}
