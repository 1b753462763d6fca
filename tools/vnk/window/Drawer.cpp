/*
 * Keeps one three-state box in step with the ticks of the parts listed below it. A click on the
 * box writes selected into the node of each part; the score tree reports every such change back,
 * and syncFromState() recounts and sets the box. What counts is what the tree holds, and the box
 * only mirrors it.
 */
#include "tools/vnk/window/Drawer.h"

#include "tools/vnk/window/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace vnk
{
Drawer::Drawer (ScoreState s, IProductActionSender& sender, ToolFiles& files) : scoreState (s), tree (s.getTree()), listView (s, sender, files)
{
    selectAll.onStateChange = [this] (ui::CheckBox::State next)
    { setSelectedStateForAllParts (next); };
    addAndMakeVisible (selectAll);
    addAndMakeVisible (listView);
    tree.addListener (this);
    syncFromState();
}

Drawer::~Drawer()
{
    tree.removeListener (this);
}

void Drawer::syncFromState()
{
    const int selected = scoreState.getSelectedCount();
    const int count = scoreState.getPartCount();
    // With parts at indices 0 to 2, three ticks give checked, two give mixed and none gives
    // unchecked; an empty list is unchecked too.
    selectAll.setState (count > 0 && selected == count ? ui::CheckBox::checked
                        : selected > 0                 ? ui::CheckBox::mixed
                                                       : ui::CheckBox::unchecked);
    selectAll.repaint();
}

void Drawer::setSelectedStateForAllParts (ui::CheckBox::State next)
{
    // item is a copy, but its ValueTree refers to the shared node, so the write reaches the score.
    for (auto item : scoreState.getPartItems())
        item.setSelected (next == ui::CheckBox::checked);
}

juce::Rectangle<int> Drawer::getLabelArea() const
{
    // At a width of 290 the label runs from x 52 to 250; a very narrow drawer gets a width of 0,
    // not a negative one.
    return { 52, 10, juce::jmax (0, juce::jmax (0, getWidth() - 72) - 20), 30 };
}

void Drawer::resized()
{
    selectAll.setBounds (25, 19, 12, 12);
    listView.setBounds (20, 48, getWidth() - 40, getHeight() - 68);
}

void Drawer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (Constants::kOverlayColor));
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText ("SELECT ALL", getLabelArea(), juce::Justification::centredLeft, true);
}

void Drawer::mouseDown (const juce::MouseEvent& e)
{
    if (getLabelArea().contains (e.getPosition()))
        selectAll.simulateClick();
}

void Drawer::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed.hasType (ids::PART_ITEM) && (property == ids::selected || property == ids::exportStatus))
        syncFromState();
}
} // namespace vnk
