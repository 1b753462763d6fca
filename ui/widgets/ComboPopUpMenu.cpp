/*
 * Shows a list of items as rows in a temporary desktop window and turns presses into two
 * callbacks. Each row is built with a copy of its item, and a press on it travels through the
 * row's onClick to onItemChosen; a press outside the bounds goes to onDismiss. Either callback may
 * delete the pop-up, so each is run from a local copy, with no member touched afterwards.
 */
#include "ui/widgets/ComboPopUpMenu.h"

namespace ui
{
namespace
{
    // Insets the text by 4 px a side, so a 100 by 20 row leaves 92 by 12; a row under 8 px gets an
    // empty area, not a negative one.
    void drawItemText (juce::Graphics& g, const juce::String& text, int w, int h)
    {
        g.drawText (text, juce::Rectangle<int> (4, 4, juce::jmax (w - 8, 0), juce::jmax (h - 8, 0)), juce::Justification::centredLeft, false);
    }
} // namespace

ComboPopUpMenu::OptionRect::OptionRect (ComboItem item_)
    : item (std::move (item_))
{
}

void ComboPopUpMenu::OptionRect::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ComboPopUpMenu::OptionRect::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void ComboPopUpMenu::OptionRect::mouseDown (const juce::MouseEvent&)
{
    // A pick deletes this row while its callback runs: call a copy, and
    // touch nothing of the row afterwards.
    if (auto callback = onClick)
        callback();
}

void ComboPopUpMenu::OptionRect::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colour (0x33ffffff));
        g.fillAll();
    }
    g.setColour (juce::Colour (0xffffffff));
    drawItemText (g, item.text, getWidth(), getHeight());
}

ComboPopUpMenu::ComboPopUpMenu (std::vector<ComboItem>& items_)
    : items (items_)
{
}

ComboPopUpMenu::~ComboPopUpMenu()
{
    while (! rows.empty())
        rows.pop_back();
}

void ComboPopUpMenu::buildAndShowAt (juce::Rectangle<int> r)
{
    buildOptionRects();
    // The height needs the rows built first: three items below a box at y 100 and 20 high give a
    // window at y 120, 60 high.
    setBounds (r.getX(), r.getY() + r.getHeight(), r.getWidth(), juce::jmax (static_cast<int> (rows.size()) * rowHeight, 0));
    addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow, nullptr);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

void ComboPopUpMenu::buildOptionRects()
{
    while (! rows.empty())
        rows.pop_back();

    for (const auto& item : items)
    {
        auto row = std::make_unique<OptionRect> (item);
        row->onClick = [this, chosen = item]
        {
            // The list and this row go inside the handler: keep copies.
            if (auto handler = onItemChosen)
                handler (chosen);
        };
        addAndMakeVisible (row.get());
        rows.push_back (std::move (row));
    }
    // Adding children does not change the pop-up's size, so the new rows are laid out by hand.
    resized();
}

void ComboPopUpMenu::mouseDown (const juce::MouseEvent& e)
{
    // Dismissing deletes this pop-up, and onDismiss with it: run a copy.
    if (getLocalBounds().contains (e.position.toInt()))
        return;
    if (auto callback = onDismiss)
        callback();
}

void ComboPopUpMenu::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void ComboPopUpMenu::resized()
{
    int i = 0;
    for (auto& row : rows)
        row->setBounds (0, i++ * rowHeight, getWidth(), rowHeight);
}
} // namespace ui
