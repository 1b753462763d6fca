/*
 * Shows the account, two preferences and the usage log, and applies each change at once, so OK
 * just closes. The account panel has a signed-out and a signed-in set of controls in the same
 * space; updateAccountSection() picks one from the account status whenever the status tree reports
 * a change. sendCode() and signIn() share one pending flag, so a single request runs at a time.
 * Their replies first check that the dialog still exists, then refresh the section, then show
 * their message, in that order.
 */
#include "tools/cvt/ui/SettingsDialog.h"

#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/ui/Constants.h"
#include "tools/cvt/ui/DialogStyle.h"

namespace cvt
{
using namespace dialogStyle;

namespace
{
    void styleField (juce::TextEditor& field, const juce::String& emptyText)
    {
        styleEditor (field);
        field.setTextToShowWhenEmpty (emptyText, juce::Colour (0x66ffffff));
    }
} // namespace

// The dialog may still be under construction here, so its reference is stored and none of its
// members are read.
SettingsDialog::Content::Content (SettingsDialog& o) : StandardWindow ("SettingsContent"), owner (o)
{
    styleContent (*this);
    styleHeading (heading, "Manage account");
    whiteLabel (emailLabel, "Email");
    styleField (emailField, "name@example.com");
    sendCodeButton.text = "Send code";
    whiteLabel (codeLabel, "Code");
    styleField (codeField, "6-digit code from the email");
    signInButton.text = "Sign in";
    signInButton.backgroundColour = Constants::kConfirmFill;
    whiteLabel (signedInLabel, "Signed in as ");
    manageButton.text = "Manage account";
    signOutButton.text = "Sign out";
    styleMessageLine (messageLine);
    whiteLabel (confirmLabel, "Ask for confirmation before major score changes");
    openButton.text = "Open";
    openButton.cornerRadius = 10.0f;
    whiteLabel (usageLabel, "Keep a local usage log");
    okButton.text = "OK";

    addAndMakeVisible (heading);
    // Both account sets start hidden; updateAccountSection() shows the one that applies.
    for (juce::Component* c : std::initializer_list<juce::Component*> { &emailLabel, &emailField, &sendCodeButton, &codeLabel, &codeField, &signInButton, &signedInLabel, &manageButton, &signOutButton })
        addChildComponent (c);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &messageLine, &confirmBox, &confirmLabel, &usageBox, &openButton, &usageLabel, &okButton })
        addAndMakeVisible (c);
    // The labels report their clicks to mouseUp() below, which makes the words beside a box
    // clickable too.
    confirmLabel.addMouseListener (this, false);
    usageLabel.addMouseListener (this, false);
}

void SettingsDialog::Content::paint (juce::Graphics& g)
{
    // The base class paints first; the other way round its background would cover the panel.
    StandardWindow::paint (g);
    g.setColour (Constants::kBackgroundColour.darker (0.35f));
    g.fillRoundedRectangle (accountPanel.toFloat(), 8.0f);
}

void SettingsDialog::Content::resized()
{
    auto area = getLocalBounds().reduced (16);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));
    const auto W = area.getWidth();
    // Of these 210 pixels the heading and its gap take 28, which leaves a panel of 182 and, inside
    // its margins, 162 for the rows.
    auto account = area.removeFromTop (210);
    heading.setBounds (account.removeFromTop (24));
    account.removeFromTop (4);
    accountPanel = account;

    auto inner = accountPanel.reduced (10);
    const auto x = inner.getX();
    const auto Wi = inner.getWidth();
    const auto y1 = inner.getY();
    emailLabel.setBounds (x, y1, 70, 26);
    sendCodeButton.setBounds (x + Wi - 90, y1 - 2, 90, 30);
    // The 168 is the label's 70, the button's 90 and a gap of 8. With the content 460 wide, the
    // inner width is 408 and the field gets 240.
    emailField.setBounds (x + 70, y1, juce::jmax (0, Wi - 168), 26);
    // Lies over the email row, which works because the two are not shown together.
    signedInLabel.setBounds (x, y1 - 2, Wi, 30);
    const auto y2 = y1 + 26 + 8;
    codeLabel.setBounds (x, y2, 70, 26);
    signInButton.setBounds (x + Wi - 90, y2 - 2, 90, 30);
    codeField.setBounds (x + 70, y2, juce::jmax (0, Wi - 168), 26);
    const auto y3 = y2 + 26 + 6;
    manageButton.setBounds (x, y3, juce::jmin (Wi, 130), 26);
    signOutButton.setBounds (x + Wi - 100, y3, 100, 26);
    // Signed in, the message goes below the Manage and Sign out buttons, 96 pixels down with 66
    // left. Signed out, those buttons are hidden, so it moves up to 60 and gets 102.
    if (owner.accountStatus.isSignedIn())
        messageLine.setBounds (x, y3 + 30, Wi, juce::jmax (0, inner.getBottom() - (y3 + 30)));
    else
        messageLine.setBounds (x, y2 + 26, Wi, juce::jmax (0, inner.getBottom() - (y2 + 26)));

    area.removeFromTop (4);
    auto row = area.removeFromTop (26);
    confirmBox.setBounds (row.getX(), row.getCentreY() - 6, 12, 12);
    confirmLabel.setBounds (row.getX() + 20, row.getY(), W - 20, 26);
    area.removeFromTop (4);
    row = area.removeFromTop (26);
    usageBox.setBounds (row.getX(), row.getCentreY() - 6, 12, 12);
    const auto border = usageLabel.getBorderSize();
    // Measured and rounded up, with the label's border added, so the text fits and the Open button
    // follows right after the words.
    const auto labelWidth = juce::roundToInt (std::ceil (usageLabel.getFont().getStringWidthFloat (usageLabel.getText()))) + border.getLeftAndRight();
    usageLabel.setBounds (row.getX() + 20, row.getY(), labelWidth, 26);
    openButton.setBounds (usageLabel.getRight() + 20, row.getCentreY() - 10, 52, 20);

    // Placed from the full size and not from the remaining area: 126 - 110 and 56 - 40 both leave
    // a margin of 16.
    okButton.setBounds (getWidth() - 126, getHeight() - 56, 110, 40);
}

void SettingsDialog::Content::mouseUp (const juce::MouseEvent& e)
{
    // A press that turned into a drag is not a click and toggles nothing.
    if (e.mouseWasDraggedSinceMouseDown())
        return;
    // Events of the content itself arrive here too, so the source decides which box, if any, is
    // clicked.
    if (e.eventComponent == &confirmLabel)
        confirmBox.simulateClick();
    else if (e.eventComponent == &usageLabel)
        usageBox.simulateClick();
}

//==============================================================================
SettingsDialog::SettingsDialog (Preferences p, AccountStatus status, AccountClient& client, UsageLog log)
    : juce::DocumentWindow ("Corvent Assistant Settings", StandardWindow::kBevelBorderColour, juce::DocumentWindow::closeButton, false),
      preferences (p),
      accountStatus (status),
      statusTree (status.getTree()),
      accountClient (client),
      usageLog (std::move (log))
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, false);
    content.setSize (460, getHeight());

    content.emailField.setText (preferences.getAccountEmail(), false);
    content.confirmBox.setState (preferences.getConfirmBeforeExecute() ? ui::CheckBox::checked : ui::CheckBox::unchecked);
    content.usageBox.setState (preferences.getLogUsage() ? ui::CheckBox::checked : ui::CheckBox::unchecked);
    // The handlers write the preference as soon as the box changes; there is nothing left to save
    // on closing.
    bindCheckBox (content.confirmBox, [this] (bool on)
                  { preferences.setConfirmBeforeExecute (on); });
    bindCheckBox (content.usageBox, [this] (bool on)
                  { preferences.setLogUsage (on); });

    content.sendCodeButton.onClick = [this]
    { sendCode(); };
    content.emailField.onReturnKey = [this]
    { sendCode(); };
    content.signInButton.onClick = [this]
    { signIn(); };
    content.codeField.onReturnKey = [this]
    { signIn(); };
    content.manageButton.onClick = [this]
    { accountClient.openUrl ("manage"); };
    content.signOutButton.onClick = [this]
    {
        // Signing out comes first, so that this message is the last one put in the line.
        accountClient.signOut();
        showMessage ("Signed out.", Constants::kStatusColour);
    };
    content.okButton.onClick = [this]
    { if (onClose) onClose(); };
    // Either function of the usage log may be unset. The check runs here for the button's look and
    // again on each press, as the log may have gone in the meantime.
    const auto logExists = [this] { return usageLog.exists != nullptr && usageLog.exists(); };
    content.openButton.active = logExists();
    content.openButton.onClick = [this, logExists]
    {
        if (logExists() && usageLog.reveal != nullptr)
            usageLog.reveal();
    };

    // Listening starts before the account is fetched, so a status change brought by the reply
    // reaches the panel. Until then the section shows the status already known.
    statusTree.addListener (this);
    updateAccountSection();
    accountClient.fetchAccount();
}

// Clearing the flag makes a late reply to sendCode() or signIn() return before it touches the
// destroyed dialog.
SettingsDialog::~SettingsDialog()
{
    *aliveFlag = false;
    statusTree.removeListener (this);
}

void SettingsDialog::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void SettingsDialog::bindCheckBox (ui::CheckBox& box, std::function<void (bool)> write)
{
    // The writer is copied into the handler because the argument ends with this call; the box is
    // held by reference and must not move.
    box.onStateChange = [&box, write] (ui::CheckBox::State next)
    {
        box.setState (next);
        box.repaint();
        write (next == ui::CheckBox::checked);
    };
}

void SettingsDialog::showMessage (const juce::String& text, juce::Colour colour)
{
    dialogStyle::showMessage (content.messageLine, text, colour);
}

// Can be called at any time, as it derives the whole section from the account status and the
// pending flag.
void SettingsDialog::updateAccountSection()
{
    const bool signedIn = accountStatus.isSignedIn();
    for (juce::Component* c : std::initializer_list<juce::Component*> { &content.emailLabel, &content.emailField, &content.sendCodeButton, &content.codeLabel, &content.codeField, &content.signInButton })
        c->setVisible (! signedIn);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &content.signedInLabel, &content.manageButton, &content.signOutButton })
        c->setVisible (signedIn);
    // The hint fills an empty line only, so it does not wipe out a result or an error the user has
    // yet to read.
    if (signedIn)
        content.signedInLabel.setText ("Signed in as " + accountStatus.getEmail(), juce::dontSendNotification);
    else if (content.messageLine.getText().isEmpty())
        showMessage (signInHint, Constants::kStatusColour);
    content.sendCodeButton.active = ! requestPending;
    content.signInButton.active = ! requestPending;
    // Called directly because the size has not changed, while the message line's place depends on
    // being signed in.
    content.resized();
    content.repaint();
}

void SettingsDialog::sendCode()
{
    if (requestPending)
        return;
    const auto address = content.emailField.getText().trim();
    // A rough test that catches an empty or plainly wrong entry before a request is made.
    if (! address.contains ("@"))
    {
        showMessage ("Please enter your email address.", Constants::kStatusErrorColour);
        return;
    }
    // Set before the request, so a reply that comes at once can clear it, and followed by a
    // refresh that greys out both request buttons.
    requestPending = true;
    updateAccountSection();
    showMessage ("Sending the code...", Constants::kStatusColour);
    accountClient.startSignIn (address, [this, alive = aliveFlag] (bool ok, juce::String message)
                               {
        if (! *alive)
            return;
        // Cleared before the refresh, which reads it to make the buttons active again.
        requestPending = false;
        updateAccountSection();
        showMessage (message, ok ? Constants::kStatusColour : Constants::kStatusErrorColour);
        // JUCE expects a component to be on screen when it takes the focus, and the code field is
        // hidden once the user is signed in.
        if (ok && content.codeField.isShowing())
            content.codeField.grabKeyboardFocus(); });
}

void SettingsDialog::signIn()
{
    if (requestPending)
        return;
    const auto address = content.emailField.getText().trim();
    const auto code = content.codeField.getText().trim();
    // The length is counted after trimming: " 123456 " passes and "12345" doesn't. The characters
    // are not checked for being digits.
    if (! address.contains ("@") || code.length() != 6)
    {
        showMessage (signInError, Constants::kStatusErrorColour);
        return;
    }
    requestPending = true;
    updateAccountSection();
    showMessage ("Signing in...", Constants::kStatusColour);
    accountClient.verify (address, code, [this, alive = aliveFlag] (bool ok, juce::String message)
                          {
        if (! *alive)
            return;
        requestPending = false;
        // A rejected code stays in the field, so the user can correct it.
        if (ok)
            content.codeField.clear();
        updateAccountSection();
        // Comes after the refresh, so the reply's text replaces the progress message and any hint.
        showMessage (message, ok ? Constants::kStatusColour : Constants::kStatusErrorColour); });
}

void SettingsDialog::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The section shows whether the user is signed in and as whom; the links
    // are read when their buttons are pressed.
    if (tree == statusTree && (property == ids::signedIn || property == ids::email))
        updateAccountSection();
}
} // namespace cvt
