#pragma once

#include "engine/lang/Outcome.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pipeline/Pipeline.h"
#include "tools/omv/rounding/RoundOptions.h"
#include "tools/omv/rounding/State.h"
#include "tools/omv/ui/CallbackTimer.h"
#include "tools/omv/ui/PdfiumRenderer.h"
#include "tools/omv/ui/PreviewPane.h"
#include "tools/omv/ui/SettingsPanel.h"
#include "tools/omv/ui/Theme.h"
#include "tools/omv/ui/ViewController.h"
#include "tools/omv/ui/ViewerToolbar.h"

#include <atomic>
#include <optional>

namespace omv
{
/** The strip under the settings with the export button. */
class ExportBar : public juce::Component
{
public:
    ExportBar();

    std::function<void()> onExport;
    GadgetButton button;

    /** An inactive button is drawn grey and ignores clicks. */
    void setButtonEnabled (bool shouldEnable);
    bool isButtonEnabled() const { return button.active; }

    void paint (juce::Graphics& g) override;
    void resized() override;
};

/** The modal box that shows an export's progress. */
class RoundingOverlay : public juce::Component
{
public:
    RoundingOverlay();

    void setText (const juce::String& text);
    juce::String getText() const { return text; }
    void showModal();
    void hideModal();
    void paint (juce::Graphics& g) override;

private:
    juce::String text;
};

/** `text` with the share done, when there is more than one step. */
juce::String percentLabel (const juce::String& text, int done, int total);

/** The whole content of the tool's window: settings and export on the left,
    the two previews on the right. Reading, preview rounding and export run
    one at a time on a job thread; a result whose job or document has been
    superseded is dropped on arrival. */
class MainView : public juce::Component,
                 public juce::FileDragAndDropTarget,
                 private juce::ValueTree::Listener,
                 private ViewController::Listener
{
public:
    enum class JobKind : int
    {
        Preview = 0,
        Export = 1
    };

    using LoadResult = lang::Outcome<std::shared_ptr<const pdf::PdfDocument>>;

    struct RoundJobResult
    {
        lang::Outcome<rounding::RoundResult> outcome;
        JobKind kind = JobKind::Preview;
        juce::File target;
    };

    using CallbackTimer = omv::CallbackTimer;

    explicit MainView (State state);
    ~MainView() override;

    /** The clock of the settings' debounce and of the delayed progress;
        the system's until given. */
    void setClock (std::shared_ptr<platform::Clock> clock);

    std::function<void()> onLoadHostScore;

    /** Opens the PDF on the job thread (pipeline::Pipeline::open); a file
        refused shows the whole of the reason in the settings panel. */
    void openFile (const juce::File& pdf, const std::optional<juce::File>& scoreFolder);
    void setHostScoreVisible (bool shouldShow) { settings.setHostScoreVisible (shouldShow); }
    void setLoadHostScoreEnabled (bool shouldEnable) { settings.setLoadHostScoreEnabled (shouldEnable); }

    /** Writes the rounded document to `file`, rounding every page first
        unless the same settings and document were rounded in full already. */
    void startExport (const juce::File& file);

    // What the window's tests and the product look at.
    SettingsPanel& getSettings() { return settings; }
    ViewController& getController() { return controller; }
    ViewerToolbar& getToolbar() { return toolbar; }
    PreviewPane& getOriginalPane() { return originalPane; }
    PreviewPane& getRoundedPane() { return roundedPane; }
    ExportBar& getExportBar() { return exportBar; }
    juce::File getCurrentFile() const { return currentFile; }
    std::shared_ptr<const pdf::PdfDocument> getSourceDocument() const { return sourceDocument; }
    PdfiumRenderer::Bytes getRoundedBytes() const { return roundedBytes; }
    bool isExporting() const { return exporting; }
    bool isExportCacheValid() const { return exportCacheValid; }
    int getGeneration() const { return generation->load(); }
    /** The file a save dialog's choice is written as: ".pdf" in place of
        any other extension, or added when there is none. */
    static juce::File withPdfExtension (const juce::File& chosen);
    /** The name the save dialog proposes, in the folder it starts in. */
    juce::File getProposedExportFile() const;
    juce::File getStartFolder() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The compare button's hold, as the toolbar reports it. */
    void compareButtonChanged (bool held);
    /** The B key released (or focus lost while it was held). */
    void compareKeyReleased();

private:
    void chooseFile();
    void exportRounded();
    void fileLoaded (int id, const juce::File& file, const std::optional<juce::File>& scoreFolder, LoadResult result);
    void processNow();
    void roundingProgress (int id, int done, int total);
    void roundingDone (int id, std::shared_ptr<const pdf::PdfDocument> document, RoundJobResult r);
    void progressRevealFired();
    void updatePaneLabels();
    void setComparing (bool on);
    void writeRoundedFile (const juce::File& file, const std::string& bytes, std::vector<lang::Diagnostic> notes);
    void submitRounding (int pageIndex, JobKind kind, const juce::File& target);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback();
    void viewChanged() override;

    State state;
    juce::ValueTree listenedTree { state.getTree() }; // a listener belongs to one tree handle
    theme::LookAndFeel lookAndFeel;
    ViewController controller;
    PdfiumRenderer renderer;
    juce::ThreadPool pool { 1 };
    SettingsPanel settings;
    juce::Viewport settingsViewport;
    ExportBar exportBar;
    ViewerToolbar toolbar;
    PreviewPane originalPane;
    PreviewPane roundedPane;
    RoundingOverlay overlay;
    juce::TooltipWindow tooltips { this, 700 };
    std::unique_ptr<juce::FileChooser> chooser;
    CallbackTimer revealTimer;
    CallbackTimer debounceTimer; // the settings' debounce
    juce::File currentFile;
    std::shared_ptr<const pdf::PdfDocument> sourceDocument;
    std::shared_ptr<const std::string> sourceBytes;
    std::shared_ptr<const std::string> roundedBytes;
    std::shared_ptr<const std::string> exportCache;
    std::vector<lang::Diagnostic> exportCacheNotes;
    int loadRequestId = 0;
    std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>> (0);
    bool compareKeyHeld = false;
    bool compareButtonHeld = false;
    int roundedPage = -1;
    bool exportCacheValid = false;
    bool exporting = false;
    bool previewPending = false;
    bool progressRevealed = false;
    bool progressInOverlay = false;
    int progressDone = 0;
    int progressTotal = 0;
};
} // namespace omv
