/*
 * Turns mouse presses into clicks or into writes to a bound value tree property, and paints the
 * matching face. A press takes the first path that applies: the onMouseDown callback, the bound
 * property, then the plain press with its click. In the bound case the tree holds the state: the
 * button writes to it, and the listener callback reads the result back into the pressed flag.
 * Callbacks may delete the button, so the click is the last thing a handler does.
 */
#include "ui/gadget/GadgetButton.h"

#include "ui/gadget/RaisedFace.h"
#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"

const juce::Colour GadgetButton::Colors::yellow { 0xfff9d023 };
const juce::Colour GadgetButton::Colors::lightBlue { 0xff3fa9f5 };
const juce::Colour GadgetButton::Colors::lightGreen { 0xff8cc63f };
const juce::Colour GadgetButton::Colors::orange { 0xfff7931e };

GadgetButton::GadgetButton() = default;

GadgetButton::~GadgetButton()
{
    // The tree's data can outlive the button, so the listener has to go before the button does.
    boundTree.removeListener (this);
}

void GadgetButton::setPressed (bool shouldBePressed)
{
    pressed = shouldBePressed;
    repaint();
}

void GadgetButton::setRoundBorders (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    roundTopLeft = topLeft;
    roundTopRight = topRight;
    roundBottomRight = bottomRight;
    roundBottomLeft = bottomLeft;
    repaint();
}

void GadgetButton::attachValueTreeProperty (juce::ValueTree tree, juce::Identifier id, Setter setter, Getter getter)
{
    // The listener leaves the old tree before the handle is replaced and joins the new one after
    // the first read. JUCE ties listeners to the ValueTree object, not to the data it shares, so
    // boundTree must remain a member for changes to arrive.
    boundTree.removeListener (this);
    boundTree = std::move (tree);
    boundId = id;
    boundSetter = std::move (setter);
    boundGetter = std::move (getter);
    type = toggle;
    readBoundState();
    boundTree.addListener (this);
}

void GadgetButton::readBoundState()
{
    if (! boundTree.isValid())
        return;
    // Without a getter, a missing property converts to false, so the button shows as off.
    pressed = boundGetter ? boundGetter (boundTree, boundId) : static_cast<bool> (boundTree[boundId]);
    repaint();
}

void GadgetButton::clicked()
{
    // The click may delete this button, and onClick with it: run a copy.
    if (auto callback = onClick)
        callback();
}

void GadgetButton::mouseDown (const juce::MouseEvent&)
{
    if (! active)
        return;

    // This path leaves the pressed flag alone; a callback that wants the lit face has to call
    // setPressed itself.
    if (auto callback = onMouseDown)
    {
        callback();
        return;
    }

    if (boundTree.isValid())
    {
        // The flag is flipped before the write, so the face changes even if a custom setter does
        // not touch the property. When the property does change, the listener runs within the
        // write and has the last word: from false, the flag turns true, true is written, and true
        // is read back.
        pressed = ! pressed;
        // Both functions are needed for the custom route, since the new value is the opposite of
        // what the getter returns. With just one of them the property itself is flipped.
        if (boundSetter && boundGetter)
            boundSetter (boundTree, boundId, ! boundGetter (boundTree, boundId));
        else
            boundTree.setProperty (boundId, ! static_cast<bool> (boundTree[boundId]), nullptr);
        repaint();
        return;
    }

    pressed = true;
    repaint();
    if (clickOnPress)
        clicked();
}

void GadgetButton::mouseUp (const juce::MouseEvent& e)
{
    // A toggle's state changes on the press, so the release must not clear it or fire a click.
    if (type == toggle)
        return;

    // JUCE sends the release to the component that took the press, wherever the mouse is by then,
    // so the position has to be tested.
    const bool releasedInside = getLocalBounds().contains (e.getPosition());

    // clicked() may delete this button (a tool closing its gadget), so
    // settle the face first and touch nothing afterwards.
    pressed = false;
    repaint();

    if (! clickOnPress && active && releasedInside)
        clicked();
}

void GadgetButton::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A child of the bound node may carry a property of the same name.
    if (tree == boundTree && property == boundId)
        readBoundState();
}

void GadgetButton::paint (juce::Graphics& g)
{
    juce::Colour face = backgroundColour;
    juce::Colour label = textColour;
    // Inactive is tested first, so its grey face and label win even while the pressed flag is set.
    if (! active)
    {
        face = juce::Colour (0xff333333);
        label = juce::Colour (0xff666666);
    }
    else if (pressed)
    {
        face = onColour;
        label = juce::Colour (0xdd000000);
    }

    const auto bounds = getLocalBounds().toFloat();
    const gadget::RaisedFace raised { .face = face,
                                      .outline = juce::Colour (0xff111111),
                                      .shadow = active ? std::optional (juce::Colour (0x33000000)) : std::nullopt,
                                      .glow = pressed ? std::optional (onColour.withAlpha (0.2f)) : std::nullopt,
                                      .cornerSize = cornerRadius,
                                      .topLeft = roundTopLeft,
                                      .topRight = roundTopRight,
                                      .bottomLeft = roundBottomLeft,
                                      .bottomRight = roundBottomRight };
    raised.paint (g, bounds);

    g.setColour (label);
    gfx::drawFittingText (g, text, gadget::RaisedFace::bevelArea (bounds), juce::Justification::centred, gfx::getFont (gfx::FontStyle::ButtonText));

    paintDecorations (g);
    if (onPaintDecorations)
        onPaintDecorations (g);
}
