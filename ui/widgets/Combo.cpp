/*
 * Shows the selected item and opens a pop-up list to choose another. A press opens the list, or
 * closes it if it is showing; a choice goes through itemChosen to the owner's onChange. While a
 * list exists a global mouse listener is registered with the desktop, and closeList and dropList
 * take it off again.
 */
#include "ui/widgets/Combo.h"

#include "ui/gfx/Shapes.h"

namespace ui
{
Combo::Combo() = default;

Combo::~Combo()
{
    // Also takes the global listener off, so the desktop does not keep a pointer to it once the
    // combo is destroyed.
    closeList();
}

void Combo::addItem (juce::String id, juce::String text)
{
    items.push_back ({ std::move (id), std::move (text) });
}

void Combo::setSelectedIdLocally (juce::String id)
{
    selectedId = std::move (id);
    repaint();
}

void Combo::setOffValueId (juce::String id)
{
    offId = std::move (id);
}

void Combo::setBgColor (juce::Colour colour)
{
    background = colour;
}

void Combo::setBgColorOff (juce::Colour colour)
{
    backgroundOff = colour;
}

void Combo::setBorderColor (juce::Colour colour)
{
    border = colour;
}

void Combo::setTextColor (juce::Colour colour)
{
    textColour = colour;
}

void Combo::closeList()
{
    if (popUp == nullptr)
        return;
    if (outsideClickListener != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (outsideClickListener.get());
    if (popUp->isOnDesktop())
        popUp->removeFromDesktop();
    popUp.reset();
}

// For a list that is no longer showing: like closeList, but without taking the window off the
// desktop first.
void Combo::dropList()
{
    if (outsideClickListener != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (outsideClickListener.get());
    popUp.reset();
}

// Expects no list to be open; mouseDown sees to that. The listener object is made once and reused
// for later lists.
void Combo::showPopUpMenu()
{
    popUp = std::make_unique<ComboPopUpMenu> (items);
    popUp->buildAndShowAt (getScreenBounds());
    popUp->onItemChosen = [this] (ComboItem item)
    { itemChosen (item); };
    popUp->onDismiss = [this]
    { closeList(); };

    if (outsideClickListener == nullptr)
        outsideClickListener = std::make_unique<ComboOutsideClickListener> (*this);
    juce::Desktop::getInstance().addGlobalMouseListener (outsideClickListener.get());
}

void Combo::itemChosen (const ComboItem& item)
{
    // The owner's callback may delete the combo; the close below deletes the
    // pop-up and the row whose press led here, so nothing of them is touched
    // after it.
    const juce::Component::SafePointer<Combo> self (this);
    // Choosing the current item only closes the list. The selection is not changed here: the owner
    // does that with setSelectedIdLocally.
    if (item.id != selectedId)
        if (auto callback = onChange)
            callback (item.id);
    if (self != nullptr)
        closeList();
}

void Combo::handleOutsideMouseDown (const juce::MouseEvent& e)
{
    if (popUp == nullptr)
        return;

    if (popUp->isOnDesktop() && popUp->isShowing())
    {
        const auto p = e.getScreenPosition();
        // A press on the combo is left to mouseDown. Closing the list here as well could make that
        // same press open it again.
        if (getScreenBounds().contains (p) || popUp->getScreenBounds().contains (p))
            return;
        closeList();
        return;
    }
    dropList();
}

void Combo::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Combo::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Combo::mouseDown (const juce::MouseEvent&)
{
    if (popUp != nullptr)
    {
        if (popUp->isOnDesktop() && popUp->isShowing())
        {
            closeList();
            return;
        }
        // A list that exists but is not showing is discarded, and the press opens a fresh one.
        dropList();
    }
    showPopUpMenu();
}

void Combo::paint (juce::Graphics& g)
{
    constexpr int arrowRoom = 12; // the arrow from w - 10 to w - 5, and a gap before it
    const int w = getWidth();
    const int h = getHeight();
    const auto bounds = getLocalBounds().toFloat();
    const bool isOff = selectedId == offId;

    auto colour = isOff ? backgroundOff : background;
    if (hovered)
        colour = colour.brighter (0.12f);
    g.setColour (colour);
    gfx::fillRoundedRect (g, bounds, 3.0f, true, true, true, true);
    g.setColour (border);
    gfx::drawRoundedRect (g, bounds, 3.0f, 1.0f, true, true, true, true);
    if (! isOff)
        gfx::drawRoundedRect (g, { 0.5f, 0.5f, static_cast<float> (w), static_cast<float> (h) }, 3.0f, 2.0f, true, true, true, true);

    // The text keeps two pixels clear of the arrow, narrowed where it is too
    // wide for that: "1/16" ran into the arrow of the tempo tray's snap combo.
    for (const auto& item : items)
    {
        // The first item with the selected id is drawn; if none matches, the combo shows no text.
        if (item.id != selectedId)
            continue;
        g.setColour (textColour);
        // At a width of 60 the text box is 44 wide and ends at x = 48, with the arrow starting at
        // 50. Long text may be squeezed to half its width.
        g.drawFittedText (item.text, juce::Rectangle<int> (4, 4, juce::jmax (w - 4 - arrowRoom, 0), juce::jmax (h - 8, 0)), juce::Justification::centredLeft, 1, 0.5f);
        break;
    }

    const float fw = static_cast<float> (w);
    // Centres the 4 px high arrow: a height of 20 puts its top at 8 and its tip at 12.
    const float y0 = (static_cast<float> (h) - 4.0f) * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (fw - 10.0f, y0, fw - 5.0f, y0, fw - 7.5f, y0 + 4.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (arrow);

    if (isOff)
    {
        g.setColour (juce::Colour (0x99ffffff));
        g.fillRect (3, 2, w - 6, 1);
    }
}
} // namespace ui
