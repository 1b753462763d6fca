#pragma once

#include "tools/omv/ui/ViewController.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/widgets/Slider.h"

namespace omv
{
/** The strip above the panes: page buttons and label, the zoom slider and
    label, "100%", the Compare hold button and a busy text. Positions are
    fixed; they do not follow the toolbar's width. */
class ViewerToolbar : public juce::Component,
                      private ViewController::Listener
{
public:
    class TipButton : public GadgetButton,
                      public juce::SettableTooltipClient
    {
    };

    explicit ViewerToolbar (ViewController& controller);
    ~ViewerToolbar() override;

    /** true when the Compare hold starts, false when it ends. */
    std::function<void (bool)> onCompare;

    void setBusyText (const juce::String& text);
    juce::String getBusyText() const { return busyText; }

    TipButton& getPrevious() { return previous; }
    TipButton& getNext() { return next; }
    TipButton& getZoom100() { return zoom100; }
    TipButton& getCompare() { return compare; }
    ui::Slider& getZoomSlider() { return zoomSlider; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void viewChanged() override;

    ViewController& controller;
    TipButton previous, next, zoom100, compare;
    ui::Slider zoomSlider;
    bool comparePressed = false;
    juce::String busyText;
    juce::Rectangle<int> pageLabelArea, zoomCaptionArea, zoomLabelArea, busyArea;
    std::vector<int> separators;
};
} // namespace omv
