/*
 * A fixed 420 by 80 notice that cannot be dragged: setText changes its one line, and
 * showAboveScreenCentre places it and brings it up on top. It joins the desktop when first shown
 * and leaves it in the destructor.
 */
#include "tools/omv/HostScoreStatusWindow.h"

#include "tools/omv/ui/Theme.h"

namespace omv
{
HostScoreStatusWindow::HostScoreStatusWindow() : StandardWindow ("Omvelle")
{
    setFormat (Format::flat);
    setBackgroundColour (theme::kSurface);
    setCornerSize (8.0f);
    setOpacity (0.85f);
    setDraggable (false);
    setCloseButtonVisible (true);
    setSize (420, 80);
}

HostScoreStatusWindow::~HostScoreStatusWindow()
{
    setVisible (false);
    if (isOnDesktop())
        removeFromDesktop();
}

void HostScoreStatusWindow::setText (const juce::String& t)
{
    if (t == text)
        return;
    text = t;
    repaint();
}

void HostScoreStatusWindow::showAboveScreenCentre()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr)
    {
        const auto a = display->userArea;
        // On a 1920 by 1080 area starting at 0, 0 this gives x = 1500 / 2 = 750 and y = 346 - 40 =
        // 306, the same place as the fallback without a display.
        setBounds (a.getX() + (a.getWidth() - 420) / 2, a.getY() + juce::roundToInt (a.getHeight() * 0.32) - 40, 420, 80);
    }
    else
        setBounds (750, 306, 420, 80);
    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIsSemiTransparent);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

void HostScoreStatusWindow::paint (juce::Graphics& g)
{
    StandardWindow::paint (g);
    g.setColour (theme::kText);
    g.setFont (theme::uiFont (16, false));
    auto area = getLocalBounds();
    // At 420 by 80 the text gets 364 by 64.
    area = { area.getX() + 28, area.getY() + 8, std::max (0, area.getWidth() - 56), std::max (0, area.getHeight() - 16) };
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace omv
