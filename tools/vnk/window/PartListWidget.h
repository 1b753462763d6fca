/*
 * Declares the stack of part rows and the viewport that scrolls it. The stack listens to the score
 * tree and, when a part or the list node itself comes or goes, drops its rows and makes new ones;
 * changed properties are left to the rows. A pointer from getRow() is therefore good only until
 * the next such change.
 */
#pragma once

#include "tools/vnk/window/PartItemWidget.h"

#include <memory>
#include <vector>

namespace vnk
{
/** The rows of the part list, 25 px each, rebuilt whenever a part comes or
    goes. Message thread. */
class PartListWidget : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    static constexpr int rowHeight = 25;

    PartListWidget (ScoreState scoreState, IProductActionSender& sender, ToolFiles& files);
    ~PartListWidget() override;

    void buildPartItemWidgets();
    void addPartItemWidget (ScoreState::PartItem item);

    int getNumRows() const { return (int) rows.size(); }
    // index must lie between 0 and getNumRows() - 1; it is not checked here.
    PartItemWidget* getRow (int index) const { return rows[(size_t) index].get(); }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { buildPartItemWidgets(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { buildPartItemWidgets(); }
    void valueTreeRedirected (juce::ValueTree&) override { buildPartItemWidgets(); }

    ScoreState scoreState;
    juce::ValueTree tree;
    IProductActionSender& sender;
    ToolFiles& files;
    // Owns the rows; addAndMakeVisible() links them to this parent without taking them over.
    std::vector<std::unique_ptr<PartItemWidget>> rows;
};

/** The part list in a view that scrolls vertically. */
class PartListWidgetViewport : public juce::Viewport
{
public:
    PartListWidgetViewport (ScoreState scoreState, IProductActionSender& sender, ToolFiles& files);

    PartListWidget& getList() { return list; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    PartListWidget list;
};
} // namespace vnk
