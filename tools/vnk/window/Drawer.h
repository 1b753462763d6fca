/*
 * Pairs a select-all box with the scrolling part list and listens to the score tree, so that a
 * tick changed in a row, or a part added or removed, updates the box without the row knowing of
 * it.
 */
#pragma once

#include "tools/vnk/window/PartListWidget.h"

namespace vnk
{
/** The drawer beside the window: the select-all box over the part list.
    Message thread. */
class Drawer : public juce::Component,
               private juce::ValueTree::Listener
{
public:
    Drawer (ScoreState scoreState, IProductActionSender& sender, ToolFiles& files);
    ~Drawer() override;

    void syncFromState();
    void setSelectedStateForAllParts (ui::CheckBox::State state);

    ui::CheckBox& getSelectAll() { return selectAll; }
    PartListWidgetViewport& getListView() { return listView; }
    juce::Rectangle<int> getLabelArea() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { syncFromState(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { syncFromState(); }

    ScoreState scoreState;
    // JUCE ties a listener to this very ValueTree object, not to the node behind it, so the object
    // must live as long as the registration.
    juce::ValueTree tree;
    ui::CheckBox selectAll;
    PartListWidgetViewport listView;
};
} // namespace vnk
