/*
 * Lays out the chat window and keeps its controls in step with the state tree. The constructor
 * styles, adds and wires the controls, then listens to the tree; from there, property changes come
 * back through valueTreePropertyChanged, which refreshes either the buttons or the status line.
 * User actions go the other way, out through callbacks that are tested when used, so they can be
 * bound after construction or left empty. The window changes no state itself: a press shows its
 * effect once the tree reports it.
 */
#include "tools/cvt/ui/CvtGadget.h"

#include "tools/cvt/model/Ids.h"
#include "tools/cvt/service/AccountClient.h"
#include "ui/gfx/FontStyle.h"

namespace cvt
{
namespace
{
    void styleButton (GadgetButton& button, const juce::String& text)
    {
        button.text = text;
    }

    void styleQuietLabel (juce::Label& label)
    {
        // Without a border the text starts right at the bounds that resized() gives the label.
        label.setBorderSize ({});
        // Presses fall through to whatever lies beneath, so a label covers neither the window's
        // drag area nor a button it overlaps.
        label.setInterceptsMouseClicks (false, false);
    }
} // namespace

// Members initialise in the order the header declares them, so state must stay above
// accountStatus, which is read from it.
CvtGadget::CvtGadget (State s, Preferences p, AccountClient& client, platform::ProcessRunner& r, UiServices ui)
    : StandardWindow ("CvtGadget"),
      state (s),
      preferences (p),
      accountStatus (state.getAccountStatus()),
      accountClient (client),
      runner (r),
      services (ui),
      stateTree (s.getTree()),
      messageList (s, ui)
{
    setComponentID ("CvtGadget");
    setFormat (Format::beveled);
    setBackgroundColour (juce::Colour (0xff3f4040));
    setCornerSize (10.0f);
    setOpacity (0.85f);
    setDraggable (true);
    setCloseButtonVisible (true);

    styleControls();

    addAndMakeVisible (messageList);
    addAndMakeVisible (input);
    addAndMakeVisible (sendButton);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (clearButton);
    // Execute, Cancel and the working label start hidden; updateControls() shows them when the
    // state calls for them.
    addChildComponent (executeButton);
    addChildComponent (cancelButton);
    addAndMakeVisible (feedbackButton);
    addAndMakeVisible (title);
    addAndMakeVisible (badge);
    addAndMakeVisible (statusLine);
    addChildComponent (working);

    connectControls();

    // The new size makes JUCE call resized(), so the children must be added and styled by now.
    setSize (440, 600);
    // JUCE ties a listener to this ValueTree object and not to the data it shares, so the tree is
    // kept as a member; on a temporary the listener would be lost.
    stateTree.addListener (this);
    // The listener hears later changes only, so the present state is read once here.
    updateControls();
    updateStatusLine();
}

void CvtGadget::styleControls()
{
    styleButton (sendButton, "Send");
    sendButton.backgroundColour = juce::Colour (0xff666666);
    sendButton.cornerRadius = 10.0f;
    styleButton (undoButton, "Undo");
    styleButton (settingsButton, "Settings");
    styleButton (clearButton, "Clear");
    styleButton (executeButton, "Execute");
    executeButton.backgroundColour = Constants::kConfirmFill;
    styleButton (cancelButton, "Cancel");
    styleButton (feedbackButton, "Send Feedback");

    title.setText ("Corvent Assistant", juce::dontSendNotification);
    title.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 16.0f));
    title.setColour (juce::Label::textColourId, juce::Colours::white);
    title.setJustificationType (juce::Justification::right);
    styleQuietLabel (title);

    badge.setText ("BETA", juce::dontSendNotification);
    badge.setFont (gfx::getFontOfHeight (gfx::FontStyle::BodyBold, 11.0f));
    badge.setColour (juce::Label::backgroundColourId, GadgetButton::Colors::yellow);
    badge.setColour (juce::Label::textColourId, juce::Colour (0xff111111));
    badge.setJustificationType (juce::Justification::centred);
    styleQuietLabel (badge);

    statusLine.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 13.0f));
    statusLine.setJustificationType (juce::Justification::centredLeft);
    // A scale of 1 has a long note cut off at the end and not squeezed narrower.
    statusLine.setMinimumHorizontalScale (1.0f);
    styleQuietLabel (statusLine);

    working.setText ("Working...", juce::dontSendNotification);
    working.setFont (gfx::getFont (gfx::FontStyle::PanelCaption));
    working.setColour (juce::Label::textColourId, juce::Colours::white);
    working.setJustificationType (juce::Justification::centred);
    styleQuietLabel (working);
}

void CvtGadget::connectControls()
{
    input.onSubmit = [this]
    { submit(); };
    messageList.onAction = [this] (juce::String id)
    { handleAction (id); };
    settingsButton.onClick = [this]
    { showSettings(); };
    sendButton.onClick = [this]
    { submit(); };
    undoButton.onClick = [this]
    { if (onUndo) onUndo(); };
    clearButton.onClick = [this]
    { if (onClear) onClear(); };
    executeButton.onClick = [this]
    { if (onExecute) onExecute(); };
    cancelButton.onClick = [this]
    { if (onCancel) onCancel(); };
    feedbackButton.onClick = [this]
    { showFeedback(); };
}

CvtGadget::~CvtGadget()
{
    stateTree.removeListener (this);
}

// Finds a button by its exact caption, so changing a text in styleControls() changes what callers
// must ask for. An unknown caption asserts in debug builds and yields the Send button.
GadgetButton& CvtGadget::getButton (const juce::String& text)
{
    for (auto* b : { &sendButton, &undoButton, &settingsButton, &clearButton, &executeButton, &cancelButton, &feedbackButton })
        if (b->text == text)
            return *b;
    jassertfalse;
    return sendButton;
}

void CvtGadget::resized()
{
    messageList.setBounds (10, 50, 420, 390);
    input.setBounds (10, 480, 420, 64);
    // Send shares the lower right corner with Execute and Cancel. That works because
    // updateControls() shows either Send or the other two.
    sendButton.setBounds (330, 560, 100, 32);
    undoButton.setBounds (10, 560, 100, 30);
    settingsButton.setBounds (10, 10, 80, 28);
    clearButton.setBounds (120, 560, 60, 30);
    executeButton.setBounds (250, 560, 90, 32);
    cancelButton.setBounds (350, 560, 80, 32);
    feedbackButton.setBounds (330, 450, 100, 20);
    title.setBounds (226, 10, 171, 20);
    badge.setBounds (246, 12, 36, 16);
    // Ends at x = 346, over the first 16 pixels of the feedback button at 330; the button still
    // gets its clicks because the label ignores the mouse.
    statusLine.setBounds (10, 450, 336, 20);
    working.setBounds (120, 560, 230, 32);
}

void CvtGadget::updateControls()
{
    const bool busy = state.isBusy();
    const bool awaiting = state.isAwaitingConfirmation();
    sendButton.setVisible (! awaiting);
    sendButton.active = ! busy;
    executeButton.setVisible (awaiting);
    executeButton.active = ! busy;
    cancelButton.setVisible (awaiting);
    // Cancel stays active even while busy, so a pending confirmation can still be turned down.
    cancelButton.active = true;
    undoButton.active = ! busy;
    clearButton.active = ! busy;
    working.setVisible (busy);
    repaint();
}

void CvtGadget::updateStatusLine()
{
    juce::String text;
    // A note wins over the sign-in hint. With no note and a signed-in user the line is empty.
    if (statusNote.isNotEmpty())
        text = statusNote;
    else if (! accountStatus.isSignedIn())
        text = "Not signed in";
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId, juce::Colour (0xe6ffffff));
}

void CvtGadget::submit()
{
    // Leaves before the input is touched, so a line typed while busy stays in the box.
    if (state.isBusy())
        return;
    const auto line = input.getText().trim();
    // While a confirmation is pending, Enter on an empty box means Execute; typed text is sent as
    // an ordinary message instead.
    if (state.isAwaitingConfirmation() && line.isEmpty())
    {
        if (onExecute)
            onExecute();
        return;
    }
    if (line.isEmpty())
        return;
    input.clear();
    if (onSend)
        onSend (line);
}

void CvtGadget::showStatusNote (const juce::String& text)
{
    statusNote = text;
    updateStatusLine();
    // Without a clock the note stays until another one replaces it.
    if (services.timers == nullptr)
        return;
    // The window may be gone when the delay ends, hence the weak reference. Comparing the text
    // protects newer notes: with A shown at 0 s and B at 4 s, A's timer finds B at 6 s and leaves
    // it, and B's own timer clears it at 10 s.
    services.timers->callAfterDelay (6000, [self = juce::WeakReference<CvtGadget> (this), text]
                             {
        if (auto* window = self.get())
            if (window->statusNote == text)
            {
                window->statusNote = {};
                window->updateStatusLine();
            } });
}

// Two ids open dialogs; any other id is passed on unchanged for the account client to open.
void CvtGadget::handleAction (const juce::String& id)
{
    if (id == "signIn")
        showSettings();
    else if (id == "feedback")
        showFeedback();
    else
        accountClient.openUrl (id);
}

void CvtGadget::showSettings()
{
    if (onShowSettings)
        onShowSettings();
}

void CvtGadget::showFeedback()
{
    if (onShowFeedback)
        onShowFeedback();
}

void CvtGadget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child nodes, so the node is checked as well as
    // the property.
    if (tree == stateTree && (property == ids::busy || property == ids::awaitingConfirmation))
        updateControls();
    else if (tree.hasType (ids::ACCOUNT_STATUS) && property == ids::signedIn)
        updateStatusLine();
}
} // namespace cvt
