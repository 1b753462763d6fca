#include "tools/omv/Omvelle.h"

#include "engine/comm/Comm.h"
#include "engine/product/PlgFileContents.h"
#include "engine/text/OutsideText.h"
#include "resources/EmbeddedResources.h"
#include "tools/omv/rounding/Ids.h"
#include "ui/gfx/Dialogs.h"

namespace omv
{
namespace
{
const char* exportingText = "Exporting Sibelius score as PDF...";
const char* couldNotLoadText = "Could not load the current score from Sibelius.";

/** Deletes a window after the handler that asked for it has returned. */
template <typename Window>
void releaseLater (std::unique_ptr<Window>& window)
{
    if (window == nullptr)
        return;
    window->setVisible (false);
    juce::MessageManager::callAsync ([closed = std::shared_ptr<Window> (window.release())] {});
}
} // namespace

Omvelle::Omvelle() : tree (ids::OMV_STATE)
{
}

Omvelle::~Omvelle()
{
    hintTimer.stopTimer();
    statusWindow.reset();
    if (mainWindow != nullptr)
        storeState();
    mainWindow.reset();
}

juce::String Omvelle::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Omvelle.plg").get();
}

shared::ProductMetadata::ImageData Omvelle::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/omv-cover.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

void Omvelle::retrieveStateOnce()
{
    // The kit hands the tool its places only after building it, so the
    // state file is read on the first opening, into the shared tree.
    if (std::exchange (stateRetrieved, true))
        return;
    retrieveStateFileInPlace (tree, stateFileName);
}

void Omvelle::onOpenInterface (bool, juce::String payload)
{
    openWindow();
    if (payload.isEmpty())
        return;
    juce::var parsed;
    if (text::parseOutsideJson (payload, parsed).failed())
        return;
    const auto pdfPath = parsed.getProperty ("pdfPath", {}).toString();
    if (pdfPath.isNotEmpty() && juce::File::isAbsolutePath (pdfPath) && mainWindow != nullptr)
        mainWindow->getMainView().openFile (juce::File (pdfPath), std::nullopt);
}

void Omvelle::openWindow()
{
    retrieveStateOnce();
    const bool hostAlive = getComm() != nullptr && getComm()->isSibeliusAlive();
    if (mainWindow != nullptr)
    {
        if (auto* peer = mainWindow->getPeer(); peer != nullptr && peer->isMinimised())
            peer->setMinimised (false);
        if (statusWindow == nullptr)
            mainWindow->setAlwaysOnTop (true);
        mainWindow->toFront (true);
        mainWindow->getMainView().setHostScoreVisible (hostAlive);
        return;
    }
    mainWindow = std::make_unique<MainWindow> (State (tree));
    mainWindow->onClose = [this] { closeWindow(); };
    mainWindow->getMainView().onLoadHostScore = [this] { loadHostScore(); };
    mainWindow->getMainView().setHostScoreVisible (hostAlive);
}

void Omvelle::closeWindow()
{
    ++hostRequestId;
    hintTimer.stopTimer();
    if (statusWindow != nullptr)
    {
        statusWindow->onClose = nullptr;
        statusWindow.reset();
    }
    if (mainWindow != nullptr)
    {
        storeState();
        // The close button runs this from inside the window's own handler.
        releaseLater (mainWindow);
    }
    if (requestShutdown)
        requestShutdown();
}

void Omvelle::storeState()
{
    if (mainWindow == nullptr)
        return;
    mainWindow->storeWindowState();
    storeStateFile (tree, stateFileName);
}

void Omvelle::loadHostScore()
{
    if (mainWindow == nullptr || statusWindow != nullptr)
        return;
    hintTimer.stopTimer();
    const int n = ++hostRequestId;
    mainWindow->getMainView().setLoadHostScoreEnabled (false);
    mainWindow->setAlwaysOnTop (false);

    statusWindow = std::make_unique<HostScoreStatusWindow>();
    statusWindow->onClose = [this] {
        ++hostRequestId;
        finishHostScoreLoad();
    };
    statusWindow->setText (exportingText);
    statusWindow->showAboveScreenCentre();

    hintTimer.callback = [this, n] {
        hintTimer.stopTimer();
        if (n == hostRequestId && statusWindow != nullptr)
            statusWindow->setText ("Click Allow in Sibelius to continue.");
    };
    hintTimer.startTimer (500);

    sendActionConnectionRequest ([this, n, alive = getLifetimeToken()] (juce::var reply) {
        if (! alive.expired())
            hostScoreProbeHandleReply (n, reply);
    });
}

void Omvelle::hostScoreProbeHandleReply (int requestId, juce::var)
{
    if (requestId != hostRequestId || mainWindow == nullptr)
        return;
    hintTimer.stopTimer();
    if (statusWindow != nullptr)
        statusWindow->setText (exportingText);
    juce::DynamicObject arg;
    arg.setProperty ("scoreAndParts", tree.hasProperty (ids::scoreAndParts) ? (bool) tree[ids::scoreAndParts] : false);
    loadAction.setArgObj (arg);
    loadAction.setOnResponse ([this, requestId, alive = getLifetimeToken()] (juce::var reply) {
        if (! alive.expired() && requestId == hostRequestId)
            loadHostScoreHandleReply (reply);
    });
    sendAction (loadAction, false);
}

void Omvelle::loadHostScoreHandleReply (juce::var reply)
{
    finishHostScoreLoad();
    if (mainWindow == nullptr)
        return;
    if (! reply.isObject())
    {
        alert (couldNotLoadText);
        return;
    }
    const bool ok = reply.getProperty ("ok", false);
    const auto error = reply.getProperty ("error", {}).toString();
    if (! ok)
    {
        alert (error.isNotEmpty() ? error : juce::String (couldNotLoadText));
        return;
    }
    const auto pdfPath = reply.getProperty ("pdfPath", {}).toString();
    const auto scoreFolder = reply.getProperty ("scoreFolder", {}).toString();
    if (pdfPath.isNotEmpty() && juce::File::isAbsolutePath (pdfPath) && juce::File (pdfPath).existsAsFile())
    {
        // An empty or relative folder names no folder; the view then keeps lastFolder.
        const auto folder = juce::File::isAbsolutePath (scoreFolder) ? juce::File (scoreFolder) : juce::File();
        mainWindow->getMainView().openFile (juce::File (pdfPath), folder);
    }
    else
        alert ("Sibelius did not write a PDF.");
}

void Omvelle::finishHostScoreLoad()
{
    hintTimer.stopTimer();
    if (statusWindow != nullptr)
    {
        statusWindow->onClose = nullptr;
        // The status window's own close button may be what brought us here.
        releaseLater (statusWindow);
    }
    if (mainWindow != nullptr)
    {
        mainWindow->getMainView().setLoadHostScoreEnabled (true);
        mainWindow->setAlwaysOnTop (true);
        mainWindow->toFront (true);
    }
}

void Omvelle::alert (const juce::String& text)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, mainWindow.get());
}
} // namespace omv
