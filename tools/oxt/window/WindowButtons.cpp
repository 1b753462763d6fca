/*
 * Paints the buttons of a tool window and turns presses into window or host requests. The close
 * and maximise buttons take their look from the hover flag that the enter and exit handlers keep,
 * and ignore the two flags handed to paintButton. The undo and redo buttons hold a three-way state
 * instead, which their mouse handlers set and paint turns into a background colour. A press on one
 * of them also calls act(), the single point where the two differ in what they ask of the host.
 */
#include "tools/oxt/window/WindowButtons.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/window/ToolbarPictures.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
namespace
{
    // Black at alpha 0x66, which is 102 of 255 or 40 percent, so the outline darkens whichever
    // fill lies under it.
    constexpr juce::uint32 outlineColour = 0x66000000;

    /** The image drawn at its own size, centred in the area by whole pixels. */
    void drawCentred (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
    {
        // Integer division puts an odd spare pixel on the right or bottom: a picture 17 wide in an
        // area 30 wide starts 6 in and leaves 7.
        g.drawImageAt (image,
                       area.getX() + (area.getWidth() - image.getWidth()) / 2,
                       area.getY() + (area.getHeight() - image.getHeight()) / 2);
    }
} // namespace

//==============================================================================
void HoverTextButton::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    juce::TextButton::mouseEnter (e);
    repaint();
}

void HoverTextButton::mouseExit (const juce::MouseEvent& e)
{
    hover = false;
    juce::TextButton::mouseExit (e);
    repaint();
}

//==============================================================================
CloseButton::CloseButton()
    : image (windowPictures::loadImage ("close.png"))
{
}

void CloseButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto base = juce::Colour (baseColour);
    const auto area = getLocalBounds().toFloat();
    g.setColour (hover ? base : base.darker (0.2f));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (outlineColour));
    g.drawRoundedRectangle (area, 2.0f, 1.0f);

    // The picture's alpha filled in white: only its shape counts.
    g.setColour (juce::Colours::white);
    g.drawImageAt (image, 9, 9, true);
}

//==============================================================================
MaximizeButton::MaximizeButton (juce::DocumentWindow& w)
    : window (w),
      maximizeImage (windowPictures::loadImage ("maximize.png")),
      maximizeHoverImage (windowPictures::loadImage ("maximize_hover.png")),
      minimizeImage (windowPictures::loadImage ("minimize.png"))
{
}

const juce::Image& MaximizeButton::currentImage() const
{
    // Full screen is tested first, so hovering changes the picture only in a normal window.
    if (window.isFullScreen())
        return minimizeImage;
    return hover ? maximizeHoverImage : maximizeImage;
}

void MaximizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto base = juce::Colour (baseColour);
    const auto area = getLocalBounds().toFloat();
    g.setColour (hover ? base.brighter (0.2f) : base);
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (outlineColour));
    gfx::drawRoundedRect (g, area, 4.0f, 1.0f, true, true, false, false);
    drawCentred (g, currentImage(), getLocalBounds());
}

void MaximizeButton::mouseDown (const juce::MouseEvent&)
{
    // Acts on the press, not the release. The present mode is read from the window, not kept here,
    // so a change made elsewhere cannot leave the button out of step.
    window.setFullScreen (! window.isFullScreen());
    repaint();
}


//==============================================================================
UndoRedoButton::UndoRedoButton (IOxtHostActions& t, std::string_view iconName)
    : tool (t),
      icon (windowPictures::loadDrawable (iconName))
{
    // Without a drawable the button still paints and acts, only with no arrow.
    if (icon != nullptr)
    {
        // The arrow is only a picture: presses belong to the button.
        icon->setInterceptsMouseClicks (false, false);
        icon->setOriginWithOriginalSize ({ 3.0f, 6.0f });
        addAndMakeVisible (*icon);
    }
}

void UndoRedoButton::paint (juce::Graphics& g)
{
    constexpr juce::uint32 backgrounds[] = { 0xffcccccc, 0xffdddddd, 0xff999999 };
    // The state is the index, so the colours must stay in the order of the State enum: pressed is
    // 2 and picks 0xff999999. A new state needs its own entry here.
    g.fillAll (juce::Colour (backgrounds[state]));
    g.setColour (juce::Colour (0x99ffffff));
    g.fillRect (0, 1, getWidth(), 1);
    g.setColour (juce::Colour (0xff666666));
    gfx::drawRoundedRect (g, getLocalBounds().toFloat(), 2.0f, 1.0f, true, true, false, false);
}

void UndoRedoButton::setButtonState (State newState)
{
    state = newState;
    repaint();
}

void UndoRedoButton::mouseEnter (const juce::MouseEvent&) { setButtonState (hovered); }
void UndoRedoButton::mouseExit (const juce::MouseEvent&) { setButtonState (normal); }
void UndoRedoButton::mouseUp (const juce::MouseEvent&) { setButtonState (hovered); }

void UndoRedoButton::mouseDown (const juce::MouseEvent&)
{
    // The request goes out on the press, so sliding off before the release does not cancel it.
    setButtonState (pressed);
    act();
}

void UndoButton::act() { tool.sendUndo(); }
void RedoButton::act() { tool.sendRedo(); }
} // namespace oxt
