#pragma once

#include "app/KitHubWindow.h"
#include "engine/product/Kit.h"
#include "engine/product/Summons.h"
#include "lang/Outcome.h"
#include "ui/NuvLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace platform
{
class Places;
class SingleInstance;
} // namespace platform

/** What a launch asks to open, read once from the command line or the
    request file: the product code as given (empty: none) and the summons;
    no summons when the named host is one the kit does not know. */
struct OpenRequest
{
    juce::String code;
    std::optional<Summons> summons;
};

/** The kit's application object: one per user session, summoned by the
    notation hosts. It decides what each launch asks for (a tool, the hub,
    the installer, the mailbox), opens the tool through the product manager
    and ends the message loop when nothing is left to serve. */
class KitApp : public juce::JUCEApplication
{
public:
    /** The kit with the services it hands down: the application's own
        (the kit's boxes, the system credential store, the places of the
        environment) unless given. */
    explicit KitApp (KitServices services = makeApplicationServices());
    ~KitApp() override;

    /** The services of the running application; its places are read from
        the environment here. */
    static KitServices makeApplicationServices();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    /** One kit per user: the single-instance hand-off in front of the
        application (see main) keeps it so; JUCE's own lock on this platform
        is machine-wide and drops the later launch's command line. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void shutdown() override;

    /** Decides what a launch asks for and does it (see the steps in the
        source), from its arguments as the launch was given them. */
    void dispatchArguments (const juce::StringArray& arguments, bool isInitialLaunch);

    /** dispatchArguments for a command line in the joined form JUCE hands
        the application, split as tokeniseCommandLine splits it. */
    void dispatchCommandLine (const juce::String& commandLine, bool isInitialLaunch);

    /** Opens the tool with that code for the summons' host; true when one
        was opened. A tool whose facts refuse the host is not made. */
    bool openProductFromExternalSummon (const juce::String& code, bool isInitialLaunch, Summons summons);

    void showHub();
    void closeHub();
    void runHostOutbox (bool isInitialLaunch);

    Kit& getKit() { return *kit; }
    KitHubWindow* getHub() { return hub.get(); }

    /** Hands the application the instance lock that main claimed, so that
        the arguments of later launches reach dispatchArguments as those
        launches were given them. */
    void setSingleInstance (std::unique_ptr<platform::SingleInstance> instance);

    /** The first launch's own arguments, which initialise then reads in
        place of the command line JUCE joined from them. */
    void setLaunchArguments (juce::StringArray arguments) { launchArguments = std::move (arguments); }

    /** Replaces what ending the application does (stopping the message
        loop); tests watch the request instead. */
    void setQuitHandler (std::function<void()> handler) { quitHandler = std::move (handler); }

private:
    bool openRequested (const OpenRequest& request, bool isInitialLaunch);
    void bringForward();
    void activateAsAccessory();
    void startKitIfNeeded();
    void quit();

    NuvLookAndFeel lookAndFeel;
    std::unique_ptr<Kit> kit;
    std::unique_ptr<KitHubWindow> hub;
    std::unique_ptr<platform::SingleInstance> singleInstance;
    std::optional<juce::StringArray> launchArguments;
    std::function<void()> quitHandler;
};

/** The value of a flag: the token after it, quotes removed and trimmed;
    empty when the flag is absent or last. Flags ignore case. */
juce::String getFlagValue (const juce::StringArray& tokens, juce::StringRef flag);

/** The request of a command line: "--open-product" (empty when absent)
    and the summons of "--host" and "--comm-dir". */
OpenRequest openRequestFromCommandLine (const juce::StringArray& tokens);

/** The command line split into tokens at blanks, tabs and line breaks, with
    double quotes grouping. */
juce::StringArray tokeniseCommandLine (const juce::String& commandLine);

/** The request file a MuseScore plug-in or a launcher leaves for the kit:
    "quorvia-open-request.json" in the per-user runtime folder. */
juce::File getOpenRequestFile (const platform::Places& places);

/** The message shown when the request file is refused; `why` names what was
    refused (a link, a file over its limit, a "v" that is not 1 ...). */
juce::String refusedRequestMessage (const juce::String& why);

/** Reads the request file's text, once, as a request: an object whose "v"
    is the integer 1 (1.9, "1" and true are not), through the guarded parse,
    its "product" trimmed and its "host" and "commDir" made a summons.
    Failure: why not. */
lang::Outcome<OpenRequest> readOpenRequest (const juce::String& requestText);
