#include "app/KitApp.h"

#include "engine/action/ProjectInfo.h"
#include "engine/install/KitInstallers.h"
#include "engine/install/KitUninstaller.h"
#include "engine/install/MuseScoreSupport.h"
#include "engine/install/OsFonts.h"
#include "engine/product/ProductMgr.h"
#include "engine/text/TextUtils.h"
#include "engine/comm/Comm.h"
#include "platform/Activation.h"
#include "engine/text/OutsideText.h"
#include "platform/Places.h"
#include "platform/SafeFiles.h"
#include "platform/TextDecoding.h"
#include "platform/SingleInstance.h"
#include "ui/gfx/Dialogs.h"
#include "ui/gui/MessageManager.h"


namespace
{
// The request file's text; none when there is no request file.
using TakenRequestFile = lang::Outcome<std::optional<juce::String>, platform::files::ReadStatus>;

// Why the request file was refused, naming it: "quorvia-open-request.json is
// a symbolic link"; the system's words stand alone, as they name it whole.
juce::String requestFileRefusal (const platform::files::ReadResult& read, const juce::String& name)
{
    using platform::files::ReadStatus;
    if (read.kind() == ReadStatus::failed)
        return read.errorText();
    if (read.kind() == ReadStatus::foreign)
        return name + " belongs to another user";
    return name + " is " + platform::files::reasonOf (read);
}

// Reads the request file whole and deletes it at once, before anything is
// made of its content, so that a bad file never summons twice. Anyone who
// can write the runtime folder could have put a link, a FIFO or a huge file
// there: only a regular file of this user within the limit is read, opened
// without following a link and without waiting on a FIFO.
TakenRequestFile takeOpenRequestFile (const platform::Places& places)
{
    using platform::files::ReadStatus;
    const auto file = getOpenRequestFile (places);
    const auto read = platform::files::readRegularFile (file, { text::maxRequestFileBytes, true, true });
    if (read.kind() == ReadStatus::missing)
        return std::optional<juce::String>();

    const auto taken = read.ok() ? TakenRequestFile (platform::decodeText (read->bytes.getData(), read->bytes.getSize()))
                                 : TakenRequestFile::failure (*read.kind(), requestFileRefusal (read, file.getFileName()));
    if (read.kind() == ReadStatus::notRegular && file.isDirectory())
        return taken; // a folder is left where it is

    // deleteFile removes a link itself, never what it points at.
    file.deleteFile();
    return taken;
}

// The uninstaller asks and tells through the application's boxes; true when
// it ran.
bool uninstallAfterAsking (const KitServices& services)
{
    return KitUninstaller::runInteractiveUninstall (
        services.ask,
        [presenter = services.presenter] (const platform::BoxRequest& notice)
        { presenter->showAsync (notice, {}); },
        services.places,
        services.runner(),
        [&services]
        { return services.isSibeliusRunning(); });
}

} // namespace

lang::Outcome<OpenRequest> readOpenRequest (const juce::String& requestText)
{
    const auto refuse = [] (const juce::String& why) { return lang::Outcome<OpenRequest>::failure (why); };
    const auto parsed = text::parseOutsideJson (requestText);
    if (! parsed.ok())
        return refuse ("not JSON: " + parsed.errorText());
    const auto& request = parsed.get();
    if (! request.isObject())
        return refuse ("not a JSON object");
    const auto version = request["v"];
    if (! (version.isInt() || version.isInt64()) || (juce::int64) version != 1)
        return refuse ("\"v\" is not the integer 1");
    return OpenRequest { request["product"].toString().trim(),
                         Summons::fromLauncher (request["host"].toString(), request["commDir"].toString()) };
}

//==============================================================================
juce::StringArray tokeniseCommandLine (const juce::String& commandLine)
{
    juce::StringArray tokens;
    tokens.addTokens (commandLine, " \t\r\n", "\"");
    tokens.removeEmptyStrings (true);
    return tokens;
}

juce::String getFlagValue (const juce::StringArray& tokens, juce::StringRef flag)
{
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].equalsIgnoreCase (flag))
            return i + 1 < tokens.size() ? tokens[i + 1].unquoted().trim() : juce::String();
    return {};
}

OpenRequest openRequestFromCommandLine (const juce::StringArray& tokens)
{
    return { getFlagValue (tokens, "--open-product"),
             Summons::fromLauncher (getFlagValue (tokens, "--host"), getFlagValue (tokens, "--comm-dir")) };
}

juce::String refusedRequestMessage (const juce::String& why)
{
    return "A request to open a tool was refused: " + why;
}

juce::File getOpenRequestFile (const platform::Places& places)
{
    return places.runtimeFolderPath().getChildFile ("quorvia-open-request.json");
}

//==============================================================================
KitServices KitApp::makeApplicationServices()
{
    KitServices services;
    services.presenter = std::make_shared<gfx::KitBoxes>();
    services.onProblem = [presenter = services.presenter] (const lang::Diagnostic& problem)
    { presenter->warn (problem.toString()); };
    services.onAlert = [presenter = services.presenter] (const juce::String& message)
    { presenter->alert (message); };
    services.ask = [presenter = services.presenter] (const platform::BoxRequest& question)
    { return presenter->ask (question); };
    services.credentials = platform::makeSystemCredentialStore();
    services.link.port = comm::WebSocketOptions::portFromEnvironment();
    services.places = platform::Places::fromEnvironment();
    return services;
}

KitApp::KitApp (KitServices services)
    : kit (std::make_unique<Kit> (KitShellKind::standalone, std::move (services)))
{
    kit->setRequestQuit ([this] { quit(); });
    kit->setKeepAliveWithoutHost ([this] { return hub != nullptr; });
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

KitApp::~KitApp()
{
    hub.reset();
    kit.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

const juce::String KitApp::getApplicationName() { return ProjectInfo::getProjectName(); }
const juce::String KitApp::getApplicationVersion() { return ProjectInfo::getVersionString(); }

void KitApp::setSingleInstance (std::unique_ptr<platform::SingleInstance> instance)
{
    singleInstance = std::move (instance);
}

void KitApp::initialise (const juce::String& commandLine)
{
    platform::activation::setAccessoryPolicy();

    if (singleInstance != nullptr)
        singleInstance->startListening ([this] (const platform::Arguments& later) { dispatchArguments (platform::decodeArguments (later), false); });

    if (launchArguments)
        dispatchArguments (*launchArguments, true);
    else
        dispatchCommandLine (commandLine, true);
}

void KitApp::anotherInstanceStarted (const juce::String& commandLine)
{
    dispatchCommandLine (commandLine, false);
}

void KitApp::systemRequestedQuit()
{
    quit();
}

void KitApp::quit()
{
    if (quitHandler)
        quitHandler();
    else
        juce::MessageManager::getInstance()->stopDispatchLoop();
}

void KitApp::shutdown()
{
    if (singleInstance != nullptr)
        singleInstance->stop();
    hub.reset();
    kit->shutDown();
    gui::MessageManager::deleteInstance();
}

//==============================================================================
void KitApp::dispatchCommandLine (const juce::String& commandLine, bool isInitialLaunch)
{
    dispatchArguments (tokeniseCommandLine (commandLine), isInitialLaunch);
}

void KitApp::dispatchArguments (const juce::StringArray& arguments, bool isInitialLaunch)
{
    // Each argument as the launch was given it: an empty one is a value too
    // ("--comm-dir" "" names no folder, rather than taking the next flag).
    const auto& tokens = arguments;
    auto has = [&tokens] (const char* flag) { return tokens.contains (flag, true); };

    if (! tokens.isEmpty())
    {
        if (has ("--purge-host-plugins"))
        {
            engine::purgeMarkedMuseScorePlugins (kit->getServices().places);
            engine::purgeInstalledOsFonts (kit->getServices().places, kit->getServices().runner());
            quit();
            return;
        }

        if (has ("--uninstall"))
        {
            if (uninstallAfterAsking (kit->getServices()) || isInitialLaunch)
                quit();
            return;
        }

        if (has ("--from-installer") || has ("--from-setup"))
        {
            // The installer's last step quits; a later launch asking for it
            // leaves the running kit running.
            if (isInitialLaunch)
                activateAsAccessory();
            engine::installHostPluginsForAllProducts (*kit->getProductMgr());
            if (isInitialLaunch)
                quit();
            return;
        }

        if (openRequested (openRequestFromCommandLine (tokens), isInitialLaunch))
            return;
    }

    const auto taken = takeOpenRequestFile (kit->getServices().places);
    auto refused = taken.errorText();
    if (taken.ok() && taken.get().has_value() && taken.get()->isNotEmpty())
    {
        const auto request = readOpenRequest (*taken.get());
        if (! request.ok())
            refused = request.errorText();
        else if (openRequested (request.get(), isInitialLaunch))
            return;
    }
    if (refused.isNotEmpty())
        kit->getServices().presenter->showAsync ({ platform::BoxIcon::warning, platform::alertTitle(), refusedRequestMessage (refused), { "OK" } }, {});

    if (has ("--hub"))
    {
        showHub();
        return;
    }

    if (kit->getComm()->isSibeliusAlive())
        runHostOutbox (isInitialLaunch);
    else
        showHub();
}

bool KitApp::openRequested (const OpenRequest& request, bool isInitialLaunch)
{
    // A blank code or a host the kit does not know opens nothing, silently.
    return request.code.isNotEmpty() && request.summons.has_value()
           && openProductFromExternalSummon (request.code, isInitialLaunch, *request.summons);
}

bool KitApp::openProductFromExternalSummon (const juce::String& code, bool isInitialLaunch, Summons summons)
{
    startKitIfNeeded();

    // The facts answer before the tool is made: a refused summons leaves no
    // tool behind, and one that outlives its host would keep the kit running.
    auto& products = *kit->getProductMgr();
    const auto upper = code.toUpperCase();
    const auto* facts = products.findFacts (upper);
    if (facts == nullptr || ! facts->hosts.serves (summons.host))
        return false;

    auto* product = products.getOrCreateProduct (upper);
    if (product == nullptr)
        return false;

    bringForward();

    if (isInitialLaunch && kit->getComm()->isSibeliusAlive())
        kit->processHostOutbox();

    product->openInterface (std::move (summons));
    return true;
}

void KitApp::showHub()
{
    bringForward();

    if (hub != nullptr)
    {
        hub->toFront (true);
        return;
    }

    startKitIfNeeded();

    hub = std::make_unique<KitHubWindow> (
        [this] { engine::installHostPluginsForAllProducts (*kit->getProductMgr()); },
        [this] {
            if (uninstallAfterAsking (kit->getServices()))
                quit();
        },
        [this] { closeHub(); });
    kit->keepAliveChanged();
}

void KitApp::closeHub()
{
    // Never inside the window's own handler: the window would delete itself
    // under its caller.
    juce::MessageManager::callAsync ([this] {
        hub.reset();
        kit->keepAliveChanged();
        if (kit->getComm()->isSibeliusAlive())
            return;
        if (kit->getProductMgr()->anyProductShouldKeepKitAliveWhenSibeliusGone())
            return;
        quit();
    });
}

void KitApp::runHostOutbox (bool isInitialLaunch)
{
    if (isInitialLaunch)
        activateAsAccessory();
    startKitIfNeeded();
    kit->processHostOutbox();
}

void KitApp::startKitIfNeeded()
{
    if (! kit->isStarted())
        kit->start();
}

void KitApp::bringForward()
{
    platform::activation::transformToForegroundApplication();
    if (! platform::activation::isRunningInAppExtensionSandbox())
        platform::activation::activateIgnoringOtherApps();
}

void KitApp::activateAsAccessory()
{
    platform::activation::setAccessoryPolicy();
    if (! platform::activation::isRunningInAppExtensionSandbox())
        platform::activation::activateIgnoringOtherApps();
}
