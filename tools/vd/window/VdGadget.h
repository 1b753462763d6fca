#pragma once

#include "tools/vd/model/VdState.h"
#include "tools/vd/window/VdOptionsPanel.h"
#include "tools/vd/window/VdStemListView.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetMainButton.h"
#include "ui/gadget/ToolFiles.h"

namespace vd
{
/** Vardex's window: the export folder in the head, the stem list, "Add",
    the export button, the toggle-all box and the options drawer. What needs
    the host or the desktop goes through the callbacks the tool sets.
    Message thread. */
class VdGadget : public Gadget2,
                 private juce::ValueTree::Listener
{
public:
    /** files: the tool's port, which chooses the export folder and says
        whether a path names one. */
    VdGadget (VdState state, VdScoreState scoreState, ToolFiles& files);
    ~VdGadget() override;

    std::function<void()> onAddStem;
    std::function<void()> onExport;
    std::function<void (int)> onRemoveStem;
    /** Shows the export folder in the file manager. */
    std::function<void()> onShowFolder;

    void afterResized() override;
    void paintOverlays (juce::Graphics& g) override;
    void visibilityChanged() override;

    void selectFolder();
    void openExportFolder();
    void syncFromStateToggleAllCheckBox();
    void setSelectedStateForAllStems (ui::CheckBox::State state);

    VdStemListView& getStemList() { return stemList; }
    VdOptionsPanel& getOptionsPanel() { return optionsPanel; }
    ui::CheckBox& getToggleAll() { return toggleAll; }
    GadgetButton& getAddButton() { return addButton; }
    GadgetMainButton& getExportButton() { return exportButton; }
    GadgetButton& getSelectFolderButton() { return selectFolderButton; }
    GadgetButton& getShowButton() { return showButton; }
    GadgetButton& getOptionsButton() { return optionsButton; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int) override;
    void stemsChanged();

    VdState state;
    VdScoreState scoreState;
    ToolFiles& files;
    juce::ValueTree scoreTree;
    VdOptionsPanel optionsPanel;
    VdStemListView stemList;
    GadgetButton addButton;
    GadgetMainButton exportButton;
    GadgetButton selectFolderButton, showButton, optionsButton;
    ui::CheckBox toggleAll;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VdGadget)
};
} // namespace vd
