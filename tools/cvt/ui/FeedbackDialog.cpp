/*
 * Collects three answers about a turn and passes them on by one of two routes. send() gives the
 * draft, updated from the editors, to onSubmit and blocks both routes' buttons through the sending
 * flag until the completion runs. emailInstead() builds a mail link from the same editors and
 * falls back to the clipboard if the link can't be opened. The mail button appears when the user
 * is signed out or a submission has failed. Completions may arrive after the dialog is gone, so
 * they check a shared alive flag first.
 */
#include "tools/cvt/ui/FeedbackDialog.h"

#include "engine/action/AppInfo.h"
#include "platform/Links.h"
#include "tools/cvt/ui/DialogStyle.h"
#include "ui/gfx/FontStyle.h"

namespace cvt
{
using namespace dialogStyle;

namespace
{
    void styleReportEditor (juce::TextEditor& editor, int maxLength)
    {
        editor.setMultiLine (true, true);
        editor.setReturnKeyStartsNewLine (true);
        editor.setScrollbarsShown (true);
        editor.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 14.0f));
        editor.setInputRestrictions (maxLength);
        styleEditor (editor);
    }

    // Escapes the text as a parameter value, so an "&" in an answer becomes %26 and can't end the
    // mail body early.
    juce::String encode (const juce::String& s) { return juce::URL::addEscapeChars (s, true, true); }

    void bindToggle (ui::CheckBox& box)
    {
        // Stores the new state in the box, where send() reads it later. The box is captured by
        // reference, so it must stay where it is after binding.
        box.onStateChange = [&box] (ui::CheckBox::State next)
        {
            box.setState (next);
            box.repaint();
        };
    }
} // namespace

FeedbackDialog::Content::Content() : StandardWindow ("FeedbackContent")
{
    styleContent (*this);
    styleHeading (title, "Send Feedback");
    whiteLabel (requestLabel, "What you asked");
    styleReportEditor (requestEditor, 4000);
    whiteLabel (outcomeLabel, "What happened");
    styleReportEditor (outcomeEditor, 4000);
    whiteLabel (expectationLabel, "What should have happened");
    styleReportEditor (expectationEditor, 2000);
    expectationEditor.setTextToShowWhenEmpty ("Required", juce::Colour (0x66ffffff));
    detailsBox.setState (ui::CheckBox::checked);
    whiteLabel (detailsLabel, "Include technical details (commands, bar count, instruments; never the score itself)");
    detailsLabel.setMinimumHorizontalScale (1.0f);
    anonymousBox.setState (ui::CheckBox::checked);
    whiteLabel (anonymousLabel, "Send anonymously");
    styleMessageLine (messageLine);
    cancelButton.text = "Cancel";
    emailButton.text = "Email instead";
    sendButton.text = "Send";
    sendButton.backgroundColour = Constants::kConfirmFill;
    bindToggle (detailsBox);
    bindToggle (anonymousBox);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &title, &requestLabel, &requestEditor, &outcomeLabel, &outcomeEditor, &expectationLabel, &expectationEditor, &detailsBox, &detailsLabel, &anonymousBox, &anonymousLabel, &messageLine, &cancelButton })
        addAndMakeVisible (c);
    // Kept out of the list above because it starts hidden.
    addChildComponent (emailButton);
    addAndMakeVisible (sendButton);
}

void FeedbackDialog::Content::resized()
{
    auto area = getLocalBounds().reduced (16);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    const auto W = area.getWidth();
    title.setBounds (area.removeFromTop (24));
    area.removeFromTop (4);

    // Rows are taken from the bottom up and then from the top down, and the last editor gets what
    // remains. At 480 x 486 the margins leave 454 in height; the title takes 28, the bottom rows
    // 154 and the rows above the last editor 196, which leaves 76.
    auto buttons = area.removeFromBottom (36);
    cancelButton.setBounds (buttons.removeFromLeft (110));
    sendButton.setBounds (buttons.removeFromRight (110));
    buttons.removeFromRight (8);
    emailButton.setBounds (buttons.removeFromRight (130));
    area.removeFromBottom (8);
    messageLine.setBounds (area.removeFromBottom (36));
    area.removeFromBottom (4);
    auto anonymousRow = area.removeFromBottom (26);
    // The 12-pixel box is centred on its row, and the label starts 20 pixels in, which leaves a
    // gap of 8.
    anonymousBox.setBounds (anonymousRow.getX(), anonymousRow.getCentreY() - 6, 12, 12);
    anonymousLabel.setBounds (anonymousRow.getX() + 20, anonymousRow.getY(), juce::jmax (0, W - 20), 26);
    area.removeFromBottom (2);
    auto detailsRow = area.removeFromBottom (34);
    detailsBox.setBounds (detailsRow.getX(), detailsRow.getCentreY() - 6, 12, 12);
    detailsLabel.setBounds (detailsRow.getX() + 20, detailsRow.getY(), juce::jmax (0, W - 20), 34);
    area.removeFromBottom (8);

    requestLabel.setBounds (area.removeFromTop (20));
    requestEditor.setBounds (area.removeFromTop (44));
    area.removeFromTop (8);
    outcomeLabel.setBounds (area.removeFromTop (20));
    outcomeEditor.setBounds (area.removeFromTop (76));
    area.removeFromTop (8);
    expectationLabel.setBounds (area.removeFromTop (20));
    expectationEditor.setBounds (area);
}

//==============================================================================
FeedbackDialog::FeedbackDialog (FeedbackDraft d, bool signedIn, platform::ProcessRunner& r, UiServices ui)
    : juce::DocumentWindow ("Send Feedback", StandardWindow::kBevelBorderColour, juce::DocumentWindow::closeButton, false),
      draft (std::move (d)),
      runner (r),
      services (std::move (ui))
{
    setUsingNativeTitleBar (true);
    // The content is a member, so the window may only borrow it; an owning call would delete it a
    // second time.
    setContentNonOwned (&content, false);
    // getHeight() is this class's own static function, 486, which hides the component's current
    // height.
    content.setSize (480, getHeight());

    content.requestEditor.setText (draft.request, false);
    // A request taken from the draft is shown as a dimmed, read-only quote. An empty one stays
    // editable, so the user can fill it in.
    if (draft.request.isNotEmpty())
    {
        content.requestEditor.setReadOnly (true);
        content.requestEditor.setCaretVisible (false);
        content.requestEditor.applyColourToAllText (juce::Colour (0xb2ffffff));
    }
    content.outcomeEditor.setText (draft.outcome, false);

    // The expectation is the one required answer, so it is the one editor whose changes can switch
    // Send on or off.
    content.expectationEditor.onTextChange = [this]
    { updateButtons(); };
    content.sendButton.onClick = [this]
    { send(); };
    content.emailButton.onClick = [this]
    { emailInstead(); };
    content.cancelButton.onClick = [this]
    { if (onClose) onClose(); };

    // Being signed out adds the mail route and a hint but does not block Send.
    if (! signedIn)
    {
        content.emailButton.setVisible (true);
        showMessage ("You're not signed in: email your feedback, or sign in from Settings to send it directly.", Constants::kStatusColour);
    }
    // The expectation starts empty, so this leaves Send inactive until something is typed.
    updateButtons();
}

// Completions hold their own share of the flag, so they can still read it once the dialog is
// destroyed.
FeedbackDialog::~FeedbackDialog() { *aliveFlag = false; }

void FeedbackDialog::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void FeedbackDialog::showMessage (const juce::String& text, juce::Colour colour)
{
    dialogStyle::showMessage (content.messageLine, text, colour);
}

void FeedbackDialog::updateButtons()
{
    // Trimmed first, so an answer of spaces alone counts as missing.
    content.sendButton.active = ! sending && content.expectationEditor.getText().trim().isNotEmpty();
    content.emailButton.active = ! sending;
    content.sendButton.repaint();
    content.emailButton.repaint();
}

void FeedbackDialog::send()
{
    const auto expectation = content.expectationEditor.getText().trim();
    // Repeats the button's conditions because send() is public and can be called without a press.
    if (sending || expectation.isEmpty())
        return;
    // Works on a copy: fields with no editor, such as turnId, go along unchanged, and a second try
    // starts from the same draft.
    auto report = draft;
    report.request = content.requestEditor.getText().trim();
    report.outcome = content.outcomeEditor.getText().trim();
    // Must be set before onSubmit runs, since a completion called at once resets it; set
    // afterwards, it would stay true and block every later try.
    sending = true;
    updateButtons();
    showMessage ("Sending...", Constants::kStatusColour);

    Done completion = [this, alive = aliveFlag] (bool ok, juce::String message)
    {
        // Must come before any use of a member, because this may no longer exist.
        if (! *alive)
            return;
        sending = false;
        if (ok)
        {
            // The handler may close and destroy the dialog, so no member is touched after it.
            if (onSubmitted)
                onSubmitted (message);
            return;
        }
        // On failure the answers stay in the editors, both buttons become active again and the
        // mail route is offered.
        content.emailButton.setVisible (true);
        updateButtons();
        showMessage (message + " You can email it instead.", Constants::kStatusErrorColour);
    };
    if (onSubmit)
        onSubmit (report, expectation, content.detailsBox.getState() == ui::CheckBox::checked, content.anonymousBox.getState() == ui::CheckBox::checked, completion);
    else
        completion (false, "Feedback can't be sent right now.");
}

juce::String FeedbackDialog::composeEmailBody (const juce::String& request, const juce::String& outcome, const juce::String& expectation, const juce::String& turnId)
{
    auto body = "What I asked:\n" + request + "\n\n"
                + "What happened:\n" + outcome + "\n\n"
                + "What should have happened:\n" + expectation + "\n";
    // The turn line is left out when the draft names no turn; the three headings stay even above
    // empty answers.
    if (turnId.isNotEmpty())
        body += "\nTurn: " + turnId + "\n";
    return body;
}

juce::String FeedbackDialog::buildEmailBody() const
{
    return composeEmailBody (content.requestEditor.getText().trim(), content.outcomeEditor.getText().trim(), content.expectationEditor.getText().trim(), draft.turnId);
}

juce::String FeedbackDialog::composeMailLink (const juce::String& body)
{
    // Mail links expect CRLF line breaks, so each break costs six encoded characters, %0D%0A.
    auto copy = body.replace ("\n", "\r\n");
    auto encoded = encode (copy);
    // One character encodes to at most 12 (four UTF-8 bytes, %XX each), so
    // dropping a twelfth of the excess never cuts past the limit; a third,
    // right for plain ASCII punctuation, emptied bodies of accented text.
    while (encoded.length() > maxEncodedBodyLength)
    {
        // With 1740 encoded characters the excess is 240, so 20 characters go and the rest is
        // encoded again. Below an excess of 12 the division gives 0, and the minimum of 1 keeps
        // the loop moving to its end.
        copy = copy.dropLastCharacters (juce::jmax (1, (encoded.length() - maxEncodedBodyLength) / 12));
        encoded = encode (copy);
    }
    // The subject and address are added after the cut and don't count towards the limit.
    const auto subject = encode ("Corvent Assistant feedback (" + appInfo::getAppNameWithVersion() + ")");
    return "mailto:" + appInfo::getSupportEmail() + "?subject=" + subject + "&body=" + encoded;
}

juce::String FeedbackDialog::buildMailLink() const { return composeMailLink (buildEmailBody()); }

void FeedbackDialog::emailInstead()
{
    if (platform::links::openMailLink (buildMailLink(), runner))
    {
        showMessage ("Your email app should open with your feedback. Send it from there.", Constants::kStatusColour);
        return;
    }
    // The clipboard gets the whole report, not the body shortened for the link.
    if (services.copyToClipboard)
        services.copyToClipboard (buildEmailBody());
    showMessage ("Copied your feedback to the clipboard. Paste it into an email to " + appInfo::getSupportEmail() + ".", Constants::kStatusColour);
}
} // namespace cvt
