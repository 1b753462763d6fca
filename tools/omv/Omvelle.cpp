/*
 * Runs the tool's window and the exchange with Sibelius that fetches its score. A load goes in two
 * steps: a connection request, whose reply starts the export, then loadHostScore, whose reply
 * names the PDF that the session opens. hostRequestId ties them together: starting, cancelling and
 * closing each raise it, and a reply carrying an older number is dropped. While a load runs, the
 * status window is up and the load button is off; finishHostScoreLoad undoes both. The session is
 * shared with the window and let go when the window closes.
 */
#include "tools/omv/Omvelle.h"

#include "engine/comm/Comm.h"
#include "engine/text/OutsideText.h"
#include "tools/omv/PayloadKeys.h"
#include "tools/omv/rounding/Ids.h"
#include "ui/gfx/Dialogs.h"

namespace omv
{
namespace
{
const char* exportingText = "Exporting Sibelius score as PDF...";

juce::String replaceQuestion (const juce::String& path)
{
    const juce::File existing (path);
    return "A file named \"" + existing.getFileName() + "\" already exists in \"" + existing.getParentDirectory().getFullPathName()
           + "\". Do you want to replace it?";
}
} // namespace

// The window records its placement in the state before each write; the kit
// may go with the window still open, and the state is written then too.
Omvelle::Omvelle()
    : ToolShell (StateFile { .name = stateFileName, .saving = StateSaving::onCloseAndOnExitWhileOpen, .beforeWrite = [this]
                             {
                                 if (auto* mainWindow = getWindow())
                                     mainWindow->storeWindowState(); } })
{
}

Omvelle::~Omvelle() = default;

// The hint callback uses this object and its status window, so the timer stops before that window
// goes.
void Omvelle::onEnding()
{
    hintTimer.stopTimer();
    statusWindow.deleteNow();
}

juce::File pdfOfSummons (const juce::String& payload)
{
    if (payload.isEmpty())
        return {};
    const auto parsed = text::parseOutsideJson (payload);
    if (! parsed.ok())
        return {};
    const auto pdfPath = parsed->getProperty (keys::pdfPath, {}).toString();
    return pdfPath.isNotEmpty() && juce::File::isAbsolutePath (pdfPath) ? juce::File (pdfPath) : juce::File();
}

HostScoreAnswer readHostScoreAnswer (const juce::var& reply)
{
    HostScoreAnswer answer;
    if (! reply.isObject())
        return answer;
    // A true "ok" wins even if an "error" came with it. Without it, a non-empty "error" replaces
    // the default sentence, so a reply of ok false and an empty error still gives the user
    // something to read.
    if (reply.getProperty (keys::ok, false))
        answer.result = true;
    else if (const auto error = reply.getProperty (keys::error, {}).toString(); error.isNotEmpty())
        answer.result = lang::Outcome<bool>::failure (error);
    const auto pdfPath = reply.getProperty (keys::pdfPath, {}).toString();
    if (pdfPath.isNotEmpty() && juce::File::isAbsolutePath (pdfPath))
        answer.pdf = juce::File (pdfPath);
    // An empty or relative folder names no folder; the view then keeps lastFolder.
    const auto scoreFolder = reply.getProperty (keys::scoreFolder, {}).toString();
    if (juce::File::isAbsolutePath (scoreFolder))
        answer.scoreFolder = juce::File (scoreFolder);
    return answer;
}

void Omvelle::onOpenInterface (const Summons& summons)
{
    openWindow();
    // openWindow comes first, and getSession then returns the very session the window was given.
    if (const auto pdf = pdfOfSummons (summons.hostPayload); pdf != juce::File())
        getSession()->open (pdf, std::nullopt);
}

std::shared_ptr<pipeline::Session> Omvelle::getSession()
{
    // Made once per window: closeWindow clears the pointer, so the next call here starts afresh.
    // The first argument lets the session post its calls to the message thread.
    if (session == nullptr)
        session = std::make_shared<pipeline::Session> ([] (std::function<void()> call) { juce::MessageManager::callAsync (std::move (call)); },
                                                       &pipeline::Pipeline::open, getServices().places);
    return session;
}

void Omvelle::openWindow()
{
    hintTimer.setClock (getServices().timerClock());
    const bool hostAlive = getComm() != nullptr && getComm()->isSibeliusAlive();
    if (auto* mainWindow = getWindow())
    {
        if (auto* peer = mainWindow->getPeer(); peer != nullptr && peer->isMinimised())
            peer->setMinimised (false);
        // A load turns always-on-top off while the status window is up; opening the tool again in
        // the middle of one must not turn it back on.
        if (! statusWindow.isShown())
            mainWindow->setAlwaysOnTop (true);
        mainWindow->toFront (true);
        mainWindow->getMainView().setHostScoreVisible (hostAlive);
        return;
    }
    // The window places and shows itself when built, from the state the
    // first opening read.
    auto& mainWindow = adoptWindow (std::make_unique<MainWindow> (state, getSession()));
    mainWindow.onClose = [this] { closeWindow(); };
    mainWindow.getMainView().setClock (getServices().timerClock());
    mainWindow.getMainView().onLoadHostScore = [this] { loadHostScore(); };
    mainWindow.getMainView().onChooseFile = [this] { chooseFile(); };
    mainWindow.getMainView().onChooseExport = [this] { chooseExport(); };
    mainWindow.getMainView().confirmReplace = [this] (const juce::String& existing, std::function<void()> replace)
    {
        // With no presenter the question is not asked and replace is not called, so the existing
        // file stays.
        if (const auto& presenter = getServices().presenter)
            gfx::confirm (*presenter, replaceQuestion (existing), std::move (replace), getWindow());
    };
    mainWindow.getMainView().setHostScoreVisible (hostAlive);
}

void Omvelle::chooseFile()
{
    auto* current = getWindow();
    if (current == nullptr)
        return;
    files().chooseFile ({ .title = "Choose a Sibelius PDF", .start = current->getMainView().getStartFolder(), .pattern = "*.pdf" },
                        [this] (const juce::String& path)
                        {
                            // The window is looked up again, not captured, since it may have
                            // closed while the chooser was open. A path that is not a file is
                            // ignored.
                            if (auto* shown = getWindow(); shown != nullptr && files().isFile (path))
                                shown->getMainView().openFile (path, std::nullopt);
                        });
}

void Omvelle::chooseExport()
{
    auto* current = getWindow();
    if (current == nullptr)
        return;
    // The view asks about replacing a file once ".pdf" has completed the
    // name typed: the chooser's own question would be about the name before.
    files().chooseFile ({ .title = "Export rounded PDF",
                          .what = ChooseWhat::fileToSave,
                          .start = current->getMainView().getProposedExportPath(),
                          .pattern = "*.pdf" },
                        [this] (const juce::String& path)
                        {
                            if (auto* shown = getWindow())
                                shown->getMainView().exportChosen (path);
                        });
}

void Omvelle::closeWindow()
{
    // Makes replies still on their way stale: with load 3 running, the number becomes 4 and an
    // answer for 3 no longer matches.
    ++hostRequestId;
    hintTimer.stopTimer();
    // The closing view holds the session until it goes, but the work under
    // way ends now: an export finishing meanwhile must not write its file.
    // A later window starts on a session of its own.
    if (session != nullptr)
        session->abandonWork();
    session = nullptr;
    if (statusWindow.isShown())
    {
        // Cleared first, so that taking the window down cannot run the cancel handler set in
        // loadHostScore.
        statusWindow->onClose = nullptr;
        statusWindow.deleteNow();
    }
    // Usually called from the window's own close button.
    closeWindowAndEnd();
}

void Omvelle::loadHostScore()
{
    auto* mainWindow = getWindow();
    // A visible status window means a load is already running, so a second one is not started.
    if (mainWindow == nullptr || statusWindow.isShown())
        return;
    hintTimer.stopTimer();
    // The callbacks below keep this number by value and compare it with the member when they run.
    const int n = ++hostRequestId;
    mainWindow->getMainView().setLoadHostScoreEnabled (false);
    mainWindow->setAlwaysOnTop (false);

    auto& shown = statusWindow.show (
        std::make_unique<HostScoreStatusWindow>(), [] (HostScoreStatusWindow& next)
        {
            next.setText (exportingText);
            next.showAboveScreenCentre(); });
    // Closing the status window cancels the load on this side only: nothing is sent to Sibelius,
    // and its later reply fails the number check.
    shown.onClose = [this] {
        ++hostRequestId;
        finishHostScoreLoad();
    };

    hintTimer.callback = [this, n] {
        // Stopped at once, so the hint is given a single time per load.
        hintTimer.stopTimer();
        if (n == hostRequestId && statusWindow.isShown())
            statusWindow->setText ("Click Allow in Sibelius to continue.");
    };
    // Half a second without a reply to the request below brings up the hint; a quicker reply stops
    // the timer and the user never sees it.
    hintTimer.startTimer (500);

    sendActionConnectionRequest ([this, n] (juce::var reply) { hostScoreProbeHandleReply (n, reply); });
}

// The reply's content is not read: its arrival for the current load is what starts the export.
void Omvelle::hostScoreProbeHandleReply (int requestId, juce::var)
{
    if (requestId != hostRequestId || getWindow() == nullptr)
        return;
    hintTimer.stopTimer();
    // Puts the first text back in case the hint had replaced it.
    if (statusWindow.isShown())
        statusWindow->setText (exportingText);
    juce::DynamicObject arg;
    const auto tree = state.getTree();
    // A state without the property asks for the score alone, as false does.
    arg.setProperty (keys::scoreAndParts, tree.hasProperty (ids::scoreAndParts) ? (bool) tree[ids::scoreAndParts] : false);
    loadAction.setArgObj (arg);
    loadAction.setOnResponse ([this, requestId] (juce::var reply) {
        // Checked again here, since the user may have cancelled or closed the window during the
        // export; loadHostScoreHandleReply does no such check itself.
        if (requestId == hostRequestId)
            loadHostScoreHandleReply (reply);
    });
    sendAction (loadAction, false);
}

void Omvelle::loadHostScoreHandleReply (juce::var reply)
{
    // Runs before the answer is read, so the button and the window are restored on failure as well
    // as on success.
    finishHostScoreLoad();
    auto* mainWindow = getWindow();
    if (mainWindow == nullptr)
        return;
    const auto answer = readHostScoreAnswer (reply);
    if (! answer.result.ok())
    {
        alert (answer.result.errorText());
        return;
    }
    // A successful answer can still lack a usable path, which leaves pdf empty, or name a file
    // that is not on disk; both end in the alert.
    if (answer.pdf != juce::File() && answer.pdf.existsAsFile())
        getSession()->open (answer.pdf, answer.scoreFolder);
    else
        alert ("Sibelius did not write a PDF.");
}

// Reached from a cancel and from the export's reply. It leaves hostRequestId alone, so a caller
// that wants later replies dropped must raise it first, as the cancel handler does.
void Omvelle::finishHostScoreLoad()
{
    hintTimer.stopTimer();
    if (statusWindow.isShown())
    {
        statusWindow->onClose = nullptr;
        // The status window's own close button may be what brought us here.
        statusWindow.close();
    }
    if (auto* mainWindow = getWindow())
    {
        mainWindow->getMainView().setLoadHostScoreEnabled (true);
        mainWindow->setAlwaysOnTop (true);
        mainWindow->toFront (true);
    }
}

void Omvelle::alert (const juce::String& text)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, getWindow());
}
} // namespace omv
