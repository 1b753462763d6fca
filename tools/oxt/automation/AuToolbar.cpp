/*
 * Draws a strip of coloured tabs, one for each shown lane configuration, and reports presses on
 * them. loadTabs rebuilds the strip from the module's list, and a press runs the tab's callback,
 * which the bar turns into a tabClicked message with the lane id.
 */
#include "tools/oxt/automation/AuToolbar.h"

#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/iface/IOxtPreferences.h"
#include "ui/gfx/FontStyle.h"

namespace oxt::au
{
AuTab::AuTab (int id, const juce::String& text, juce::Colour c) : laneId (id), label (text), colour (c)
{
    setOpaque (true);
}

void AuTab::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    juce::Path shape;
    // The four flags round the two top corners and leave the bottom ones square.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 3.0f, 3.0f, true, true, false, false);
    g.setColour (hover ? colour.brighter (0.5f) : colour);
    g.fillPath (shape);
    g.setColour (juce::Colour (0x66000000));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::black);
    gfx::setFont (g, gfx::FontStyle::ToolbarText);
    g.drawText (label, bounds, juce::Justification::centred, false);
}

void AuTab::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void AuTab::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void AuTab::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

AuToolbar::AuToolbar()
{
    // Clicks in the gaps between tabs go to whatever lies behind the bar.
    setInterceptsMouseClicks (false, true);
}

void AuToolbar::loadTabs (IOxtPreferences& tools)
{
    tabs.clear();
    for (const auto& config : tools.getAuMod().getLaneConfigs())
        if (config.show)
            addTab (config.id, config.label, config.tabColor);
    // addTab gives a tab no bounds, and new tabs do not change the bar's own size, so the layout
    // is run by hand.
    resized();
}

void AuToolbar::addTab (int laneId, const juce::String& label, juce::Colour colour)
{
    auto tab = std::make_unique<AuTab> (laneId, label, colour);
    tab->onClick = [this, laneId] { sendMessage (AuToolbarMsg (AuToolbarMsg::Kind::tabClicked, laneId)); };
    addAndMakeVisible (*tab);
    tabs.push_back (std::move (tab));
}

void AuToolbar::resized()
{
    // Tab k starts at 45 * k, so the third one is at x 90.
    for (size_t k = 0; k < tabs.size(); ++k)
        tabs[k]->setBounds (static_cast<int> (k) * (tabWidth + tabGap), 0, tabWidth, getHeight());
}
} // namespace oxt::au
