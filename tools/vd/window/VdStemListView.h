#pragma once

#include "tools/vd/model/VdState.h"
#include "tools/vd/window/VdStemView.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/ScrollMgr.h"

#include <memory>
#include <vector>

namespace vd
{
/** The scrolling list of stems, 25-px rows rebuilt from the per-score
    tree whenever a stem comes or goes. Message thread. */
class VdStemListView : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    static constexpr int rowHeight = 25;

    explicit VdStemListView (VdScoreState scoreState);
    ~VdStemListView() override;

    /** Called with the id of the stem whose remove button was pressed. */
    std::function<void (int)> onRemoveStem;

    void rebuildStemViews();
    void addStemView (juce::ValueTree stem);

    int getNumRows() const { return (int) rows.size(); }
    VdStemView* getRow (int index) const { return rows[(size_t) index].get(); }
    ui::ScrollMgr& getScrollMgr() { return scroll; }
    ui::ScrollBar& getScrollBar() { return scrollBar; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void layOutRows();
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { rebuildStemViews(); }
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
    void valueTreeRedirected (juce::ValueTree&) override { rebuildStemViews(); }

    VdScoreState scoreState;
    juce::ValueTree tree;
    std::vector<std::unique_ptr<VdStemView>> rows;
    ui::ScrollBar scrollBar;
    ui::ScrollMgr scroll;
};
} // namespace vd
