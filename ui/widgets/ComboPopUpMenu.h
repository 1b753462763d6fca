#pragma once

#include "ui/widgets/ComboItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ui
{
/** The combo's list, a borderless window of its own just below the box, one
    20-px row per item. It never outlives the combo whose items it shows. */
class ComboPopUpMenu : public juce::Component
{
public:
    /** One row: the item's text, lit under the mouse; a press calls onClick. */
    class OptionRect : public juce::Component
    {
    public:
        explicit OptionRect (ComboItem item);

        std::function<void()> onClick;

        const ComboItem& getItem() const { return item; }
        bool isHovered() const { return hovered; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;

    private:
        bool hovered = false;
        ComboItem item;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionRect)
    };

    explicit ComboPopUpMenu (std::vector<ComboItem>& items);
    ~ComboPopUpMenu() override;

    /** Asks the combo to close the list. */
    std::function<void()> onDismiss;

    /** Reports the picked item; the combo closes (and deletes) the list in it. */
    std::function<void (ComboItem)> onItemChosen;

    /** Builds the rows, then shows the list as its own window directly below
        the combo's screen bounds and exactly as wide. */
    void buildAndShowAt (juce::Rectangle<int> comboScreenBounds);

    /** Replaces the rows with one for each item, in order. */
    void buildOptionRects();

    const std::vector<std::unique_ptr<OptionRect>>& getRows() const { return rows; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int rowHeight = 20;
    std::vector<ComboItem>& items;
    std::vector<std::unique_ptr<OptionRect>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboPopUpMenu)
};
} // namespace ui
