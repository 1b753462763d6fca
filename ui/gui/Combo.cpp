/*
 * Keeps the options and, in a juce::Value, the selected id; the matching option is searched for
 * each time it is needed, so no pointer to it can go stale. The options are owned here but shown
 * as children of the menu, which a press puts on the desktop as its own window. A change arriving
 * through valueChanged goes through setSelectedId, which stores the id before onChange runs.
 */
#include "ui/gui/Combo.h"

#include "ui/gfx/Shapes.h"

namespace gui
{
Combo::Combo()
    : menu (this)
{
}

Combo::~Combo()
{
    // The rows are the menu's children but the combo's to own.
    menu.removeAllChildren();
}

void Combo::addOption (juce::String id, juce::String text)
{
    options.push_back (std::make_unique<ComboOption> (std::move (id), std::move (text), this, juce::Colour (0xff666666), juce::Colour (0xffffffff), juce::Colour (0xffcccccc), juce::Colour (0xff333333)));
    // Adding by raw pointer leaves ownership with the vector. It holds unique_ptrs, so its growth
    // does not move the options the menu refers to.
    menu.addAndMakeVisible (options.back().get());
}

void Combo::setSelectedId (juce::String id)
{
    selected = id;
    // A pick from the list may lead the owner to delete this combo, and
    // onChange with it: run a copy.
    if (auto callback = onChange)
        callback (id);
}

juce::String Combo::getSelectedId()
{
    auto* option = getSelectedOption();
    return option != nullptr ? option->getId() : juce::String();
}

ComboOption* Combo::getSelectedOption()
{
    if (selected.getValue() == juce::var (juce::String()))
        return nullptr;
    const auto id = selected.toString();
    for (auto& option : options)
        if (option->getId() == id)
            return option.get();
    // An id without an option stays stored: the box shows no text until an option with that id is
    // added and the box is repainted.
    return nullptr;
}

std::vector<std::unique_ptr<ComboOption>>& Combo::getOptions()
{
    return options;
}

void Combo::setBgColor (juce::Colour colour)
{
    background = colour;
}

void Combo::showPopUp()
{
    menu.setOpaque (false);
    if (menu.isOnDesktop())
        menu.removeFromDesktop();
    menu.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow, nullptr);
    menu.toFront (true);
    menu.setVisible (true);

    menu.setAlwaysOnTop (true);
    const auto screen = getScreenBounds();
    // On the desktop these are screen coordinates. A 120 x 24 box at (100, 50) with 3 options and
    // a row height of 20 puts the list at (102, 76), 116 wide and 60 high.
    menu.setBounds (screen.getX() + 2, screen.getY() + getHeight() + 2, getWidth() - 4, static_cast<int> (options.size()) * menu.getRowHeight());
    menu.repaint();
}

void Combo::closePopUp()
{
    if (! menu.isOnDesktop())
        return;
    menu.removeFromDesktop();
    // Needed to show a newly selected text, since setSelectedId does not repaint.
    repaint();
}

void Combo::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (background);
    gfx::fillRoundedRect (g, bounds, 4.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    gfx::drawRoundedRect (g, bounds, 4.0f, 1.0f, true, true, true, true);

    if (auto* option = getSelectedOption())
    {
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (option->getText(), juce::Rectangle<int> (4, 4, juce::jmax (w - 8, 0), juce::jmax (h - 8, 0)), juce::Justification::centredLeft, false);
    }

    const float arrowHeight = 8.86f;
    // Centres the arrow vertically: a height of 24 leaves 7.57 above and below it.
    const float m = (static_cast<float> (h) - arrowHeight) * 0.5f;
    const float fw = static_cast<float> (w);
    juce::Path arrow;
    arrow.addTriangle (fw - 20.0f, m, fw - 10.0f, m, fw - 15.0f, m + arrowHeight);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (arrow);
}

void Combo::mouseDown (const juce::MouseEvent&)
{
    showPopUp();
}

void Combo::valueChanged (juce::Value& value)
{
    setSelectedId (value.toString());
}
} // namespace gui
