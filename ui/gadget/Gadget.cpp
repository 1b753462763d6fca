/*
 * Frames a tool's head and body as one draggable window with a shadow and a close button. The
 * sizes come from virtual getters, and resized() turns them into positions for head, body and
 * button; setHead and setBody run that layout themselves. Presses on the head, the body and added
 * draggers reach the frame through mouse listeners and move it as a whole.
 */
#include "ui/gadget/Gadget.h"

#include "ui/gfx/Shapes.h"

Gadget::Gadget()
{
    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
}

Gadget::~Gadget()
{
    // Head, body and the extra draggers belong to the tool and may outlive
    // the frame: leave none of them pointing back at it.
    for (auto& component : draggers)
        if (component != nullptr)
            component->removeMouseListener (this);
    if (body != nullptr)
        body->removeComponentListener (this);
}

juce::ColourGradient Gadget::getGradient()
{
    return juce::ColourGradient (getColour(), 0.0f, 0.0f, getGradientEndColour(), static_cast<float> (getWidth()), 0.0f, false);
}

void Gadget::close()
{
    if (onClose)
        onClose();
}

void Gadget::setHead (GadgetHead* newHead)
{
    head = newHead;
    if (head == nullptr)
        return;

    addAndMakeVisible (head, 0);
    addDragger (head);
    resized();
}

void Gadget::setBody (GadgetBody* newBody)
{
    body = newBody;
    if (body == nullptr)
        return;

    addAndMakeVisible (body, 0);
    addDragger (body);
    body->addComponentListener (this);
    resized();
}

void Gadget::addDragger (juce::Component* component)
{
    if (component == nullptr)
        return;
    // False leaves out presses on the component's own children, so a button inside it does not
    // drag the frame.
    component->addMouseListener (this, false);
    draggers.add (component);
}

void Gadget::resized()
{
    const int hh = getHeadHeight();
    const int bw = getBodyWidth();
    const int bh = getBodyHeight();

    if (body != nullptr)
        body->setBounds (0, hh + 30, bw, bh);

    // With head height 70 and body width 200, the head spans 30 to 100 vertically, ending where
    // the body starts, and is 7 pixels narrower on each side.
    if (head != nullptr)
        head->setBounds (7, 30, bw - 14, hh);

    if (head != nullptr)
        closeButton.setBounds (bw - 35, 35, 20, 20);
    else
        closeButton.setBounds (bw - 25, hh + 14, 20, 20);
}

void Gadget::paint (juce::Graphics& g)
{
    const auto hh = static_cast<float> (getHeadHeight());
    const auto bw = static_cast<float> (getBodyWidth());
    const auto bh = static_cast<float> (getBodyHeight());

    g.setColour (juce::Colour (0xff333333).withAlpha (0.3f));
    gfx::fillRoundedRect (g, { 20.0f, 40.0f, bw - 20.0f, hh }, 10.0f, true, true, false, false);
    // This is the body's rectangle moved by 10 both ways; getViewWidth() and getViewHeight()
    // include the room for it.
    gfx::fillRoundedRect (g, { 10.0f, hh + 40.0f, bw, bh }, 10.0f, true, true, true, true);
}

void Gadget::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
}

void Gadget::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, nullptr);
}

// Only a change of the body's size matters. The layout sets the body's bounds and so may call back
// here, but setting equal bounds again sends nothing, which ends the recursion.
void Gadget::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component == body.getComponent() && wasResized)
        resized();
}
