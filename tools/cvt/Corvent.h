#pragma once

#include "engine/product/ToolShell.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/model/State.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/TurnLogger.h"
#include "tools/cvt/ui/CvtGadget.h"
#include "tools/cvt/ui/FeedbackDialog.h"
#include "tools/cvt/ui/SettingsDialog.h"

#include <memory>

namespace cvt
{
class AccountClient;
class ChatController;

/** The Corvent Assistant tool: owns the state and preferences trees, the
    account client and, while open, the chat window. The device token lives
    in the kit's credential store, never in the preferences file. Message
    thread. */
class Corvent : public ToolShell<State, CvtGadget>
{
public:
    static constexpr ToolFacts facts { .code = "CVT",
                                       .internalName = "Corvent",
                                       .displayName = "Corvent Assistant" };

    /** The credential store's entry for the device token. */
    static constexpr const char* deviceTokenEntry = "cvt.deviceToken";

    Corvent();

    /** Closes the window first, writing the state file when it was open (the
        kit quits with Sibelius, often with the window still open). */
    ~Corvent() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Opens the chat window; the summons is not read. */
    void onOpenInterface (const Summons& summons) override;

    /** Reads the state and preferences files and makes the account client.
        The kit hands a tool its places only after building it, so this runs
        on first use rather than in the constructor. */
    void start();

    /** Writes the preferences file without the device token, which goes to
        the credential store (an empty token removes it there). */
    void savePreferences();

    /** Opens the chat window, or raises it when it is open. */
    void createAndShowGadget();

    /** Writes the state file and releases the chat window, closing its
        dialogs with it. */
    void closeGadget();

    /** Open the chat window's settings or feedback dialog, or bring the
        one open to the front. */
    void showSettings();
    void showFeedback();

    /** Points the clients at a loopback stand-in: tests only, before start(). */
    void setServiceEndpoint (ServiceEndpoint endpoint);

    Preferences getPreferences() const { return Preferences (prefs); }
    AccountClient* getAccountClient() const { return accountClient.get(); }
    ChatController* getChatController() const { return chatController.get(); }
    CvtGadget* getGadget() const { return getWindow(); }
    SettingsDialog* getSettingsDialog() const { return settingsDialog.get(); }
    FeedbackDialog* getFeedbackDialog() const { return feedbackDialog.get(); }

    /** The usage log's file in the preferences folder, to show it. */
    juce::File getUsageLogFile() const;

private:
    juce::ValueTree prefs;
    std::unique_ptr<AccountClient> accountClient;
    std::unique_ptr<ChatController> chatController;
    UsageLogFiles usageLog; // the log and the rejection counts, kept in the preferences folder
    ServiceEndpoint endpoint = ServiceEndpoint::builtIn();
    // The chat window's dialogs refer to the clients, so they go first.
    SecondaryWindow<SettingsDialog> settingsDialog;
    SecondaryWindow<FeedbackDialog> feedbackDialog;
};
} // namespace cvt
