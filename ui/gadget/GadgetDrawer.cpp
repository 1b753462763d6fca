/*
 * Lays out and paints the drawer panel: a content area, and an edge strip on the side away from
 * the body. The orientation decides which side the strip takes, and getContentArea gives painting
 * and layout the same rectangle. The content is a plain pointer, so its owner must take it off the
 * panel before deleting it.
 */
#include "ui/gadget/GadgetDrawer.h"

#include "ui/gfx/Shapes.h"

GadgetDrawer::GadgetDrawer (IGadget& gadgetToUse)
    : gadget (gadgetToUse)
{
}

void GadgetDrawer::setContent (juce::Component* newContent)
{
    if (content != nullptr)
        removeChildComponent (content);

    content = newContent;

    if (content != nullptr)
    {
        addAndMakeVisible (content);
        // Adding a child does not resize the panel, so the new content has to be given its bounds
        // here.
        resized();
    }
}

void GadgetDrawer::setOrientation (Orientation newOrientation)
{
    orientation = newOrientation;
    resized();
    repaint();
}

void GadgetDrawer::setClientAreaSize (int size)
{
    // The size is just stored; it counts when calcDrawerSize is next asked for the window's width.
    clientAreaSize = size;
}

juce::Rectangle<int> GadgetDrawer::getContentArea() const
{
    // With the default sizes the panel is 210 px wide: the content spans x 10 to 210 on the left,
    // 0 to 200 on the right.
    const int x = orientation == Orientation::right ? 0 : edgeWidth;
    return { x, 10, getWidth() - edgeWidth, getHeight() - 20 };
}

void GadgetDrawer::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    const auto area = getContentArea();
    g.setColour (gadget.getGradientEndColour());
    g.fillRect (area);
    g.setColour (juce::Colours::black);
    g.drawRect (area, 1);

    const juce::Rectangle<int> edge = orientation == Orientation::right ? juce::Rectangle<int> (w - edgeWidth, 0, edgeWidth, h)
                                                                        : juce::Rectangle<int> (0, 0, edgeWidth, h);
    g.setColour (gadget.getColour());
    g.fillRoundedRectangle (edge.toFloat(), 2.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (edge.toFloat(), 4.0f, 1.0f);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (10, 10, 4, h - 20);

    // JUCE paints children after this method, so the content covers what is drawn here.
    afterPaint (g);
}

void GadgetDrawer::resized()
{
    if (content != nullptr)
        content->setBounds (getContentArea());
}
