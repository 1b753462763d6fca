/*
 * Joins the user's input, the settings tree and the session's jobs to what the window shows. A
 * loaded document goes to the original pane and the renderer, then processNow asks for a rounded
 * preview, and roundingDone puts the result in the other pane. Setting changes reach processNow
 * through the debounce timer, page changes through viewChanged. Previews and exports share one
 * reveal timer and one set of progress fields; progressInOverlay decides whether the count appears
 * in the pane's label or in the modal box. Each new job resets these fields, and roundingDone ends
 * the display.
 */
#include "tools/omv/ui/MainView.h"

#include "platform/KeyModifiers.h"
#include "tools/omv/rounding/Ids.h"

namespace omv
{
juce::String percentLabel (const juce::String& text, int done, int total)
{
    // This also keeps a total of 0, the value before the first report, away from the division
    // below.
    if (total < 2)
        return text;
    // Integer division rounds down: 2 of 3 gives 200 / 3, shown as 66%.
    return text + " (" + juce::String (done * 100 / total) + "%)";
}

ExportBar::ExportBar()
{
    button.setComponentID ("btnExport_");
    button.text = "Export rounded PDF...";
    button.backgroundColour = theme::kGadget;
    button.textColour = theme::kText;
    button.setWantsKeyboardFocus (false);
    // Nothing is rounded yet; roundingDone turns the button on.
    setButtonEnabled (false);
    button.onClick = [this] {
        if (onExport)
            onExport();
    };
    addAndMakeVisible (button);
}

void ExportBar::setButtonEnabled (bool shouldEnable)
{
    // Both flags are set together because isButtonEnabled reads `active`, while setEnabled is what
    // JUCE itself goes by.
    button.active = shouldEnable;
    button.setEnabled (shouldEnable);
    button.repaint();
}

void ExportBar::resized()
{
    button.setBounds (16, 12, std::max (0, getWidth() - 32), 40);
}

void ExportBar::paint (juce::Graphics& g)
{
    g.fillAll (theme::kBackground);
    g.setColour (theme::kBorder);
    g.fillRect (0, 0, getWidth(), 1);
}

RoundingOverlay::RoundingOverlay()
{
    setOpaque (false);
    setVisible (false);
    setInterceptsMouseClicks (true, true);
}

void RoundingOverlay::setText (const juce::String& t)
{
    if (t == text)
        return;
    text = t;
    repaint();
}

void RoundingOverlay::showModal()
{
    setVisible (true);
    toFront (false);
    if (! isCurrentlyModal())
        enterModalState (true);
    repaint();
}

void RoundingOverlay::hideModal()
{
    // Callers hide the box without asking whether it is up, so the modal state is left only if it
    // was entered.
    if (isCurrentlyModal())
        exitModalState (0);
    setVisible (false);
}

void RoundingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.45f));
    const auto font = theme::uiFont (16);
    const int t = juce::roundToInt (font.getStringWidthFloat (text));
    // The box grows with its text but has a floor: text 100 wide gives 232 + 48 = 280, text 300
    // wide gives 348.
    const int w = std::max (t, 232) + 48;
    const juce::Rectangle<int> box (getWidth() / 2 - w / 2, getHeight() / 2 - 40, w, 80);
    g.setColour (theme::kSurface);
    g.fillRoundedRectangle (box.toFloat(), 8.0f);
    g.setColour (theme::kBorder);
    g.drawRoundedRectangle (box.toFloat(), 8.0f, 1.0f);
    g.setColour (theme::kText);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, true);
}

// Callbacks are wired before the view registers as a listener and shows a document already open,
// since that last step starts jobs and timers. The toolbar and panes take references to the
// controller and renderer, so those two must stay declared ahead of them.
MainView::MainView (State s, std::shared_ptr<pipeline::Session> shown)
    : state (s), session (std::move (shown)), settings (s), toolbar (controller), originalPane (controller, renderer, 0), roundedPane (controller, renderer, 1)
{
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setWantsKeyboardFocus (true);

    settingsViewport.setViewedComponent (&settings, false);
    settingsViewport.setScrollBarsShown (true, false);
    settingsViewport.setScrollBarThickness (8);
    settingsViewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (settingsViewport);
    addAndMakeVisible (exportBar);
    addAndMakeVisible (toolbar);
    addAndMakeVisible (originalPane);
    addAndMakeVisible (roundedPane);
    addChildComponent (overlay);

    originalPane.setEmptyText ("Load a Sibelius PDF to begin");
    updatePaneLabels();

    settings.onChooseFile = [this] {
        if (onChooseFile)
            onChooseFile();
    };
    settings.onLoadHostScore = [this] {
        if (onLoadHostScore)
            onLoadHostScore();
    };
    exportBar.onExport = [this] { exportRounded(); };
    // The renderer answers only while it lives, and it is the view's.
    renderer.onRenderFailed = [this] (const juce::String& why) { settings.setError ("The preview could not draw the page: " + why); };
    toolbar.onCompare = [this] (bool held) { compareButtonChanged (held); };
    // While comparing, the rounded pane mirrors the original one, so it must be redrawn when the
    // original has a new image.
    originalPane.onRendered = [this] {
        if (controller.isComparing())
            roundedPane.repaint();
    };
    revealTimer.callback = [this] { progressRevealFired(); };
    debounceTimer.callback = [this] { timerCallback(); };

    listenedTree.addListener (this);
    controller.addListener (this);
    session->setListener (this);
    // A document opened earlier takes the same path as a fresh load, so both end in the same
    // state.
    if (const auto& opened = session->current())
        fileLoaded (*opened);
}

MainView::~MainView()
{
    // Another view may have taken over as listener by now, and its registration must not be
    // cleared.
    if (session->getListener() == this)
        session->setListener (nullptr);
    controller.removeListener (this);
    listenedTree.removeListener (this);
    revealTimer.stopTimer();
    debounceTimer.stopTimer();
    overlay.hideModal();
    // Held by this view alone (the tool lets it go as the window closes),
    // the session goes now: queued jobs go, a running one has ten seconds,
    // and its result is dropped.
    session.reset();
    // The look and feel is a member and is destroyed before the Component base, which must have
    // let go of it by then.
    setLookAndFeel (nullptr);
}

juce::String MainView::getCurrentPath() const
{
    const auto& opened = session->current();
    return opened.has_value() ? opened->file.getFullPathName() : juce::String();
}

std::shared_ptr<const pdf::PdfDocument> MainView::getSourceDocument() const
{
    const auto& opened = session->current();
    return opened.has_value() ? opened->document : nullptr;
}

void MainView::resized()
{
    const auto b = getLocalBounds();
    const int w = b.getWidth(), h = b.getHeight();
    const int column = std::min (w, 310);
    const int barHeight = std::min (h, 64);
    exportBar.setBounds (0, h - barHeight, column, barHeight);
    settingsViewport.setBounds (0, 0, column, h - barHeight);
    // The panel is laid out for the full column less the scroll bar, 310 - 8 = 302, even when the
    // column itself is narrower.
    settings.setWidthAndLayout (310 - settingsViewport.getScrollBarThickness());

    const int divider = std::min (w - column, 1);
    const int rx = column + divider;
    const int r = w - rx;
    const int toolbarHeight = std::min (h, 40);
    toolbar.setBounds (rx, 0, r, toolbarHeight);
    // A view 1380 wide leaves r = 1069 beside the column: p is 1059 / 2 = 529, the gap 10, and the
    // rounded pane takes the remaining 530, odd pixel included.
    int p = (r - 10) / 2;
    // With r under 12 the halving gives zero or less; the limits here and below keep both panes
    // from a negative width.
    if (p < 1)
        p = 0;
    p = std::min (p, r);
    const int gap = std::min (r - p, 10);
    originalPane.setBounds (rx, toolbarHeight, p, h - toolbarHeight);
    roundedPane.setBounds (rx + p + gap, toolbarHeight, r - p - gap, h - toolbarHeight);
    // The two panes share one controller, and the original pane's size stands for both.
    controller.setViewportSize (originalPane.getWidth(), originalPane.getHeight());
    overlay.setBounds (b);
}

void MainView::paint (juce::Graphics& g)
{
    g.fillAll (theme::kBackground);
    g.setColour (theme::kBorder);
    g.fillRect (310, 0, 1, getHeight());
    g.fillRect (originalPane.getRight(), originalPane.getY(), roundedPane.getX() - originalPane.getRight(), originalPane.getHeight());
}

juce::String MainView::getStartFolder() const
{
    return session->startFolder (state.getTree()[ids::lastFolder].toString());
}

juce::String MainView::getProposedExportPath() const
{
    return session->proposedExport (state.getTree()[ids::lastFolder].toString());
}

bool MainView::isInterestedInFileDrag (const juce::StringArray& files)
{
    // File types are not looked at here; the session checks the path once it is dropped.
    return ! files.isEmpty();
}

void MainView::fileDragEnter (const juce::StringArray&, int, int)
{
    settings.setDropHighlight (true);
}

void MainView::fileDragExit (const juce::StringArray&)
{
    settings.setDropHighlight (false);
}

void MainView::filesDropped (const juce::StringArray& files, int, int)
{
    // JUCE may not call fileDragExit after a drop, so the highlight is cleared here too.
    settings.setDropHighlight (false);
    // Of several dropped files only the first is opened.
    if (! files.isEmpty())
        openFile (files[0], std::nullopt);
}

void MainView::openFile (const juce::String& pdf, const std::optional<juce::String>& scoreFolder)
{
    session->openPath (pdf, scoreFolder);
}

void MainView::fileOpening (const lang::Outcome<juce::String>& checked)
{
    settings.setError ({});
    if (! checked.ok())
    {
        settings.setError (checked.errorText());
        return;
    }
    // This text stays until fileLoaded clears it, which it does before looking at success or
    // failure.
    toolbar.setBusyText ("Reading PDF...");
}

void MainView::fileLoaded (const LoadResult& result)
{
    toolbar.setBusyText ({});
    // A failed load returns before any field is touched, so the document shown before stays in
    // place.
    if (! result.ok())
    {
        settings.setError (result.errorText());
        return;
    }
    const auto& opened = result.get();
    const auto& document = opened.document;
    // The aliasing constructor shares the document's reference count while pointing at its bytes:
    // nothing is copied, and whoever holds the bytes keeps the whole document alive.
    sourceBytes = std::shared_ptr<const std::string> (document, &document->getData());
    roundedPage = 0;
    revealTimer.stopTimer();
    progressRevealed = false;
    overlay.hideModal();
    updatePaneLabels();

    if (const auto folder = opened.folderToKeep(); folder.isNotEmpty())
        state.getTree().setProperty (ids::lastFolder, folder, nullptr);

    const int pages = (int) document->getPages().size();
    settings.setFileName (opened.file.getFileName() + " (" + juce::String (pages) + (pages == 1 ? " page)" : " pages)"));
    // The old rounding does not belong to the new document, so export waits for the next
    // successful roundingDone.
    exportBar.setButtonEnabled (false);

    originalPane.setDocument (sourceBytes, false);
    roundedPane.setDocument (nullptr, false);
    controller.setPages ({});

    // The answer may come after the view is gone or another document was loaded, hence the safe
    // pointer and the comparison of bytes. The captured pointer keeps the old bytes alive, so a
    // newer document cannot have the same address and pass for it.
    renderer.loadDocument (sourceBytes, [safe = juce::Component::SafePointer<MainView> (this), bytes = sourceBytes] (std::vector<PageSize> sizes,
                                                                                                           juce::String error) {
        auto* view = safe.getComponent();
        if (view == nullptr || view->sourceBytes != bytes)
            return;
        if (error.isEmpty())
        {
            view->controller.setPages (std::move (sizes));
            view->controller.setZoom (ViewController::zoom100);
        }
        else
            view->settings.setError ("The preview could not open this PDF: " + error);
    });

    // processNow reads the current settings itself; a pending debounce would only round the same
    // thing again.
    debounceTimer.stopTimer();
    processNow();
}

void MainView::setClock (std::shared_ptr<platform::Clock> clock)
{
    revealTimer.setClock (clock);
    debounceTimer.setClock (std::move (clock));
}

void MainView::processNow()
{
    // During an export no preview is started; roundingDone calls this again if the session reports
    // one due.
    if (! session->current().has_value() || session->isExporting())
        return;
    // Noting the page lets viewChanged tell a real page change from a zoom or scroll.
    roundedPage = controller.getPageIndex();
    progressRevealed = false;
    progressInOverlay = false;
    progressDone = progressTotal = 0;
    overlay.hideModal();
    // A preview finished within 250 ms stops this timer in roundingDone, so quick ones show no
    // flicker of progress.
    revealTimer.startTimer (250);
    updatePaneLabels();
    session->preview (state.toRoundOptions(), roundedPage);
}

void MainView::roundingProgress (int done, int total)
{
    progressDone = done;
    progressTotal = total;
    // The counts are stored even while hidden, so progressRevealFired can start from the latest
    // figure.
    if (! progressRevealed)
        return;
    if (! progressInOverlay)
        updatePaneLabels();
    else
        overlay.setText (percentLabel ("Rounding...", done, total));
}

void MainView::progressRevealFired()
{
    revealTimer.stopTimer();
    progressRevealed = true;
    if (! progressInOverlay)
        updatePaneLabels();
    else
    {
        overlay.setText (percentLabel ("Rounding...", progressDone, progressTotal));
        overlay.showModal();
    }
}

void MainView::roundingDone (const RoundJobResult& r)
{
    // The export switched the button off, so it comes back on even when the rounding failed. A
    // failed preview leaves the button as it was.
    if (r.kind == JobKind::Export)
        exportBar.setButtonEnabled (true);
    revealTimer.stopTimer();
    progressRevealed = false;
    overlay.hideModal();
    updatePaneLabels();
    if (! r.pdf.ok())
        settings.setError (r.pdf.errorText());
    else
    {
        settings.setError ({});
        roundedPane.setDocument (r.pdf.get(), true);
        exportBar.setButtonEnabled (true);
    }
    // This follows the clearing of the error line above, which would otherwise wipe out the reason
    // for a failed write.
    if (r.written.has_value())
        fileWritten (*r.written);
    // This comes last because processNow starts the reveal timer and resets the progress fields
    // that the lines above end.
    if (r.previewDue)
        processNow();
}

void MainView::updatePaneLabels()
{
    originalPane.setLabel ("ORIGINAL", false);
    // Comparing goes first: while it lasts the pane shows the original, so a rounding percentage
    // would mislabel it.
    if (controller.isComparing())
        roundedPane.setLabel ("ORIGINAL (COMPARING)", true);
    else if (progressRevealed && ! progressInOverlay)
        roundedPane.setLabel (percentLabel ("Rounding", progressDone, progressTotal), true);
    else
        roundedPane.setLabel ("ROUNDED", false);
}

void MainView::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A tree's listener also hears of changes in child trees, and the view itself writes
    // lastFolder to this one; neither may start a rounding.
    if (tree != listenedTree || ! State::isRoundingSetting (property))
        return;
    // The session is told at once, even during an export, while the new preview waits 250 ms so
    // that a run of quick changes can end in one job.
    session->settingsChanged();
    if (! session->isExporting())
        debounceTimer.startTimer (250);
}

void MainView::timerCallback()
{
    debounceTimer.stopTimer();
    processNow();
}

void MainView::viewChanged()
{
    if (controller.getPageIndex() == roundedPage)
        return;
    roundedPage = controller.getPageIndex();
    // With a valid export cache the whole document is rounded already, so turning the page needs
    // no job.
    if (! session->isExportCacheValid() && ! session->isExporting() && session->current().has_value())
        processNow();
}

void MainView::setComparing (bool on)
{
    // The mirror, the controller's flag and the label must change together, so both the key and
    // the button come through here.
    roundedPane.setMirrorSource (on ? &originalPane : nullptr);
    controller.setComparing (on);
    updatePaneLabels();
}

void MainView::compareButtonChanged (bool held)
{
    compareButtonHeld = held;
    // Comparing lasts while either the key or the button is held. If B is down and the button is
    // pressed and released, it stays on here; letting go of B then turns it off.
    if (compareKeyHeld)
    {
        if (! controller.isComparing())
            setComparing (true);
        return;
    }
    if (held != controller.isComparing())
        setComparing (held);
}

void MainView::compareKeyReleased()
{
    compareKeyHeld = false;
    if (compareButtonHeld != controller.isComparing())
        setComparing (compareButtonHeld);
}

bool MainView::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::pageDownKey)
    {
        controller.goToPage (controller.getPageIndex() + 1);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::pageUpKey)
    {
        controller.goToPage (controller.getPageIndex() - 1);
        return true;
    }
    const auto c = key.getTextCharacter();
    // B is recognised by the typed character or by the key code, in either case, so Shift does not
    // matter. Command, option and control leave the key to other shortcuts.
    const bool isB = c == 'b' || c == 'B' || key.getKeyCode() == 'b' || key.getKeyCode() == 'B';
    const auto mods = platform::toKitModifiers (key.getModifiers());
    if (isB && ! mods.command && ! mods.option && ! mods.control)
    {
        compareKeyHeld = true;
        if (! controller.isComparing())
            setComparing (true);
        return true;
    }
    return false;
}

bool MainView::keyStateChanged (bool)
{
    // JUCE does not say here which key changed, so the keyboard is asked whether B is still down.
    if (compareKeyHeld && ! juce::KeyPress::isKeyCurrentlyDown ('b') && ! juce::KeyPress::isKeyCurrentlyDown ('B'))
    {
        compareKeyReleased();
        return true;
    }
    return false;
}

void MainView::focusLost (FocusChangeType)
{
    // Without focus the view would not hear of the key's release, and comparing would stay on.
    if (compareKeyHeld)
        compareKeyReleased();
}

void MainView::exportRounded()
{
    if (! session->current().has_value())
        return;
    if (onChooseExport)
        onChooseExport();
}

void MainView::exportChosen (const juce::String& chosen)
{
    // A name that cannot be written is said, and nothing is asked or written.
    const auto named = pipeline::Session::withPdfExtension (chosen);
    if (! named.ok())
        return settings.setError (named.errorText());
    const auto target = named.get();
    if (! pipeline::Session::isTaken (target))
        return startExport (target);
    if (confirmReplace)
        confirmReplace (target, [safe = juce::Component::SafePointer<MainView> (this), target] {
            if (auto* view = safe.getComponent())
                view->startExport (target);
        });
}

void MainView::startExport (const juce::String& path)
{
    // Checked again here because the answer to confirmReplace can arrive later, when an export may
    // already be running.
    if (! session->current().has_value() || session->isExporting())
        return;
    session->exportToPath (path, state.toRoundOptions());
    if (! session->isExporting()) // written at once from the cache
        return;
    // From here a job is running: the button stays off until roundingDone, and progress moves from
    // the pane's label to the modal box, which appears only if the export lasts longer than a
    // second.
    exportBar.setButtonEnabled (false);
    progressInOverlay = true;
    progressDone = progressTotal = 0;
    progressRevealed = false;
    overlay.hideModal();
    revealTimer.startTimer (1000);
    updatePaneLabels();
}

void MainView::fileWritten (const lang::Outcome<juce::String>& written)
{
    // Written, what the round left as it was stays in view (or nothing);
    // failed, why.
    settings.setError (written.errorText());
    // Only a successful write changes the remembered folder.
    if (written.ok())
        state.getTree().setProperty (ids::lastFolder, pipeline::Session::folderOf (written.get()), nullptr);
}

} // namespace omv
