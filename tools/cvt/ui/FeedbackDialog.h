#pragma once

#include "lang/Limit.h"
#include "platform/ProcessRunner.h"
#include "tools/cvt/chat/FeedbackDraft.h"
#include "tools/cvt/ui/Constants.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/StandardWindow.h"
#include "ui/widgets/CheckBox.h"

#include <memory>

namespace cvt
{
/** Reports what went wrong with the last turn: prefilled from the draft,
    sent through onSubmit, or e-mailed instead (the mail application, else
    the clipboard). Never closes itself. Message thread. */
class FeedbackDialog : public juce::DocumentWindow
{
public:
    using Done = std::function<void (bool ok, juce::String message)>;

    FeedbackDialog (FeedbackDraft draft, bool signedIn, platform::ProcessRunner& runner = platform::systemProcessRunner(), UiServices services = {});
    ~FeedbackDialog() override;

    static int getHeight() { return 486; }

    /** The longest mail body link, in encoded characters. */
    static constexpr lang::Limit<int> maxEncodedBodyLength { "maxEncodedBodyLength", 1500 };

    std::function<void (FeedbackDraft, juce::String, bool, bool, Done)> onSubmit;
    std::function<void (juce::String)> onSubmitted;
    std::function<void()> onClose;

    void closeButtonPressed() override;
    void updateButtons();
    void send();
    juce::String buildEmailBody() const;

    /** The "mailto:" link of the report, its body cut to fit. */
    juce::String buildMailLink() const;

    /** The report as the mail's text: the three answers and the turn, if any. */
    static juce::String composeEmailBody (const juce::String& request, const juce::String& outcome, const juce::String& expectation, const juce::String& turnId);

    /** The "mailto:" link to the support address for a mail body, the body
        cut from its end until it encodes to at most maxEncodedBodyLength. */
    static juce::String composeMailLink (const juce::String& body);
    void emailInstead();

    class Content : public StandardWindow
    {
    public:
        Content();
        void resized() override;

        juce::Label title, requestLabel, outcomeLabel, expectationLabel, detailsLabel, anonymousLabel, messageLine;
        juce::TextEditor requestEditor, outcomeEditor, expectationEditor;
        ui::CheckBox detailsBox, anonymousBox;
        GadgetButton cancelButton, emailButton, sendButton;
    };

    Content& getContent() { return content; }

private:
    void showMessage (const juce::String& text, juce::Colour colour);

    FeedbackDraft draft;
    platform::ProcessRunner& runner;
    UiServices services;
    Content content;
    bool sending = false;
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool> (true);
};
} // namespace cvt
