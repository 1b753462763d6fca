#pragma once

#include "platform/ProcessRunner.h"
#include "tools/cvt/chat/FeedbackDraft.h"
#include "tools/cvt/model/AccountStatus.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/model/State.h"
#include "tools/cvt/ui/ChatInput.h"
#include "tools/cvt/ui/ChatMessageList.h"
#include "tools/cvt/ui/Constants.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/StandardWindow.h"

#include <memory>

namespace cvt
{
class AccountClient;

/** The assistant's chat window: the conversation, the input box, the
    buttons, the title with its badge and the status line. A view of the
    state tree; every action goes to a callback that the product binds,
    the settings and feedback dialogs included: the tool owns them beside
    this window and closes them with it. Message thread. */
class CvtGadget : public StandardWindow,
                  private juce::ValueTree::Listener
{
public:
    CvtGadget (State state, Preferences preferences, AccountClient& accountClient, platform::ProcessRunner& runner = platform::systemProcessRunner(), UiServices services = {});
    ~CvtGadget() override;

    std::function<void (juce::String line)> onSend;
    std::function<void()> onExecute;
    std::function<void()> onCancel;
    std::function<void()> onUndo;
    std::function<void()> onClear;
    /** Run when the settings dialog beside the window closes. */
    std::function<void()> onPreferencesChanged;
    std::function<FeedbackDraft()> getFeedbackDraft;
    std::function<void (FeedbackDraft, juce::String, bool, bool, std::function<void (bool, juce::String)>)> onSubmitFeedback;
    /** Open the settings or the feedback dialog, or raise the one open. */
    std::function<void()> onShowSettings;
    std::function<void()> onShowFeedback;

    void updateControls();
    void updateStatusLine();

    /** What Enter and Send do. */
    void submit();

    /** Ask the tool for its settings or feedback dialog. */
    void showSettings();
    void showFeedback();

    /** Shows a note in the status line for 6 s (a newer note outlives the timer of an older one). */
    void showStatusNote (const juce::String& text);

    /** Routes a message's action button. */
    void handleAction (const juce::String& id);

    void resized() override;

    ChatMessageList& getMessageList() { return messageList; }
    ChatInput& getInput() { return input; }
    GadgetButton& getButton (const juce::String& text);
    juce::Label& getStatusLine() { return statusLine; }
    juce::Label& getWorkingLabel() { return working; }

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    /** The buttons' texts and colours and the labels' fonts, once at construction. */
    void styleControls();
    /** What each control does when used. */
    void connectControls();

    State state;
    Preferences preferences;
    AccountStatus accountStatus;
    AccountClient& accountClient;
    platform::ProcessRunner& runner;
    UiServices services;
    juce::ValueTree stateTree;

    ChatMessageList messageList;
    ChatInput input;
    GadgetButton sendButton, undoButton, settingsButton, clearButton, executeButton, cancelButton, feedbackButton;
    juce::Label title;
    BadgeLabel badge;
    juce::Label statusLine;
    juce::Label working;
    juce::String statusNote;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CvtGadget)
};
} // namespace cvt
