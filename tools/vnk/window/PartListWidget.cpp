/*
 * Stacks one row widget per part in the order of getPartItems(), making the whole stack anew from
 * the tree rather than patching it, and sizes it so that the viewport can scroll it.
 */
#include "tools/vnk/window/PartListWidget.h"

namespace vnk
{
PartListWidget::PartListWidget (ScoreState s, IProductActionSender& actionSender, ToolFiles& f)
    : scoreState (s), tree (s.getTree()), sender (actionSender), files (f)
{
    tree.addListener (this);
    buildPartItemWidgets();
}

PartListWidget::~PartListWidget()
{
    tree.removeListener (this);
}

void PartListWidget::buildPartItemWidgets()
{
    rows.clear();
    for (const auto& item : scoreState.getPartItems())
        addPartItemWidget (item);
    setSize (getWidth(), rowHeight * (int) rows.size());
    // setSize() calls resized() only when the size changes; a rebuild with the same number of rows
    // needs this call, or the new rows keep empty bounds.
    resized();
}

void PartListWidget::addPartItemWidget (ScoreState::PartItem item)
{
    auto row = std::make_unique<PartItemWidget> (item, sender, files);
    addAndMakeVisible (*row);
    rows.push_back (std::move (row));
}

void PartListWidget::resized()
{
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, rowHeight * (int) i, getWidth(), rowHeight);
}

void PartListWidget::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));
    g.setColour (juce::Colour (0xff333333));
    g.drawRect (getLocalBounds(), 1);
}

PartListWidgetViewport::PartListWidgetViewport (ScoreState s, IProductActionSender& sender, ToolFiles& files) : list (s, sender, files)
{
    setScrollBarsShown (true, false);
    // false leaves the ownership here: list is a member, so the viewport must not delete it.
    setViewedComponent (&list, false);
}

void PartListWidgetViewport::resized()
{
    // Must run first, since getMaximumVisibleWidth() depends on the layout it makes.
    juce::Viewport::resized();
    list.setSize (getMaximumVisibleWidth(), PartListWidget::rowHeight * list.getNumRows());
}

void PartListWidgetViewport::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));
}
} // namespace vnk
