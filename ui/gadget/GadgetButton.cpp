#include "ui/gadget/GadgetButton.h"

#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

const juce::Colour GadgetButton::Colors::yellow { 0xfff9d023 };
const juce::Colour GadgetButton::Colors::lightBlue { 0xff3fa9f5 };
const juce::Colour GadgetButton::Colors::lightGreen { 0xff8cc63f };
const juce::Colour GadgetButton::Colors::orange { 0xfff7931e };

GadgetButton::GadgetButton() = default;

GadgetButton::~GadgetButton()
{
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
    pressed = boundGetter ? boundGetter (boundTree, boundId) : static_cast<bool> (boundTree[boundId]);
    repaint();
}

void GadgetButton::clicked()
{
    if (onClick)
        onClick();
}

void GadgetButton::mouseDown (const juce::MouseEvent&)
{
    if (! active)
        return;

    if (onMouseDown)
    {
        onMouseDown();
        return;
    }

    if (boundTree.isValid())
    {
        pressed = ! pressed;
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
    if (type == toggle)
        return;

    const bool releasedInside = getLocalBounds().contains (e.getPosition());

    // clicked() may delete this button (a tool closing its gadget), so
    // settle the face first and touch nothing afterwards.
    pressed = false;
    repaint();

    if (! clickOnPress && active && releasedInside)
        clicked();
}

void GadgetButton::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == boundId)
        readBoundState();
}

void GadgetButton::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX();
    const float y = b.getY();
    const float w = b.getWidth();
    const float h = b.getHeight();
    const float r = cornerRadius;

    juce::Colour face = backgroundColour;
    juce::Colour label = textColour;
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

    const auto fill = [&] (juce::Rectangle<float> rect) {
        gfx::fillRoundedRect (g, rect, r, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    };

    g.setColour (juce::Colour (0xff111111));
    gfx::drawRoundedRect (g, b, r, 1.0f, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);

    const float w2 = juce::jmax (0.0f, w - 2.0f);
    const float h2 = juce::jmax (0.0f, h - 2.0f);

    if (active)
    {
        g.setColour (juce::Colour (0x33000000));
        fill ({ x + 3.0f, y + 3.0f, w2, h2 });
    }

    if (pressed)
    {
        g.setColour (onColour.withAlpha (0.2f));
        fill (b);
    }

    g.setGradientFill (juce::ColourGradient (face.brighter (0.2f), 0.0f, y, face.darker (0.4f), 0.0f, y + h, false));
    fill ({ x + 1.0f, y + 1.0f, w2, h2 });

    g.setColour (face);
    fill ({ x + 2.0f, y + 2.0f, juce::jmax (0.0f, w2 - 2.0f), juce::jmax (0.0f, h2 - 2.0f) });

    g.setColour (label);
    gfx::setFont (g, gfx::FontStyle { 15 });
    g.drawText (text, juce::Rectangle<float> (x + 1.0f, y + 1.0f, w2, h2), juce::Justification::centred, true);

    paintDecorations (g);
    if (onPaintDecorations)
        onPaintDecorations (g);
}
