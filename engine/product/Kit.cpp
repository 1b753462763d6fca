#include "engine/product/Kit.h"

#include "engine/product/CrashHandler.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "engine/comm/Comm.h"
#include "engine/action/WebSocketAction.h"
#include "platform/SafeFiles.h"

namespace
{
// Removes the temporary files a write cut short left in the kit root, the
// kit temp folder and the folders inside it, on a thread of its own: the
// temp folder may hold any number of entries, and the first window does not
// wait for them. What the kit writes meanwhile is never taken for a
// leftover, and a kit that ends stops it.
std::jthread removeStaleTemporaries (const KitPaths& paths)
{
    return std::jthread ([root = paths.getKitRoot(), temp = paths.getTempDirectory()] (std::stop_token stop)
    {
        const auto stopped = [&stop] { return stop.stop_requested(); };
        platform::files::removeStaleTemporaries (root, false, stopped);
        platform::files::removeStaleTemporaries (temp, true, stopped);
    });
}
} // namespace

Kit::Kit (KitShellKind kind, KitServices s)
    : shellKind (kind), services (std::move (s)), appState (services.paths().getTempDirectory(), services.credentials)
{
    // Before the services are handed on: the tools share the kit's watch.
    if (services.hostWatch == nullptr)
        services.hostWatch = services.makeHostWatch();

    // Before any file is read: a file that breaks the kit leaves a log.
    if (shellKind == KitShellKind::standalone && services.installCrashHandler)
        CrashHandler::initialize (services.ask, services.processes, services.paths());

    staleTemporaries = removeStaleTemporaries (services.paths());

    const auto read = appState.replaceTreeFromFile();
    for (const auto& notice : read.getDiagnostics())
        services.reportProblem (notice);

    registry = std::make_unique<ProductRegistry>();
    productMgr = std::make_unique<ProductMgr> (*this, *registry);
    productMgr->setShellKind (shellKind);
    productMgr->setServices (services);

    comm = std::make_unique<comm::Comm> (services.linkServices (services.paths().getTempDirectory()), *productMgr);
    productMgr->setComm (*comm);

    if (shellKind == KitShellKind::standalone)
    {
        hostAliveTimer = std::make_unique<HostAliveTimer> (*comm, *productMgr, *services.hostWatch, services.timerClock());
        productMgr->onLiveProductsChanged = [this] { keepAliveChanged(); };
    }
}

Kit::~Kit()
{
    requestQuit = nullptr;
    hostAliveTimer.reset();
    comm.reset();
    productMgr.reset();
    registry.reset();
}

void Kit::setRequestQuit (std::function<void()> callback)
{
    requestQuit = callback;
    if (hostAliveTimer != nullptr)
        hostAliveTimer->quit = std::move (callback);
}

void Kit::setKeepAliveWithoutHost (std::function<bool()> callback)
{
    if (hostAliveTimer != nullptr)
        hostAliveTimer->keepAlive = std::move (callback);
}

void Kit::keepAliveChanged()
{
    if (hostAliveTimer == nullptr)
        return;
    // While the keep-alive callback holds, or a live tool outlives its host,
    // no check could quit: nothing waits for the timer, and an idle kit with
    // the hub or such a tool open sleeps.
    const auto keptAlive = (hostAliveTimer->keepAlive && hostAliveTimer->keepAlive())
                           || productMgr->anyProductOutlivesItsHost();
    if (! started || keptAlive)
        hostAliveTimer->stop();
    else if (! hostAliveTimer->isRunning() || hostAliveTimer->waitsForTheWatch())
        hostAliveTimer->start();
}

void Kit::start()
{
    started = true;
    keepAliveChanged();
    if (const auto version = comm->readHostVersion())
        appState.getTree().setProperty (AppState::hostVersion, *version, nullptr);
}

void Kit::shutDown()
{
    if (! started)
        return;

    productMgr->shutDownAllProducts();
    // After the tools: the last one gone would start the check again.
    if (hostAliveTimer != nullptr)
        hostAliveTimer->stop();
    // The state lives in the kit temp folder below the Sibelius folder,
    // which the kit never makes for a user who has not run Sibelius.
    if (services.paths().isSibeliusPresent())
        appState.storeToFile();
    comm->shutDown();
    started = false;
}

void Kit::processHostOutbox()
{
    comm->processHostOutbox();
}

void Kit::sendAction (juce::StringRef pluginName, WebSocketAction& action, bool withPressureLimit)
{
    if (comm == nullptr)
        return;
    comm->invokeHostScriptPluginViaWebSocket ("QV_" + juce::String (pluginName), action.getMethodName(),
                                              action.getArg(), action.getOnResponse(), withPressureLimit);
}

void Kit::sendActionWithPressureLimit (juce::StringRef pluginName, WebSocketAction& action)
{
    sendAction (pluginName, action, true);
}

void Kit::sendActionConnectionRequest (std::function<void (juce::var)> onResponse)
{
    if (comm != nullptr)
        comm->invokeHostScriptConnectionRequest (std::move (onResponse));
}

//==============================================================================
Kit::HostAliveTimer::HostAliveTimer (comm::Comm& c, ProductMgr& mgr, HostWatch& w, std::shared_ptr<platform::Clock> timers)
    : comm (c), productMgr (mgr), watch (w), rule ([this] { return ! check(); }, std::move (timers))
{
}

bool Kit::HostAliveTimer::check()
{
    if (comm.isSibeliusAlive())
        return false;
    if (productMgr.anyProductShouldKeepKitAliveWhenSibeliusGone())
        return false;
    if (keepAlive && keepAlive())
        return false;
    if (quit)
        quit();
    return true;
}
