/*
 * Lays out a browsable library: a strip of letter tabs, one row per stored item, and the panel
 * that holds both. The panel and the tab strip each take a BrvLibraryState and each listen to
 * value trees themselves, so a change can reach either one directly. Rows and tabs hold no pointer
 * to their owner. They report through std::function members, which start empty and have to be
 * filled after the component is built. The panel passes a chosen item on through its own
 * onItemSelected.
 */
#pragma once

#include "platform/Presenter.h"
#include "tools/brv/model/BrvLibraryState.h"
#include "ui/widgets/DarkTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace brv
{
/** The vertical strip of letter tabs that filters the library. */
class BrvLibraryFilterTabBar : public juce::Component,
                               private juce::ValueTree::Listener
{
public:
    class Tab : public juce::Component
    {
    public:
        std::function<void()> onClick;
        juce::String letter;
        // Both flags are plain fields, so setting one does not redraw the tab; whoever changes
        // them has to call repaint() as well.
        bool selected = false;
        bool hasItems = false;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;
        // Entering and leaving only ask for a redraw. Unlike the rows, a tab keeps no hover flag,
        // so its look under the mouse can only come from what paint asks at that moment.
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }
    };

    explicit BrvLibraryFilterTabBar (BrvLibraryState library);
    ~BrvLibraryFilterTabBar() override;

    bool filterLetterHasItems (const juce::String& letter);
    void syncFromState();
    void resized() override;

    const std::vector<std::unique_ptr<Tab>>& getTabs() const { return tabs; }
    static const std::vector<juce::String>& getLetters();

private:
    void buildTabs();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;

    std::vector<std::unique_ptr<Tab>> tabs;
    // JUCE ties a listener to the ValueTree object it was added to, not to the data that object
    // shares, so the listener has to be registered on an object that lives as long as this
    // component.
    BrvLibraryState library;
};

/** One stored diagram in the list: click to load, double click to rename,
    the cross to remove (after confirmation). */
class BrvLibraryItemWidget : public juce::Component
{
public:
    class BtnRemove : public juce::Component
    {
    public:
        std::function<void()> onClick;
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        bool hovered = false;
    };

    explicit BrvLibraryItemWidget (BrvLibraryState::ItemList::Item item);

    std::function<void()> onClick, onRemove;

    void showEditor();
    void submitEditor();

    BrvLibraryState::ItemList::Item getItem() const { return item; }
    DarkTextEditor& getEditor() { return editor; }
    BtnRemove& getRemoveButton() { return removeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    // JUCE sends a mouseDown for each press before it sends this, so a double click has already
    // been through the single click handler.
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    DarkTextEditor editor;
    BrvLibraryState::ItemList::Item item;
    bool hovered = false;
    BtnRemove removeButton;
};

/** The library in the window's lower right corner: letter tabs on the left,
    the scrolling list of the items that match the filter on the right.
    It rebuilds itself from the library tree. Message thread. */
class BrvLibraryWidget : public juce::Component,
                         private juce::ValueTree::Listener
{
public:
    explicit BrvLibraryWidget (BrvLibraryState library);
    ~BrvLibraryWidget() override;

    std::function<void (BrvLibraryState::ItemList::Item)> onItemSelected;

    /** Where removal asks for confirmation; without one nothing is removed. */
    void setPresenter (platform::IPresenter* p) { presenter = p; }

    void buildItemsWithFilter();
    void setFilterForItemStoreName (const juce::String& name);

    void paint (juce::Graphics& g) override;
    void resized() override;

    const std::vector<std::unique_ptr<BrvLibraryItemWidget>>& getItemWidgets() const { return items; }
    BrvLibraryFilterTabBar& getTabBar() { return tabBar; }
    juce::Viewport& getViewport() { return viewport; }

private:
    void layoutItems();
    void confirmRemoval (BrvLibraryState::ItemList::Item item);
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;

    int tabStripWidth = 25;
    int tabStripTop = 10;
    int tabStripBottomGap = 20;
    int itemHeight = 20;
    int itemWidthReduction = 50;

    BrvLibraryState library;
    // Rows are held by pointer because a juce::Component can be neither copied nor moved.
    // Destroying a row invalidates pointers taken through getItemWidgets, so don't keep them
    // across a rebuild.
    std::vector<std::unique_ptr<BrvLibraryItemWidget>> items;
    juce::Viewport viewport;
    // Held by value, so it must not be given to a Viewport with ownership, or it would be deleted
    // twice.
    juce::Component content;
    BrvLibraryFilterTabBar tabBar;
    // A raw pointer that setPresenter merely stores: the presenter has to outlive this widget or
    // be replaced with null first.
    platform::IPresenter* presenter = nullptr;
};
} // namespace brv
