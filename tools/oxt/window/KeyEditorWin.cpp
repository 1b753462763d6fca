/*
 * Assembles the editing window: the hub creates the KeyEditor and lays the title strip, tabs and
 * buttons around it, and the window wraps the hub as its content. Tab clicks arrive at the hub as
 * messages and become calls on the editor. Keys are handled by the window, which sends them to the
 * editor or the tool, and closing only sends a message. The hub is a member of the window, so the
 * window must detach it before it is destroyed.
 */
#include "tools/oxt/window/KeyEditorWin.h"

#include "platform/Activation.h"
#include "platform/KeyModifiers.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/iface/IOxtera.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
// The state is read through the score member, not the parameter, so score must stay declared
// before keyEditorState in the class.
KeyEditorContext::KeyEditorContext (Score s, TrackStyleSvc& styles)
    : score (s),
      keyEditorState (score.getOrCreateScoreMetaData().getOrCreateKeyEditorState()),
      trackStyles (styles)
{
}

//==============================================================================
KeyEditorHub::KeyEditorHub (IOxtera& t, juce::DocumentWindow& window, KeyEditorContext context)
    : maximizeButton (window),
      tool (t),
      resizableBorder (window),
      undoButton (t),
      redoButton (t)
{
    // Until this line keyEditor is null, which is why resized() checks it.
    keyEditor = std::make_unique<KeyEditor> (std::move (context), tool.getTransport(), tool);

    // Shown first means lowest: the border lies over the editor's edges.
    addAndMakeVisible (miniBar);
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
    addAndMakeVisible (*keyEditor);
    addAndMakeVisible (resizableBorder);

    resizableBorder.constrainer.setMinimumSize (200, 200);

    auToolbar.loadTabs (tool);
    addAndMakeVisible (auToolbar);
    // Automation tab clicks come back through onAuToolbarMsg, velocity tab messages through
    // onKeyEditorHubMsg.
    auToolbar.addListener (this);
    velTab.addListener (this);

    addAndMakeVisible (velTab);
    cfgButton.setButtonText ("CFG");
    // Square sides leave the short label room in its 40 px.
    cfgButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    addAndMakeVisible (cfgButton);
    cfgButton.onClick = [this] { tool.onAppMsg (AppMsg::openConfig); };

    miniBar.setWindow (&window);

    // Added last so that they lie above the automation toolbar, whose bounds include the maximise
    // button's place.
    addAndMakeVisible (closeButton);
    addAndMakeVisible (maximizeButton);
}

void KeyEditorHub::refreshPreferences()
{
    // The module must reload first, because loadTabs is given the tool and rebuilds the tabs from
    // it.
    tool.getAuMod().loadPref();
    auToolbar.loadTabs (tool);
}

void KeyEditorHub::onAuToolbarMsg (const au::AuToolbarMsg& message)
{
    if (message.getKind() != au::AuToolbarMsg::Kind::tabClicked)
        return;

    auto& module = tool.getAuMod();
    // The clicked lane becomes the module's active one first, and the toggle then uses the id the
    // module reports back.
    module.setActiveLane (message.laneId);
    keyEditor->toggleAuCon (module.getActiveLaneId());
}

void KeyEditorHub::onKeyEditorHubMsg (const KeyEditorHubMsg& message)
{
    using Kind = KeyEditorHubMsg::Kind;
    switch (message.kind)
    {
        case Kind::showVelocityLanes:
            keyEditor->showVelCon();
            break;
        case Kind::hideVelocityLanes:
            keyEditor->hideVelCon();
            break;
        case Kind::commandNoteModeOn:
            keyEditor->setCommandNoteWorkingMode (true);
            break;
        case Kind::commandNoteModeOff:
            keyEditor->setCommandNoteWorkingMode (false);
            break;
    }
}

void KeyEditorHub::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int rulerLeft = keyEditor != nullptr ? keyEditor->getRulerLeft() : 0;
    // With an 800 x 600 hub the strip starts at y 10, and the border spans y 10 to 570. The editor
    // spans y 30 to 570, leaving the bottom 30 px for the velocity tab and CFG. The automation
    // toolbar runs from x 70 to 770, where the close button begins; undo and redo end at x 58,
    // left of it.
    const int miniBarY = miniBarBottom - miniBarHeight;

    resizableBorder.setBounds (0, miniBarY, w, h - miniBarY - bottomMargin);
    miniBar.setBounds (0, miniBarY, w, miniBarHeight);
    undoButton.setBounds (15, miniBarY - 2, 20, miniBarHeight + 2);
    redoButton.setBounds (38, miniBarY - 2, 20, miniBarHeight + 2);
    if (keyEditor != nullptr)
        keyEditor->setBounds (0, barHeight, w, h - barHeight - bottomMargin);
    closeButton.setBounds (w - closeButtonSize, 0, closeButtonSize, closeButtonSize);
    maximizeButton.setBounds (w - 65, 2, 28, 28);
    auToolbar.setBounds (rulerLeft, 0, w - closeButtonSize - rulerLeft, barHeight);
    velTab.setBounds (rulerLeft, h - barHeight, tabWidth, barHeight);
    cfgButton.setBounds (w - tabWidth, h - barHeight, tabWidth, barHeight);
}

//==============================================================================
void KeyEditorHub::MiniBar::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffcccccc));
    gfx::fillRoundedRect (g, area, 8.0f, true, true, false, false);
    g.setColour (juce::Colours::black);
    gfx::drawRoundedRect (g, area, 8.0f, 1.0f, true, true, false, false);
}

juce::DocumentWindow* KeyEditorHub::MiniBar::findWindow() const
{
    // Gives null when no window was set or it has since been deleted, and the mouse handlers then
    // do nothing.
    return dynamic_cast<juce::DocumentWindow*> (windowRef.getComponent());
}

void KeyEditorHub::MiniBar::mouseDown (const juce::MouseEvent& e)
{
    // The dragger needs this starting point before any dragComponent call. Events are converted to
    // window coordinates because the window, not the strip, is what moves.
    if (auto* window = findWindow())
        dragger.startDraggingComponent (window, e.getEventRelativeTo (window));
}

void KeyEditorHub::MiniBar::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* window = findWindow())
        dragger.dragComponent (window, e.getEventRelativeTo (window), nullptr);
}

//==============================================================================
namespace
{
    /** Hears the mouse entering any part of the window: JUCE tells only the
        component under the mouse, and the hub covers the whole window. */
    struct HoverForwarder : juce::MouseListener
    {
        explicit HoverForwarder (juce::Component& w) : window (w) {}
        // The event stays relative to the child that was entered, which is harmless because
        // KeyEditorWin::mouseEnter does not read it.
        void mouseEnter (const juce::MouseEvent& e) override { window.mouseEnter (e); }
        juce::Component& window;
    };
} // namespace

KeyEditorWin::KeyEditorWin (IOxtera& t, KeyEditorContext context)
    : juce::DocumentWindow ("OXT", juce::Colour (0x00000000), juce::DocumentWindow::allButtons, false),
      tool (t),
      hub (t, *this, std::move (context))
{
    setTitleBarHeight (0);
    setOpaque (false);
    setDropShadowEnabled (false);
    setAlwaysOnTop (true);
    // Non-owned because the hub is a member and the window must not delete it; false keeps the
    // window from resizing itself to the hub.
    setContentNonOwned (&hub, false);
    setWantsKeyboardFocus (true);

    hub.getCloseButton().onClick = [this] { sendMessage (AppMsg::closeKeyEditor); };
    hoverForwarder = std::make_unique<HoverForwarder> (*this);
    // Nested children are included, so entering any control inside the hub counts as entering the
    // window.
    hub.addMouseListener (hoverForwarder.get(), true);

    // On the desktop only now, so the native window is made with this
    // window's own style: no title bar, no shadow, no task-bar entry.
    addToDesktop();
    // Follows addToDesktop(), when the native window exists.
    mac_allowOnFullScreenSpaces (this);
}

KeyEditorWin::~KeyEditorWin()
{
    // The forwarder is declared after the hub and so dies before it; unregistering here keeps the
    // hub from holding a dangling listener.
    hub.removeMouseListener (hoverForwarder.get());
    clearContentComponent();
}

// addToDesktop() asks for these flags. Called from this class's constructor body it reaches this
// override, whereas during the base constructor the base version would have answered.
int KeyEditorWin::getDesktopWindowStyleFlags() const
{
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

bool KeyEditorWin::keyPressed (const juce::KeyPress& key)
{
    const auto mods = platform::toKitModifiers (key.getModifiers());
    // True only when no modifier is held, so Shift+Space, for example, does not touch the
    // transport.
    const bool bare = mods == platform::KitModifiers {};
    const int code = key.getKeyCode();
    auto* editor = getKeyEditor();

    if (bare && code == juce::KeyPress::spaceKey)
        tool.sendWsTransport (tool.getTransport().isPlaying() ? actions::Transport::Stop : actions::Transport::Play);
    else if (bare && code == juce::KeyPress::escapeKey)
    {
        if (editor != nullptr)
            editor->unselectAllRollNotes();
    }
    else if (bare && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
    {
        if (editor != nullptr)
            editor->deleteSelectedClips();
    }
    else if (mods.control)
    {
        // Upper-cased so that either letter case matches. Other modifiers are not checked, so
        // Control+Shift+Z also undoes.
        const auto letter = juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (code));
        if (letter == 'Y')
            tool.sendRedo();
        else if (letter == 'Z')
            tool.sendUndo();
    }
    // Returned for unhandled keys too, so they are not passed on any further.
    return true;
}

void KeyEditorWin::mouseEnter (const juce::MouseEvent&)
{
    setAlwaysOnTop (true);
    mac_allowOnFullScreenSpaces (this);
    // Focus comes back after the preferences window took it, but a text
    // field inside the window keeps it while the user types.
    if (! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

// Sends the same message as the hub's close button, so both ways of closing reach the listeners
// alike.
void KeyEditorWin::closeButtonPressed() { sendMessage (AppMsg::closeKeyEditor); }
} // namespace oxt
