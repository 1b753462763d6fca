#pragma once

#include "tools/vnk/window/Drawer.h"
#include "tools/vnk/window/StatusInfoWidget.h"
#include "tools/vnk/window/TemplateSelector.h"
#include "ui/gadget/Gadget2.h"

namespace vnk
{
/** Vinsker's window: the template selector, "Create Parts", the two PDF
    buttons, "Open Folder" and "Options" in the body, the progress line and
    "Cancel" in the head, the part list in the drawer. Message thread. */
class VnkGadget : public Gadget2,
                  private juce::ValueTree::Listener
{
public:
    /** Files and folders are the tool's: the window asks it (its ToolFiles). */
    VnkGadget (State state, ScoreState scoreState, IProductActionSender& sender, ToolFiles& files);
    ~VnkGadget() override;

    std::function<void()> onCreateParts;
    std::function<void()> onCancel;
    std::function<void()> onPartsPdfs;
    std::function<void()> onScorePdf;

    void syncFromState();
    /** "parts" beside the score file, or empty when the score file is not
        an existing file (the tool's answer). */
    juce::String getPartsFolder() const;

    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

    TemplateSelector& getTemplateSelector() { return templateSelector; }
    StatusInfoWidget& getStatusInfo() { return statusInfo; }
    Drawer& getDrawer() { return drawer; }
    GadgetButton& getCancelButton() { return cancelButton; }
    GadgetButton& getOpenFolderButton() { return openFolderButton; }
    GadgetButton& getOptionsButton() { return optionsButton; }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { syncOpenFolder(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { syncOpenFolder(); }
    void syncOpenFolder();
    void syncCancel();

    State state;
    ScoreState scoreState;
    juce::ValueTree stateTree, scoreTree;
    ToolFiles& files;
    TemplateSelector templateSelector;
    StatusInfoWidget statusInfo;
    Drawer drawer;
    GadgetButton createPartsButton, cancelButton, openFolderButton, optionsButton, partsPdfsButton, scorePdfButton;
    juce::Image logo, brandMark;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VnkGadget)
};
} // namespace vnk
