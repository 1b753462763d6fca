/*
 * Shows the shared view's page and zoom and turns clicks and slider moves into calls on the
 * controller. The controls do not update themselves: a change goes to the controller, whose
 * notification comes back through viewChanged and refreshes buttons, slider and labels. Compare
 * works apart from this, reporting press and release through onCompare and leaving the view itself
 * to the receiver.
 */
#include "tools/omv/ui/ViewerToolbar.h"

#include "tools/omv/ui/Theme.h"

namespace omv
{
ViewerToolbar::ViewerToolbar (ViewController& c) : controller (c)
{
    const auto setUp = [this] (TipButton& b, const char* id, const juce::String& text, const juce::String& tip) {
        b.setComponentID (id);
        b.text = text;
        b.setTooltip (tip);
        b.backgroundColour = theme::kGadget;
        b.textColour = theme::kText;
        b.setWantsKeyboardFocus (false);
        addAndMakeVisible (b);
    };
    setUp (previous, "btnPrev_", juce::String::charToString ((juce::juce_wchar) 0x2039), "Previous page (PageUp)");
    setUp (next, "btnNext_", juce::String::charToString ((juce::juce_wchar) 0x203A), "Next page (PageDown)");
    setUp (zoom100, "btnZoom100_", "100%", "Reset zoom to 100%");
    setUp (compare, "btnCompare_", "Compare", "Hold (or hold the B key) to show the original in the right pane");
    zoom100.cornerRadius = 10.0f;
    compare.onColour = juce::Colour (0xFFFFB83D);

    // May ask for page -1 on the first page; goToPage clamps the index and then finds nothing to
    // change.
    previous.onClick = [this] { controller.goToPage (controller.getPageIndex() - 1); };
    next.onClick = [this] { controller.goToPage (controller.getPageIndex() + 1); };
    zoom100.onClick = [this] { controller.setZoom (ViewController::zoom100); };
    // The toolbar listens to the button's raw mouse events because a hold needs both press and
    // release, which onClick does not give.
    compare.addMouseListener (this, false);

    zoomSlider.setRange (0.0, 1000.0, 1.0);
    zoomSlider.setPressedColour (theme::kSliderZoom);
    zoomSlider.setWantsKeyboardFocus (false);
    zoomSlider.onValueChange = [this] { controller.setZoom (ViewController::sliderToZoom (zoomSlider.getValue())); };
    addAndMakeVisible (zoomSlider);

    setWantsKeyboardFocus (false);
    controller.addListener (this);
    // The controller reports changes only, so the first state has to be fetched here.
    viewChanged();
}

ViewerToolbar::~ViewerToolbar()
{
    // The controller holds a plain pointer to this listener, so it must outlive the toolbar and be
    // told before the toolbar goes.
    compare.removeMouseListener (this);
    controller.removeListener (this);
}

void ViewerToolbar::setBusyText (const juce::String& text)
{
    if (text == busyText)
        return;
    busyText = text;
    repaint (busyArea);
}

void ViewerToolbar::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the toolbar itself arrive here too, hence the component test. The flag keeps the
    // reports paired: one true, then one false.
    if (e.eventComponent != &compare || comparePressed)
        return;
    comparePressed = true;
    if (onCompare)
        onCompare (true);
}

void ViewerToolbar::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != &compare || ! comparePressed)
        return;
    comparePressed = false;
    if (onCompare)
        onCompare (false);
}

void ViewerToolbar::viewChanged()
{
    // Silent, because the slider has whole steps: zoom 1.0 lands on step 286, which maps back to
    // about 1.001, and a notification would write that into the controller.
    zoomSlider.setValue (ViewController::zoomToSlider (controller.getZoom()), juce::dontSendNotification);
    const int n = (int) controller.getPages().size();
    // With three pages, index 0 enables next alone and index 2 previous alone; with no pages both
    // are off.
    previous.active = n > 0 && controller.getPageIndex() > 0;
    next.active = n > 0 && controller.getPageIndex() < n - 1;
    zoom100.active = n > 0;
    previous.repaint();
    next.repaint();
    zoom100.repaint();
    repaint();
}

void ViewerToolbar::resized()
{
    // Only the page buttons, their label and the separator follow the height; at 46 the buttons
    // sit 9 pixels down.
    const int h = getHeight();
    const int left = 0;
    previous.setBounds (left + 12, (h - 28) / 2, 30, 28);
    next.setBounds (left + 122, (h - 28) / 2, 30, 28);
    zoomSlider.setBounds (220, 10, 170, 20);
    zoom100.setBounds (460, 10, 52, 20);
    compare.setBounds (650, 10, 120, 20);
    pageLabelArea = { left + 50, 0, 64, h };
    zoomCaptionArea = { 169, 10, 38, 20 };
    zoomLabelArea = { 400, 10, 52, 20 };
    busyArea = { 960, 0, 75, 46 };
    separators = { left + 160 };
}

void ViewerToolbar::paint (juce::Graphics& g)
{
    const int h = getHeight();
    g.fillAll (theme::kBackground);
    g.setColour (theme::kBorder);
    g.fillRect (0, h - 1, getWidth(), 1);
    for (int x : separators)
        g.fillRect (x, (h - 22) / 2, 1, 22);
    g.setColour (theme::kText);
    g.setFont (theme::monoFont (13));
    g.drawText (controller.getPageLabel(), pageLabelArea, juce::Justification::centred, true);
    g.drawText (controller.getZoomLabel(), zoomLabelArea, juce::Justification::centredLeft, true);
    g.setFont (theme::uiFont (14));
    g.drawText ("Zoom", zoomCaptionArea, juce::Justification::centredLeft, true);
    g.setColour (theme::kAmber);
    g.drawText (busyText, busyArea, juce::Justification::centredLeft, true);
}
} // namespace omv
