#pragma once

#include "ui/gadget/GadgetBody.h"
#include "ui/gadget/GadgetCloseButton.h"
#include "ui/gadget/GadgetHead.h"
#include "ui/gadget/IGadget.h"

#include <functional>

/** The first form of the floating tool window. The tool builds its own head
    and body and hands them over; the sizes come from virtual operations the
    tool overrides. It keeps no placement: the tool stores its own x and y by
    overriding moved(). Message thread only. */
class Gadget : public IGadget,
               public juce::Component,
               public juce::ComponentListener
{
public:
    Gadget();
    ~Gadget() override;

    /** Called by close() and by the close button. */
    std::function<void()> onClose;

    juce::Colour getColour() override { return juce::Colour (0xff999999); }
    juce::Colour getGradientEndColour() override { return getColour().darker (0.3f); }
    juce::ColourGradient getGradient() override;

    /** This frame has no drawer. */
    void toggleDrawer() override {}

    void close() override;

    virtual int getHeadHeight() { return 0; }
    virtual int getBodyHeight() { return 206; }
    virtual int getBodyWidth() { return 200; }

    /** Takes the tool's head (not owned), puts it at the bottom of the child
        order and lets presses on it drag the frame. */
    void setHead (GadgetHead* head);

    /** The same for the body; the frame also lays itself out again whenever
        the body is resized. */
    void setBody (GadgetBody* body);

    /** Lets presses on the component drag the frame; null does nothing. */
    void addDragger (juce::Component* component);

    /** The frame's size for the tool to set: body width + 10, and head
        height + body height + 40. */
    int getViewWidth() { return getBodyWidth() + 10; }
    int getViewHeight() { return getHeadHeight() + getBodyHeight() + 40; }

    void resized() override;
    void moved() override {}
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    juce::ComponentDragger dragger;
    // The tool owns both and may destroy them before this base goes.
    juce::Component::SafePointer<GadgetBody> body;
    juce::Component::SafePointer<GadgetHead> head;
    GadgetCloseButton closeButton { *this };
    juce::Array<juce::Component::SafePointer<juce::Component>> draggers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gadget)
};
