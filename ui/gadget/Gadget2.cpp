/*
 * Runs a floating tool window that holds a head, a body, a close button and at most one drawer.
 * Body size and head visibility determine the frame's size in updateSize(); resized() then places
 * the children, and moved() writes position and maximized state to gadgetState. The drawer is a
 * desktop window of its own, placed from the body's screen bounds and opened and closed with a
 * slide. Hooks such as afterResized() and paintOverlays() let a derived tool add to these steps.
 */
#include "ui/gadget/Gadget2.h"

#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace
{
constexpr int kDefaultBodyWidth = 200;
constexpr int kDefaultBodyHeight = 206;
constexpr int kShadowMargin = 10;
constexpr int kHeadHeight = 70;
constexpr int kStripHeight = 20; // above the body when the head is hidden
constexpr int kMonitorTolerance = 2;
} // namespace

Gadget2::Gadget2 (GadgetState stateToUse)
    : gadgetState (std::move (stateToUse))
{
    addAndMakeVisible (head);
    // False keeps presses on children of the head from dragging the frame; the same holds for the
    // body below.
    head.addMouseListener (this, false);
    addAndMakeVisible (body);
    body.addMouseListener (this, false);

    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };

    // These setters run updateSize() and so can reach afterResized(); during construction that is
    // Gadget2's own version, not the one of a derived tool.
    setBodyWidth (kDefaultBodyWidth);
    setBodyHeight (kDefaultBodyHeight);
    setHeadVisible (false);

    body.onPaintOverlays = [this] (juce::Graphics& g) { paintBodyOverlays (g); };
}

Gadget2::~Gadget2()
{
    // The drawer goes first, while the frame it asks for colours still stands.
    drawer.reset();
    head.removeMouseListener (this);
    body.removeMouseListener (this);
}

void Gadget2::setBodyWidth (int width)
{
    bodyWidth = width;
    updateSize();
}

void Gadget2::setBodyHeight (int height)
{
    bodyHeight = height;
    updateSize();
}

void Gadget2::setHeadVisible (bool shouldBeVisible)
{
    headVisible = shouldBeVisible;
    head.setVisible (shouldBeVisible);
    updateSize();
}

void Gadget2::updateSize()
{
    // A 200 by 206 body gives 210 by 236 with the head hidden and 210 by 286 with it shown.
    setSize (bodyWidth + kShadowMargin, bodyHeight + kShadowMargin + (headVisible ? kHeadHeight : kStripHeight));
}

void Gadget2::setGradient (juce::Colour start, juce::Colour end)
{
    mainColour = start;
    gradientEndColour = end;
}

void Gadget2::setHeadColor (std::optional<juce::Colour> colour)
{
    head.setColor (colour);
}

void Gadget2::setOverlayColor (juce::Colour colour)
{
    overlayColour = colour;
}

juce::ColourGradient Gadget2::getGradient()
{
    return juce::ColourGradient (mainColour, 0.0f, 0.0f, gradientEndColour, static_cast<float> (getWidth()), 0.0f, false);
}

// The body reports the area in its own coordinates; the shift turns them into the frame's.
juce::Rectangle<float> Gadget2::getBodyClientArea() const
{
    return body.getClientArea().translated (static_cast<float> (body.getX()), static_cast<float> (body.getY()));
}

juce::Rectangle<float> Gadget2::getHeadClientArea() const
{
    const auto b = head.getBounds().toFloat();
    return { b.getX() + 5.0f, b.getY() + 5.0f, juce::jmax (0.0f, b.getWidth() - 10.0f), juce::jmax (0.0f, b.getHeight() - 10.0f) };
}

// Compares sizes within 2 pixels and ignores the position. Both resized() and moved() go by this
// test, not by the stored flag.
bool Gadget2::isSizedToMonitor() const
{
    const auto area = getParentMonitorArea();
    return std::abs (getWidth() - area.getWidth()) <= kMonitorTolerance
           && std::abs (getHeight() - area.getHeight()) <= kMonitorTolerance;
}

void Gadget2::maximize()
{
    // Set explicitly because setBounds calls moved() only when the position changes, and resized()
    // does not store the flag.
    gadgetState.setMaximized (true);
    setBounds (getParentMonitorArea());
}

void Gadget2::paintOverlayTitle (juce::Graphics& g, juce::String title)
{
    const auto font = gfx::getFont (gfx::FontStyle::Display, 17.0f);
    g.setFont (font);

    const auto area = getBodyClientArea();
    const auto width = font.getStringWidthFloat (title);
    const juce::Rectangle<float> box (area.getRight() - width, area.getY() + 10.0f, width, font.getHeight());
    g.drawText (title, box, juce::Justification::right, true);
}

void Gadget2::resized()
{
    int w = bodyWidth;
    int h = bodyHeight;
    const int top = headVisible ? kHeadHeight : kStripHeight;

    // At monitor size the body takes the full width and all the height below the head, with no
    // shadow margin: 1920 by 1080 with a head gives 1920 by 1010. bodyWidth and bodyHeight keep
    // the normal size.
    if (isSizedToMonitor())
    {
        w = getWidth();
        h = getHeight() - top;
    }

    if (headVisible)
        head.setBounds (7, 0, w - 14, kHeadHeight);

    body.setBounds (0, top, w, h);

    // For a body 200 wide the button starts at 165 with a head and at 170 without.
    const int closeX = juce::roundToInt (static_cast<float> (body.getRight()) - 20.0f - (headVisible ? 15.0f : 10.0f));
    closeButton.setBounds (closeX, headVisible ? 15 : 0, 20, 20);

    afterResized();
}

void Gadget2::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff333333).withAlpha (0.3f));

    if (headVisible)
        gfx::fillRoundedRect (g, head.getBounds().toFloat().translated (10.0f, 10.0f), 10.0f, true, true, false, false);

    gfx::fillRoundedRect (g, body.getBounds().toFloat().translated (10.0f, 10.0f), 10.0f, true, true, true, true);

    // Still beneath the child components; what must lie above them goes through paintOverlays().
    afterPaint (g);
}

void Gadget2::paintOverChildren (juce::Graphics& g)
{
    paintOverlays (g);
}

void Gadget2::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
    afterMouseDown (e);
}

void Gadget2::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, nullptr);
}

void Gadget2::moved()
{
    // The drawer is a separate desktop window and does not follow the frame by itself.
    if (drawer != nullptr && drawer->isOnDesktop())
        drawer->setBounds (drawer->calcBoundsOnDesktop (body.getScreenBounds()));

    if (isSizedToMonitor())
    {
        gadgetState.setMaximized (true);
    }
    else
    {
        // The position is stored in this branch alone, so maximizing does not overwrite the last
        // normal one.
        gadgetState.setMaximized (false);
        gadgetState.setPosition (getScreenPosition());
    }

    afterMoved();
}

void Gadget2::setHasDrawer (bool shouldHaveDrawer)
{
    drawer.reset();
    if (shouldHaveDrawer)
        drawer = std::make_unique<GadgetDrawerViewPort> (*this);
}

// Replaces the drawer at once, without a slide, even when it is open; null content just removes
// it. The new drawer stays closed until toggleDrawer() opens it. A size of -1 stands for 200.
void Gadget2::setDrawer (juce::Component* content, GadgetDrawer::Orientation orientation, int clientAreaSize)
{
    drawer.reset();
    if (content == nullptr)
        return;

    drawer = std::make_unique<GadgetDrawerViewPort> (*this);
    drawer->setDrawerOrientation (orientation);
    drawer->setDrawerClientAreaSize (clientAreaSize == -1 ? 200 : clientAreaSize);
    drawer->setDrawerContent (content);
}

// Stays true while the drawer slides shut, because the viewport leaves the desktop only when the
// slide ends.
bool Gadget2::isDrawerOpen() const
{
    return drawer != nullptr && drawer->isOnDesktop();
}

juce::Component* Gadget2::getDrawerContent() const
{
    return drawer != nullptr ? drawer->getDrawerContent() : nullptr;
}

void Gadget2::toggleDrawer()
{
    if (drawer == nullptr)
        return;

    if (drawer->isOnDesktop())
        closeDrawer ({});
    else
        openDrawer();
}

// Needs a drawer, which toggleDrawer() has tested for. The bounds are computed afresh at each
// opening, since moved() skips a closed drawer.
void Gadget2::openDrawer()
{
    drawer->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);
    drawer->setBounds (drawer->calcBoundsOnDesktop (body.getScreenBounds()));
    drawer->setVisible (true);
    drawer->setAlwaysOnTop (true);
    // False brings the drawer forward without taking the keyboard focus.
    drawer->toFront (false);

    // The weak pointer covers a frame that is deleted before the reveal has finished.
    drawer->revealDrawer ([self = SafePointer<Gadget2> (this)] {
        if (self != nullptr)
            self->repaint();
    });
}

// Without a drawer, done is not run, so a caller must not count on it as a signal in that case.
void Gadget2::concealDrawer (std::function<void()> done)
{
    jassert (drawer != nullptr); // callers test isDrawerOpen first
    if (drawer == nullptr)
        return;
    closeDrawer (std::move (done));
}

// Uses the drawer unchecked, so toggleDrawer() and concealDrawer() test it first.
void Gadget2::closeDrawer (std::function<void()> done)
{
    // The slide ends on a timer: by then the frame or this drawer may have
    // gone, and a finished slide for either is dropped.
    drawer->concealDrawer ([self = SafePointer<Gadget2> (this),
                            viewport = SafePointer<GadgetDrawerViewPort> (drawer.get()),
                            done = std::move (done)] {
        if (self == nullptr)
            return;
        if (viewport != nullptr)
            viewport->removeFromDesktop();
        // Comes after the removal, so done finds isDrawerOpen() false if this viewport is still
        // the frame's drawer.
        if (done)
            done();
    });
}
