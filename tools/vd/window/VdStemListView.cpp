/*
 * Shows one row per STEM node and scrolls them by hand. The scroll bar reports a drag to the
 * scroll manager, whose change callback updates the bar and moves the rows, so both follow one
 * position. Structural changes in the tree discard and recreate all rows.
 */
#include "tools/vd/window/VdStemListView.h"

#include "tools/vd/window/VdUtils.h"

namespace vd
{
VdStemListView::VdStemListView (VdScoreState s) : scoreState (s), tree (s.getTree())
{
    scrollBar.setIsVertical (true);
    addAndMakeVisible (scrollBar);
    scrollBar.onScroll = [this] (float position)
    { scroll.setScrollPos (position); };
    scroll.onChange = [this] (float position, float viewport, float content)
    {
        scrollBar.setContentSize (content);
        scrollBar.setViewPortSize (viewport);
        scrollBar.scrollPos = position;
        scrollBar.placeThumb();
        layOutRows();
    };
    tree.addListener (this);
    rebuildStemViews();
}

VdStemListView::~VdStemListView()
{
    tree.removeListener (this);
}

void VdStemListView::rebuildStemViews()
{
    // Destroying a row component also detaches it from this view. A missing STEM_LIST yields an
    // invalid tree, so the loop adds nothing.
    rows.clear();
    for (const auto& child : tree.getChildWithName (ids::STEM_LIST))
        if (child.hasType (ids::STEM))
            addStemView (child);
    scroll.setContentSize ((float) (rowHeight * (int) rows.size()));
    layOutRows();
}

// Leaves the new row without bounds; rebuildStemViews lays the rows out once all are added.
void VdStemListView::addStemView (juce::ValueTree stem)
{
    auto row = std::make_unique<VdStemView> (VdScoreState::Stem (stem));
    row->onRemove = [this] (int id)
    {
        if (onRemoveStem)
            onRemoveStem (id);
    };
    addAndMakeVisible (*row);
    rows.push_back (std::move (row));
}

void VdStemListView::layOutRows()
{
    const auto position = scroll.getScrollPos();
    // With position 30, row 4 sits at 4 * 25 - 30 = 70 and row 0 at -30, partly clipped.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (0, (int) ((float) (rowHeight * (int) i) - position), getWidth() - 20, rowHeight);
}

void VdStemListView::resized()
{
    layOutRows();
    scrollBar.setBounds (getWidth() - 20, 0, 20, getHeight());
    scroll.setViewPortSize ((float) getHeight());
}

void VdStemListView::paint (juce::Graphics& g)
{
    g.setGradientFill (VdUtils::getGrayGradient ((float) getWidth()));
    g.fillAll();
}

void VdStemListView::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent.hasType (ids::STEM_LIST))
        rebuildStemViews();
}
} // namespace vd
