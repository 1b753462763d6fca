#pragma once

#include "ui/gadget/GadgetBody.h"
#include "ui/gadget/GadgetCloseButton.h"
#include "ui/gadget/GadgetDrawerViewPort.h"
#include "ui/gadget/GadgetHead.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/IGadget.h"

#include <functional>
#include <memory>
#include <optional>

/** The frame of a tool's floating window: an optional head strip, a body card,
    a drop shadow, a close button and an optional drawer beside the body. The
    user drags it by any free spot; every move writes its placement into the
    tool's state tree. A tool derives its gadget from it, sizes the body, sets
    the colours and lays its controls out in the body's client area.
    Message thread only. */
class Gadget2 : public juce::Component,
                public IGadget
{
public:
    explicit Gadget2 (GadgetState state);
    ~Gadget2() override;

    /** Called when the close button is released. */
    std::function<void()> onClose;

    /** Set the body's size in pixels, or show or hide the head; the frame is
        resized at once to the body plus the shadow margin, the head (70 px) or
        the strip above the body (20 px). */
    void setBodyWidth (int width);
    void setBodyHeight (int height);
    void setHeadVisible (bool shouldBeVisible);

    /** The main colour and the colour the left-to-right gradient ends in. */
    void setGradient (juce::Colour start, juce::Colour end);

    /** Paints the head flat in the colour; empty goes back to the gradient. */
    void setHeadColor (std::optional<juce::Colour> colour);

    /** Shows the picture (not owned) in the body in place of the gradient;
        null goes back to the gradient. */
    void setBodyBackgroundImage (juce::Image* image) { body.setBackgroundImage (image); }

    /** The colour tools paint their titles and labels in; the frame itself
        does not use it. */
    void setOverlayColor (juce::Colour colour);
    juce::Colour getOverlayColor() const { return overlayColour; }

    juce::Colour getColour() override { return mainColour; }
    juce::Colour getGradientEndColour() override { return gradientEndColour; }
    juce::ColourGradient getGradient() override;

    /** Bounds of the body and the head, in frame coordinates. */
    juce::Rectangle<int> getBodyBounds() const { return body.getBounds(); }
    juce::Rectangle<int> getHeadBounds() const { return head.getBounds(); }

    /** Where controls go in the body, in frame coordinates. */
    juce::Rectangle<float> getBodyClientArea() const;

    /** The head's bounds less 5 px on each side, in frame coordinates. */
    juce::Rectangle<float> getHeadClientArea() const;

    /** Covers the monitor the frame is on and records "maximized". */
    void maximize();

    /** Draws the title at the top right of the body's client area, in the
        rounded display face at 17 pt and the context's current colour. */
    void paintOverlayTitle (juce::Graphics& g, juce::String title);

    /** true gives the frame a new empty drawer (on the left, 200 px wide);
        false deletes the drawer. */
    void setHasDrawer (bool hasDrawer);

    /** Replaces the drawer by one that shows the content (not owned) against
        the orientation's edge, clientAreaSize px wide (-1 for 200); null
        content deletes the drawer. */
    void setDrawer (juce::Component* content, GadgetDrawer::Orientation orientation, int clientAreaSize);

    /** True while a drawer is on the desktop. */
    bool isDrawerOpen() const;

    /** The drawer's content, or null without a drawer. */
    juce::Component* getDrawerContent() const;

    /** Slides an open drawer shut and calls done (when set) once it has left
        the desktop, so done may install and open another drawer at once. */
    void concealDrawer (std::function<void()> done);

    void toggleDrawer() override;
    void close() override {}

    /** Hooks for the tool's gadget. */
    virtual void paintBodyOverlays (juce::Graphics&) {}
    virtual void paintOverlays (juce::Graphics&) {}
    virtual void afterResized() {}
    virtual void afterPaint (juce::Graphics&) {}
    virtual void afterMouseDown (const juce::MouseEvent&) {}
    virtual void afterMoved() {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void moved() override;

private:
    bool isSizedToMonitor() const;
    void updateSize();
    void openDrawer();
    void closeDrawer (std::function<void()> done);

    bool headVisible = true;
    int bodyWidth = 0;
    int bodyHeight = 0;
    GadgetBody body { *this };
    GadgetHead head { *this };
    juce::ComponentDragger dragger;
    juce::Colour mainColour { 0xff999999 };
    juce::Colour gradientEndColour { juce::Colour (0xff999999).darker (0.7f) };
    juce::Colour overlayColour { 0xfffefefe };
    GadgetCloseButton closeButton { *this };
    GadgetState gadgetState;
    std::unique_ptr<GadgetDrawerViewPort> drawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gadget2)
};
