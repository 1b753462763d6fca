#include "tools/cvt/Corvent.h"

#include "platform/FileManager.h"
#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/turn/ChatController.h"

namespace cvt
{
namespace
{
    const juce::String stateFileName ("Corvent.xml");
    const juce::String preferencesFileName ("cvt-preferences.xml");
} // namespace

// Both files' trees replace the tool's; the preferences are written by
// savePreferences only, without the device token. The state is written when
// the window closes, and when the kit goes with the window open.
Corvent::Corvent()
    : ToolShell (StateFile { .name = stateFileName, .type = ids::CVT_STATE, .reading = StateReading::replace, .saving = StateSaving::onCloseAndOnExitWhileOpen, .afterRead = [this] (bool)
                             { state.resetTransientFlags(); } }),
      prefs (makeEmptyPreferences())
{
    declareFile ({ .name = preferencesFileName,
                   .folder = StateFolder::preferences,
                   .type = ids::CVT_PREFERENCES,
                   .reading = StateReading::replace,
                   .saving = StateSaving::byTheTool,
                   .toWrite = [] (juce::ValueTree tree)
                   {
                       auto copy = tree.createCopy();
                       copy.removeProperty (ids::deviceToken, nullptr);
                       return copy;
                   } },
                 prefs);
    usageLog = { .log = declareKeptFile (UsageLogFiles::logName, StateFolder::preferences, UsageLogFiles::logRules()),
                 .counts = declareKeptFile (UsageLogFiles::countsName, StateFolder::preferences) };
}

// The shell's end has written the files and deleted the window, which
// refers to the clients.
Corvent::~Corvent()
{
    // The dialogs refer to the clients, which go before the shell does.
    feedbackDialog.deleteNow();
    settingsDialog.deleteNow();
    chatController.reset();
    accountClient.reset();
}

void Corvent::setServiceEndpoint (ServiceEndpoint e)
{
    jassert (accountClient == nullptr);
    endpoint = std::move (e);
}

void Corvent::start()
{
    if (accountClient != nullptr)
        return;

    // The clients hold the trees the first opening read (reading replaces
    // them), so they start after it.
    const auto current = state;
    Preferences preferences (prefs);
    const bool fileHeldToken = preferences.getDeviceToken().isNotEmpty();
    if (auto store = getServices().credentials)
    {
        const auto stored = store->get (deviceTokenEntry);
        if (stored.isNotEmpty())
            preferences.setDeviceToken (stored);
    }

    accountClient = std::make_unique<AccountClient> (
        current, preferences, [this]
        { savePreferences(); },
        endpoint,
        getServices().runner());

    chatController = std::make_unique<ChatController> (current, preferences, *accountClient, *this, usageLog, ChatController::Options { .timers = getServices().timerClock() });

    // A token left in the file by an older kit moves to the store now rather
    // than lying in plain text until the next sign-in.
    if (fileHeldToken)
        savePreferences();
}

juce::File Corvent::getUsageLogFile() const { return usageLog.log.path(); }

void Corvent::savePreferences()
{
    saveNow (prefs);
    if (auto store = getServices().credentials)
        store->set (deviceTokenEntry, Preferences (prefs).getDeviceToken());
}

void Corvent::onOpenInterface (const Summons&)
{
    createAndShowGadget();
}

void Corvent::createAndShowGadget()
{
    start();
    if (auto* open = getWindow())
    {
        open->toFront (true);
        return;
    }

    auto next = std::make_unique<CvtGadget> (state, Preferences (prefs), *accountClient, getServices().runner(), UiServices { .timers = getServices().timerClock() });
    auto* shown = next.get();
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
    shown->onShowSettings = [this] { showSettings(); };
    shown->onShowFeedback = [this] { showFeedback(); };
    showWindow (std::move (next));
    chatController->showWelcomeIfSignedOut();
    accountClient->fetchAccount();
}

void Corvent::closeGadget()
{
    // The dialogs belong to the chat window: they go with it, and closing
    // it this way saves no preferences of a settings dialog left open.
    settingsDialog.retire();
    feedbackDialog.retire();
    closeWindow();
}

void Corvent::showSettings()
{
    if (auto* open = settingsDialog.get())
        return open->toFront (true);
    if (accountClient == nullptr)
        return;
    SettingsDialog::UsageLog log { [this] { return getUsageLogFile().existsAsFile(); },
                                   [this] { platform::fileManager::revealInFileManager (getUsageLogFile(), getServices().runner()); } };
    auto next = std::make_unique<SettingsDialog> (Preferences (prefs), AccountStatus (state.getAccountStatus()), *accountClient, std::move (log));
    next->onClose = [this]
    {
        // Option changes made in the dialog are saved before it goes, through
        // the chat window's callback, as the window owns the dialog.
        if (auto* chat = getWindow(); chat != nullptr && chat->onPreferencesChanged)
            chat->onPreferencesChanged();
        settingsDialog.retire();
    };
    settingsDialog.showOnTop (std::move (next), 460, SettingsDialog::getHeight());
}

void Corvent::showFeedback()
{
    if (auto* open = feedbackDialog.get())
        return open->toFront (true);
    // The draft and the sending go through the chat window's callbacks, as
    // the window owns the dialog.
    auto* chat = getWindow();
    const auto draft = chat != nullptr && chat->getFeedbackDraft ? chat->getFeedbackDraft() : FeedbackDraft {};
    auto next = std::make_unique<FeedbackDialog> (draft, AccountStatus (state.getAccountStatus()).isSignedIn(), getServices().runner());
    if (chat != nullptr)
        next->onSubmit = chat->onSubmitFeedback;
    next->onSubmitted = [this] (juce::String message)
    {
        feedbackDialog.retire();
        if (auto* open = getWindow())
            open->showStatusNote (message);
    };
    next->onClose = [this] { feedbackDialog.retire(); };
    feedbackDialog.showOnTop (std::move (next), 480, FeedbackDialog::getHeight());
}
} // namespace cvt
