#pragma once

#include "tools/tvr/cache/PluginInfo.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/widgets/CheckBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

namespace tvr
{
enum class PluginListKind
{
    Available = 0,
    Blacklisted = 1
};

/** One of the window's two plug-in lists. Rows are checked and unchecked by
    clicks; the widget keeps the checked rows itself, the list box's own
    selection is unused. Rows whose key is pending show a dot. Message
    thread. */
class PluginListWidget : public juce::Component,
                         public juce::ListBoxModel
{
public:
    /** What a row holds besides its painting: the "Reveal" button. Clicks
        anywhere else go through to the row. */
    class RevealRowComponent : public juce::Component
    {
    public:
        explicit RevealRowComponent (PluginListWidget& owner);

        /** Enables the button only for a path the list's canReveal takes
            (the tool's answer: an existing file or folder). */
        void setPath (const juce::String& path);

        void resized() override;

        GadgetButton& getButton() { return button; }

    private:
        PluginListWidget& owner;
        juce::String path;
        GadgetButton button;
    };

    PluginListWidget();
    ~PluginListWidget() override;

    /** Runs after every change of the checked rows. */
    std::function<void()> onSelectionChanged;

    /** Asked for each row's path: whether "Reveal" can show it. Nothing
        can without it. */
    std::function<bool (const juce::String& path)> canReveal;

    /** Runs when a row's "Reveal" is pressed, with a path canReveal took. */
    std::function<void (const juce::String& path)> onReveal;

    void setListKind (PluginListKind newKind);

    /** Replaces rows and pending keys and unchecks every row. */
    void setRows (const juce::Array<PluginInfo>& newRows, const std::set<juce::String>& newPendingKeys);
    const juce::Array<PluginInfo>& getRows() const { return rows; }
    bool isPending (const juce::String& key) const { return pendingKeys.count (key) != 0; }

    void clearSelection();
    /** Unchecks every row, then checks all of them when asked. */
    void setAllSelected (bool checkAll);
    bool isRowChecked (int row) const { return selectedRows.count (row) != 0; }

    /** Unchecked with no rows or none checked, checked when all are, mixed
        otherwise. */
    ui::CheckBox::State getSelectAllState() const;

    /** The keys of the checked rows, in row order. */
    juce::StringArray getSelectedPaths() const;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

private:
    void selectionChanged();

    juce::Array<PluginInfo> rows;
    std::set<juce::String> pendingKeys;
    std::set<int> selectedRows;
    PluginListKind kind = PluginListKind::Available;
    juce::ListBox listBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginListWidget)
};
} // namespace tvr
