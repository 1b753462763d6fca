#pragma once

#include "tools/zlt/model/State.h"
#include "tools/zlt/tracking/ImportFileWatcher.h"
#include "tools/zlt/ui/ChipContainerWidget.h"
#include "tools/zlt/ui/ClipLibraryDrawer.h"
#include "tools/zlt/ui/OptionsDrawer.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetLed.h"
#include "ui/gadget/GadgetMainButton.h"

#include <functional>
#include <memory>

namespace zlt
{
/** Zeltran's window: the chip area in the head; in the body the main
    button (fetch in export mode, paste in import mode), the Export/Import
    switch, "Full Score", "Options", "+" and the clip lamp; the options
    drawer on the right and the clip library drawer on the left. It talks to
    the tool through four callbacks and the state tree. Message thread. */
class ZltGadget : public Gadget2,
                  private juce::ValueTree::Listener
{
public:
    /** files: the tool's port, asked whether a path names a file;
        makeDragFile: the tool's writer of the export clip's drag file. */
    ZltGadget (State state, ToolFiles& files, ChipContainerWidget::DragFileMaker makeDragFile);
    ~ZltGadget() override;

    std::function<void()> onMainButton;
    std::function<void()> onFullScore;
    /** Called with the full paths of the MIDI files dropped. */
    std::function<void (juce::StringArray)> onMidiFilesDropped;
    std::function<void()> onImportFileChanged;
    /** Called with the sentence of a store into the library that was refused. */
    std::function<void (juce::String)> onLibraryStoreRefused;

    /** Drops the current clip: no content, no watched file, lamp off. */
    void clearMidiClip();
    void setClipStatusLed (GadgetLed::Status status);
    void setExportClip (const juce::var& payload);
    void setImportClip (const juce::var& payload);

    /** Watches the file just read (its full path), its present
        modification time already seen. */
    void notifyImportFileLoaded (const juce::String& path);

    /** Watches "importFileToWatch" in import mode when that file exists;
        stops watching otherwise. */
    void syncImportFileWatcher();

    void syncFromState();

    /** A clip loaded from the library becomes current in its direction. */
    void applyLibraryChip (const juce::var& payload, TransferMode mode);

    void toggleOptionsDrawer();
    void toggleClipLibraryDrawer();

    GadgetMainButton& getMainButton() { return mainButton; }
    GadgetLed& getClipLed() { return clipLed; }
    GadgetButton& getImportButton() { return importButton; }
    GadgetButton& getExportButton() { return exportButton; }
    GadgetButton& getFullScoreButton() { return fullScoreButton; }
    GadgetButton& getOptionsButton() { return optionsButton; }
    GadgetButton& getPlusButton() { return plusButton; }
    ChipContainerWidget& getChipArea() { return chipArea; }
    ImportFileWatcher& getWatcher() { return watcher; }
    OptionsDrawer& getOptionsDrawer() { return *optionsDrawer; }
    ClipLibraryDrawer& getClipLibraryDrawer() { return *clipLibraryDrawer; }
    bool hasLogo() const { return logo != nullptr; }

    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void toggleDrawerWith (juce::Component& content, GadgetDrawer::Orientation orientation);
    bool isImportMode() const;
    void setTransferMode (TransferMode mode);

    const int mainButtonOffset = 65;
    const int switchOffset = 26;
    const int switchButtonWidth = 80;
    const int bottomButtonWidth = 80;
    GadgetMainButton mainButton;
    GadgetLed clipLed;
    GadgetButton importButton;
    GadgetButton exportButton;
    GadgetButton fullScoreButton;
    GadgetButton optionsButton;
    GadgetButton plusButton;
    State state;
    ToolFiles& files;
    juce::ValueTree stateTree; // the listener lives on this handle
    ChipContainerWidget chipArea;
    ImportFileWatcher watcher;
    std::unique_ptr<OptionsDrawer> optionsDrawer;
    std::unique_ptr<ClipLibraryDrawer> clipLibraryDrawer;
    std::unique_ptr<juce::Drawable> logo;
};
} // namespace zlt
