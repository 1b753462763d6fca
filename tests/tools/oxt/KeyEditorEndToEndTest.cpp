// The key editor window of the kit's Oxtera against the stand-in Sibelius,
// driven as a user drives it: mouse presses and keys delivered to the
// window's peer at the real components, the results read back from the
// stand-in's score.

#include "OxteraEndToEnd.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/window/KeyEditorWin.h"

using namespace oxt;

namespace
{
/** Keyboard modifiers held while the object lives, as the windowing system
    reports them to JUCE before it delivers a mouse event. */
struct HeldModifiers
{
    explicit HeldModifiers (juce::ModifierKeys keys)
        : before (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = before.withoutMouseButtons().withFlags (keys.getRawFlags());
    }
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = before; }

    juce::ModifierKeys before;
};

/** The kit over the fixture score (Flute, half muted, and Cello in the
    passage; Piano outside it) with the key editor window open and made
    larger by the user so that every row shows. */
struct KeyEditorEndToEnd : test::OxteraEndToEndBase
{
    void SetUp() override
    {
        test::OxteraEndToEndBase::SetUp();
        tool = open();
        ASSERT_NE (tool, nullptr);
        window = tool->getKeyEditorWin();
        window->setBounds (40, 40, 1100, 760);
        qvtest::runUntil ([this] { return window->isShowing() && window->getKeyEditor() != nullptr; });
        ASSERT_TRUE (window->isShowing());
        ASSERT_NE (window->getKeyEditor(), nullptr);
    }

    TrackHeadersArea& headers() { return window->getKeyEditor()->getTracksArea().getHeadersColumn(); }

    /** A press and release at the local point of the component, delivered to
        its window's peer as the windowing system would, with the modifiers
        held. Fails when another component lies on top of that point. */
    void clickOn (juce::Component& target, juce::Point<int> local, juce::ModifierKeys keys = {})
    {
        auto* top = target.getTopLevelComponent();
        auto* peer = top->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = top->getLocalPoint (&target, local);
        auto* hit = top->getComponentAt (at);
        ASSERT_TRUE (hit == &target || target.isParentOf (hit))
            << "something else lies over the point: " << (hit == nullptr ? juce::String ("nothing") : hit->getName() + " " + typeid (*hit).name());
        const HeldModifiers held (keys);
        static juce::int64 time = juce::Time::currentTimeMillis();
        time += 1000; // never a double click
        for (const auto buttons : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), buttons, 0.0f, 0.0f, time += 10);
    }

    /** Keys typed into the window that has the keyboard focus. */
    void type (const juce::String& text)
    {
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        for (const auto c : text)
            peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
    }

    void press (const juce::KeyPress& key) { window->getPeer()->handleKeyPress (key); }

    Oxtera* tool = nullptr;
    KeyEditorWin* window = nullptr;
};
} // namespace

TEST_F (KeyEditorEndToEnd, TheWindowShowsOneNamedRowPerStaffOfThePassage)
{
    juce::StringArray hostNames;
    inHost ([&]
            {
        for (const auto& staff : score->staves)
            hostNames.add (staff->fullName);
        return 0; });
    ASSERT_EQ (hostNames, juce::StringArray ({ "Flute", "Cello", "Piano" }));

    ASSERT_EQ (headers().getNumHeaders(), 2) << "the passage's two staves";
    for (int i = 0; i < 2; ++i)
    {
        auto* header = headers().getHeader (i);
        EXPECT_TRUE (header->nameLabel.isShowing());
        EXPECT_EQ (header->getTrack().getDisplayName(), hostNames[i]);
        EXPECT_TRUE (header->getTrackLane() != nullptr && header->getTrackLane()->isShowing());
        auto* editor = window->getKeyEditor();
        EXPECT_TRUE (editor->getLocalBounds().contains (editor->getLocalArea (header, header->getLocalBounds()))) << "row " << i << " lies inside the editor";
    }
    EXPECT_LT (headers().getHeader (0)->getY(), headers().getHeader (1)->getY()) << "in the score's order";
}

TEST_F (KeyEditorEndToEnd, AShiftClickOnTheRulerAddsAHitPointToTheScore)
{
    auto& ruler = window->getKeyEditor()->getViewport().ruler;
    ASSERT_TRUE (ruler.isShowing());
    // A bare spot of the lower stripe, away from the hit points' labels.
    const int y = ruler::Ruler::stripeY + 10;
    int x = 200;
    while (x < ruler.getWidth() && ruler.findHitTarget ({ static_cast<float> (x), static_cast<float> (y) }).kind != ruler::RulerHitTarget::LowerStripe)
        x += 10;
    ASSERT_LT (x, ruler.getWidth());
    const auto poser = ruler.viewXtoPoser (static_cast<float> (x));
    ASSERT_TRUE (poser.has_value());
    // 120 quarters a minute, 256 ticks a quarter; bars of 1024 and 768 ticks.
    const int barStarts[] = { 0, 0, 1024, 1792 };
    ASSERT_TRUE (poser->getBarId() >= 1 && poser->getBarId() <= 3);
    const double millis = (barStarts[poser->getBarId()] + poser->getPos()) * 500.0 / 256.0;

    clickOn (ruler, { x, y }, juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return score->hitPoints.size() == 3; }); }))
        << sibelius->getFailures().joinIntoString ("\n");
    inHost ([&]
            {
        const auto added = std::find_if (score->hitPoints.begin(), score->hitPoints.end(), [] (const auto& h)
                                         { return h->label == "New hit point"; });
        if (added == score->hitPoints.end())
        {
            ADD_FAILURE() << "no new hit point in the host";
            return 0;
        }
        EXPECT_NEAR ((*added)->time, millis, 1.0) << "at the clicked bar " << poser->getBarId() << ", tick " << poser->getPos();
        return 0; });

    // The host's list comes back to the tool, the new hit point with its id.
    ASSERT_TRUE (waitFor ([&]
                          {
        for (const auto& h : tool->getScore().getOrCreateHitPointList().getValueTree())
            if (h[ids::label].toString() == "New hit point" && h.hasProperty (ids::id))
                return true;
        return false; }));
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (KeyEditorEndToEnd, AMutePressAndARenameInTheHeaderReachTheScore)
{
    auto& flute = *headers().getHeader (0);
    ASSERT_EQ (flute.getTrack().getDisplayName(), "Flute");

    clickOn (flute.muteButton, { 10, 10 });
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return score->staves[0]->muteMode == 0; }); }))
        << "half muted, then muted by one press; " << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_TRUE (flute.muteButton.isOn);

    // A Shift-click on the name opens the properties panel with the name to
    // edit; the user replaces it and presses Return.
    clickOn (flute.nameLabel, { 20, 8 }, juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (flute.propsPanel.isShowing());
    ASSERT_TRUE (flute.propsPanel.nameEditor.hasKeyboardFocus (false));
    press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    type ("Alto Flute");
    EXPECT_EQ (flute.propsPanel.nameEditor.getText(), "Alto Flute");
    press (juce::KeyPress (juce::KeyPress::returnKey));
    // A text editor hands its Return on through the message loop.
    ASSERT_TRUE (waitFor ([&]
                          { return ! flute.propsPanel.isVisible(); }))
        << "Return closes the panel";
    EXPECT_EQ (flute.getTrack().getDisplayName(), "Alto Flute");
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return score->staves[0]->fullName == "Alto Flute"; }); }))
        << sibelius->getFailures().joinIntoString ("\n");
    inHost ([&]
            {
        EXPECT_EQ (score->staves[0]->shortName, "Fl.");
        EXPECT_EQ (score->staves[1]->fullName, "Cello") << "no other staff's name changes";
        EXPECT_EQ (score->staves[1]->muteMode, 0);
        return 0; });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
