#pragma once

#include "lang/Outcome.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pipeline/Session.h"
#include "tools/omv/rounding/RoundOptions.h"
#include "tools/omv/rounding/State.h"
#include "tools/omv/ui/CallbackTimer.h"
#include "tools/omv/ui/PdfiumRenderer.h"
#include "tools/omv/ui/PreviewPane.h"
#include "tools/omv/ui/SettingsPanel.h"
#include "tools/omv/ui/Theme.h"
#include "tools/omv/ui/ViewController.h"
#include "tools/omv/ui/ViewerToolbar.h"

#include <memory>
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
    the two previews on the right. It shows a pipeline::Session's document and
    what its jobs hand back (reading, preview rounding and export, one at a
    time off the message thread, superseded results dropped) and forwards the
    user's requests to it. */
class MainView : public juce::Component,
                 public juce::FileDragAndDropTarget,
                 private juce::ValueTree::Listener,
                 private ViewController::Listener,
                 private pipeline::Session::Listener
{
public:
    using JobKind = pipeline::Session::JobKind;
    using LoadResult = lang::Outcome<pipeline::Session::Opened>;
    using RoundJobResult = pipeline::Session::Rounded;

    using CallbackTimer = omv::CallbackTimer;

    /** On the tool's session, shared with it (the tool makes it): a
        document the session holds already is shown at once. */
    MainView (State state, std::shared_ptr<pipeline::Session> session);
    ~MainView() override;

    /** The clock of the settings' debounce and of the delayed progress;
        the system's until given. */
    void setClock (std::shared_ptr<platform::Clock> clock);

    std::function<void()> onLoadHostScore;

    /** The tool's open and save dialogs, set by the tool, which keeps the
        choosers: it answers with openFile and exportChosen. */
    std::function<void()> onChooseFile;
    std::function<void()> onChooseExport;

    /** Opens the PDF at the path through the session; a file refused shows
        the whole of the reason in the settings panel. */
    void openFile (const juce::String& pdf, const std::optional<juce::String>& scoreFolder);
    void setHostScoreVisible (bool shouldShow) { settings.setHostScoreVisible (shouldShow); }
    void setLoadHostScoreEnabled (bool shouldEnable) { settings.setLoadHostScoreEnabled (shouldEnable); }

    /** Writes the rounded document to the file at `path`, rounding every
        page first unless the same settings and document were rounded in
        full already. */
    void startExport (const juce::String& path);

    /** Asked before an export replaces a file that is there (a link or a
        folder too); `replace` runs only once the user has agreed. Unset, a
        file that is there is never replaced. Set by the tool. */
    std::function<void (const juce::String& existing, std::function<void()> replace)> confirmReplace;

    /** The save dialog's choice: completed with ".pdf"
        (Session::withPdfExtension) before anything is asked (a name it
        refuses is said in the settings' error line, and nothing is
        written), then exported
        at once when nothing is at that name, else only after
        confirmReplace, so the question is about the file that is written. */
    void exportChosen (const juce::String& chosen);

    // What the window's tests and the product look at.
    SettingsPanel& getSettings() { return settings; }
    ViewController& getController() { return controller; }
    ViewerToolbar& getToolbar() { return toolbar; }
    PreviewPane& getOriginalPane() { return originalPane; }
    PreviewPane& getRoundedPane() { return roundedPane; }
    ExportBar& getExportBar() { return exportBar; }
    pipeline::Session& getSession() { return *session; }
    /** The current document's full path, empty when none. */
    juce::String getCurrentPath() const;
    std::shared_ptr<const pdf::PdfDocument> getSourceDocument() const;
    PdfiumRenderer::Bytes getRoundedBytes() const { return session->getRoundedBytes(); }
    bool isExporting() const { return session->isExporting(); }
    bool isExportCacheValid() const { return session->isExportCacheValid(); }
    int getGeneration() const { return session->getGeneration(); }
    /** The name the save dialog proposes, in the folder it starts in. */
    juce::String getProposedExportPath() const;
    /** The folder the open dialog starts in. */
    juce::String getStartFolder() const;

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
    void exportRounded();
    void fileOpening (const lang::Outcome<juce::String>& checked) override;
    void fileLoaded (const LoadResult& result) override;
    void processNow();
    void roundingProgress (int done, int total) override;
    void roundingDone (const RoundJobResult& r) override;
    void fileWritten (const lang::Outcome<juce::String>& written) override;
    void progressRevealFired();
    void updatePaneLabels();
    void setComparing (bool on);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback();
    void viewChanged() override;

    State state;
    juce::ValueTree listenedTree { state.getTree() }; // a listener belongs to one tree handle
    theme::LookAndFeel lookAndFeel;
    ViewController controller;
    PdfiumRenderer renderer;
    std::shared_ptr<pipeline::Session> session;
    SettingsPanel settings;
    juce::Viewport settingsViewport;
    ExportBar exportBar;
    ViewerToolbar toolbar;
    PreviewPane originalPane;
    PreviewPane roundedPane;
    RoundingOverlay overlay;
    juce::TooltipWindow tooltips { this, 700 };
    CallbackTimer revealTimer;
    CallbackTimer debounceTimer; // the settings' debounce
    // The document's own bytes, shared with it, for the original pane and the renderer.
    std::shared_ptr<const std::string> sourceBytes;
    bool compareKeyHeld = false;
    bool compareButtonHeld = false;
    int roundedPage = -1;
    bool progressRevealed = false;
    bool progressInOverlay = false;
    int progressDone = 0;
    int progressTotal = 0;
};
} // namespace omv
