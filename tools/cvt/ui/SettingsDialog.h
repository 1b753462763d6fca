#pragma once

#include "tools/cvt/model/AccountStatus.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/ui/ChatInput.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/StandardWindow.h"
#include "ui/widgets/CheckBox.h"

#include <memory>

namespace cvt
{
class AccountClient;

/** The assistant's settings: the account panel (sign-in by e-mailed code,
    or the signed-in address with Manage account and Sign out) and the two
    options. Talks to the service only through the account client and
    follows the account status. Never closes itself. Message thread. */
class SettingsDialog : public juce::DocumentWindow,
                       private juce::ValueTree::Listener
{
public:
    /** What the dialog asks its tool of the usage log: whether there is
        one, and to show it in the file manager. Either may be empty. */
    struct UsageLog
    {
        std::function<bool()> exists;
        std::function<void()> reveal;
    };

    SettingsDialog (Preferences preferences, AccountStatus accountStatus, AccountClient& accountClient, UsageLog usageLog);
    ~SettingsDialog() override;

    static int getHeight() { return 350; }

    /** Run by the close button and by OK; the owner deletes the dialog later. */
    std::function<void()> onClose;

    void closeButtonPressed() override;

    void updateAccountSection();
    void sendCode();
    void signIn();

    /** The sign-in hint shown while signed out. */
    static inline const juce::String signInHint { "Sign in with your email address: we'll send you a 6-digit code." };
    static inline const juce::String signInError { "Please enter your email address and the 6-digit code from the email." };

    class Content : public StandardWindow
    {
    public:
        explicit Content (SettingsDialog& owner);
        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseUp (const juce::MouseEvent& e) override;

        juce::Rectangle<int> accountPanel;
        juce::Label heading, emailLabel, codeLabel, signedInLabel, messageLine, confirmLabel, usageLabel;
        juce::TextEditor emailField, codeField;
        GadgetButton sendCodeButton, signInButton, manageButton, signOutButton, openButton, okButton;
        ui::CheckBox confirmBox, usageBox;

    private:
        SettingsDialog& owner;
    };

    Content& getContent() { return content; }

private:
    void showMessage (const juce::String& text, juce::Colour colour);
    void bindCheckBox (ui::CheckBox& box, std::function<void (bool)> write);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    Preferences preferences;
    AccountStatus accountStatus;
    juce::ValueTree statusTree;
    AccountClient& accountClient;
    UsageLog usageLog;
    Content content { *this };
    bool requestPending = false;
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool> (true);
};
} // namespace cvt
