#pragma once

#include "ui/gadget/GadgetDrawer.h"

#include <functional>

/** The desktop window that shows a gadget's drawer beside its body. It draws
    nothing itself: it clips the panel and slides it in and out. */
class GadgetDrawerViewPort : public juce::Component
{
public:
    explicit GadgetDrawerViewPort (IGadget& gadget);

    void setDrawerContent (juce::Component* content) { drawer.setContent (content); }
    juce::Component* getDrawerContent() const { return drawer.getContent(); }
    void setDrawerOrientation (GadgetDrawer::Orientation orientation) { drawer.setOrientation (orientation); }
    void setDrawerClientAreaSize (int size) { drawer.setClientAreaSize (size); }

    /** Where the window goes on screen, against the body's left or right edge
        (bodyScreenBounds in screen pixels), 5 px below its top, 10 px shorter. */
    juce::Rectangle<int> calcBoundsOnDesktop (const juce::Rectangle<int>& bodyScreenBounds) const;

    /** Slides the panel in from the body's side over 200 ms; done (when set)
        runs 210 ms later, on the message thread. */
    void revealDrawer (std::function<void()> done);

    /** Slides the panel, from wherever it is, back behind the body's side
        over 200 ms; done (when set) runs 210 ms later. */
    void concealDrawer (std::function<void()> done);

    void paint (juce::Graphics&) override {}

private:
    juce::Rectangle<int> hiddenBounds() const;
    void animateTo (juce::Rectangle<int> target, std::function<void()> done);

    GadgetDrawer drawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetDrawerViewPort)
};
