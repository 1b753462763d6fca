#include "tools/cvt/Corvent.h"

#include "engine/product/PlgFileContents.h"
#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/turn/ChatController.h"
#include "tools/cvt/ui/CvtGadget.h"
#include "ui/gadget/GadgetState.h"

namespace cvt
{
namespace
{
    const juce::String stateFileName ("Corvent.xml");
    const juce::String preferencesFileName ("cvt-preferences.xml");
} // namespace

Corvent::Corvent() : state (makeEmptyState()), prefs (makeEmptyPreferences()) {}

Corvent::~Corvent()
{
    if (gadget != nullptr)
        storeStateFile (state, stateFileName);
    gadget.reset();
    closingGadget.reset();
    chatController.reset();
    accountClient.reset();
}

juce::String Corvent::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Corvent.plg").get();
}

void Corvent::setServiceEndpoint (ServiceEndpoint e)
{
    jassert (! started);
    endpoint = std::move (e);
}

void Corvent::start()
{
    if (started)
        return;
    started = true;

    attemptRetrieveStateFile (state, stateFileName);
    if (! state.hasType (ids::CVT_STATE))
        state = makeEmptyState();
    State (state).resetTransientFlags();

    attemptRetrievePreferencesFile (prefs, preferencesFileName);
    if (! prefs.hasType (ids::CVT_PREFERENCES))
        prefs = makeEmptyPreferences();

    Preferences preferences (prefs);
    const bool fileHeldToken = preferences.getDeviceToken().isNotEmpty();
    if (auto store = getServices().credentials)
    {
        const auto stored = store->get (deviceTokenEntry);
        if (stored.isNotEmpty())
            preferences.setDeviceToken (stored);
    }

    accountClient = std::make_unique<AccountClient> (
        State (state), preferences, [this]
        { savePreferences(); },
        endpoint,
        getServices().runner());

    chatController = std::make_unique<ChatController> (State (state), preferences, *accountClient, *this, getUsageLogFile());

    // A token left in the file by an older kit moves to the store now rather
    // than lying in plain text until the next sign-in.
    if (fileHeldToken)
        savePreferences();
}

juce::File Corvent::getUsageLogFile() { return getPreferencesDir().getChildFile ("cvt-usage-log.jsonl"); }

void Corvent::savePreferences()
{
    auto copy = prefs.createCopy();
    copy.removeProperty (ids::deviceToken, nullptr);
    storePreferencesFile (copy, preferencesFileName);
    if (auto store = getServices().credentials)
        store->set (deviceTokenEntry, Preferences (prefs).getDeviceToken());
}

void Corvent::onOpenInterface (bool, juce::String)
{
    createAndShowGadget();
}

void Corvent::createAndShowGadget()
{
    start();
    if (gadget != nullptr)
    {
        gadget->toFront (true);
        return;
    }

    gadget = std::make_unique<CvtGadget> (State (state), Preferences (prefs), *accountClient, getServices().runner());
    auto* shown = gadget.get();
    shown->onClose = [this]
    { closeGadget(); };
    shown->onPreferencesChanged = [this]
    { savePreferences(); };
    auto* chat = chatController.get();
    shown->onSend = [chat] (juce::String line) { chat->send (line); };
    shown->onExecute = [chat] { chat->confirmPending(); };
    shown->onCancel = [chat] { chat->cancelPending(); };
    shown->onUndo = [chat] { chat->undo(); };
    shown->onClear = [chat] { chat->clearChat(); };
    shown->getFeedbackDraft = [chat] { return chat->getFeedbackDraft(); };
    shown->onSubmitFeedback = [chat] (FeedbackDraft draft, juce::String text, bool details, bool anonymous, std::function<void (bool, juce::String)> done)
    { chat->submitFeedback (std::move (draft), std::move (text), details, anonymous, std::move (done)); };
    shown->usageLogFile = getUsageLogFile();
    showStandardWindow (shown, GadgetState (state));
    chatController->showWelcomeIfSignedOut();
    accountClient->fetchAccount();
}

void Corvent::closeGadget()
{
    if (gadget == nullptr)
        return;
    storeStateFile (state, stateFileName);

    // The close button runs this from inside the window's own handler: the
    // window leaves the screen now and is released once that handler has
    // returned.
    gadget->setVisible (false);
    closingGadget = std::move (gadget);
    juce::MessageManager::callAsync ([this, alive = getLifetimeToken()]
                                     {
        if (! alive.expired())
            closingGadget.reset(); });
}
} // namespace cvt
