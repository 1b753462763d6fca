#pragma once

#include "ui/gadget/IGadget.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The panel of a gadget's drawer: a content area in the frame's dark colour
    with an edge strip on its outer side. It holds the tool's content
    component, which it lays out but does not own. */
class GadgetDrawer : public juce::Component
{
public:
    /** Which edge of the body the drawer opens against. */
    enum class Orientation : int
    {
        left = 0,
        right = 1
    };

    explicit GadgetDrawer (IGadget& gadget);

    /** Replaces the content (the old one is taken off the panel, not deleted);
        null leaves the panel empty. */
    void setContent (juce::Component* content);
    juce::Component* getContent() const { return content; }

    void setOrientation (Orientation newOrientation);
    Orientation getOrientation() const { return orientation; }

    /** The width of the content area, in pixels. */
    void setClientAreaSize (int size);

    /** The drawer's full width: the edge strip plus the content area. */
    int calcDrawerSize() const { return edgeWidth + clientAreaSize; }

    /** Subclasses draw over the panel here, at the end of every paint. */
    virtual void afterPaint (juce::Graphics&) {}

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}

private:
    juce::Rectangle<int> getContentArea() const;

    int edgeWidth = 10;
    IGadget& gadget;
    juce::Component* content = nullptr;
    Orientation orientation = Orientation::left;
    int clientAreaSize = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetDrawer)
};
