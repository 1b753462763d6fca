/*
 * Runs a borderless window that paints its own background, carries a close button and can be
 * dragged. The setters that affect coverage all go through updateOpaque, which keeps JUCE's opaque
 * flag in step with format, corners and opacity. The window listens to its own moves and resizes:
 * a resize puts the close button back in its corner, and a move on the desktop is written to the
 * placement state, if one was given.
 */
#include "ui/gadget/StandardWindow.h"

#include "ui/gadget/RaisedFace.h"
#include "ui/gfx/Shapes.h"

const juce::Colour StandardWindow::kDefaultBackgroundColour { 0xff444444 };
const juce::Colour StandardWindow::kBevelBorderColour { 0xff111111 };
const juce::Colour StandardWindow::kBevelShadowColour { 0x33000000 };

juce::Colour StandardWindow::CloseButtonColours::getColour()
{
    return owner.getBackgroundColour().brighter (0.2f);
}

juce::Colour StandardWindow::CloseButtonColours::getGradientEndColour()
{
    return owner.getBackgroundColour().darker (0.4f);
}

juce::ColourGradient StandardWindow::CloseButtonColours::getGradient()
{
    return juce::ColourGradient (getColour(), 0.0f, 0.0f, getGradientEndColour(), 0.0f, 1.0f, false);
}

StandardWindow::StandardWindow (const juce::String& name)
    : juce::Component (name)
{
    // Added hidden; setCloseButtonVisible shows it.
    addChildComponent (closeButton);
    closeButton.onClick = [this] {
        // onClose is looked up at each click, so it may be set or replaced after construction.
        if (onClose)
            onClose();
    };
    addComponentListener (this);
    updateOpaque();
}

StandardWindow::~StandardWindow()
{
    removeComponentListener (this);
}

void StandardWindow::updateOpaque()
{
    // JUCE skips painting what lies behind an opaque component, so rounded corners, the beveled
    // format or an opacity below 1 must clear the flag.
    setOpaque (format == Format::flat && cornerSize == 0.0f && opacity == 1.0f);
}

void StandardWindow::setFormat (Format newFormat)
{
    format = newFormat;
    updateOpaque();
    repaint();
}

void StandardWindow::setOpacity (float newOpacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, newOpacity);
    updateOpaque();
    repaint();
}

void StandardWindow::setCornerSize (float newCornerSize)
{
    cornerSize = juce::jmax (0.0f, newCornerSize);
    updateOpaque();
    repaint();
}

void StandardWindow::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void StandardWindow::placeCloseButton()
{
    closeButton.setBounds (getWidth() - 28, 8, 20, 20);
    // Keeps the button above children added after it, without taking the focus.
    closeButton.toFront (false);
}

void StandardWindow::setCloseButtonVisible (bool shouldBeVisible)
{
    closeButton.setVisible (shouldBeVisible);
    placeCloseButton();
}

void StandardWindow::setDraggable (bool shouldBeDraggable)
{
    draggable = shouldBeDraggable;
}

void StandardWindow::setGadgetState (GadgetState newState)
{
    // Only stores the state: the window is not moved to the saved position, and nothing is written
    // until the next move.
    state = std::move (newState);
}

void StandardWindow::paint (juce::Graphics& g)
{
    if (opacity <= 0.0f)
        return;

    // The layer fades the finished background as one picture; fading each bevel layer by itself
    // would let the lower ones show through.
    const bool layered = opacity < 1.0f;
    if (layered)
        g.beginTransparencyLayer (opacity);

    if (format == Format::beveled)
    {
        paintBeveled (g);
    }
    else
    {
        g.setColour (backgroundColour);
        gfx::fillRoundedRect (g, getLocalBounds().toFloat(), cornerSize, true, true, true, true);
    }

    if (layered)
        g.endTransparencyLayer();
}

void StandardWindow::paintBeveled (juce::Graphics& g)
{
    const gadget::RaisedFace raised { .face = backgroundColour, .outline = kBevelBorderColour, .shadow = kBevelShadowColour, .cornerSize = cornerSize };
    raised.paint (g, getLocalBounds().toFloat());
}

void StandardWindow::mouseDown (const juce::MouseEvent& e)
{
    if (draggable)
        dragger.startDraggingComponent (this, e);
}

void StandardWindow::mouseDrag (const juce::MouseEvent& e)
{
    if (draggable)
        dragger.dragComponent (this, e, nullptr);
}

void StandardWindow::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (&component != this)
        return;

    if (wasResized)
        placeCloseButton();

    // Off the desktop, the screen position would be that of a child inside its parent's window,
    // not a window placement.
    if (wasMoved && state.has_value() && isOnDesktop())
        state->setPosition (getScreenPosition());
}
