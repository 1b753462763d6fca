#pragma once

#include "tools/oxt/automation/AuToolbar.h"
#include "tools/oxt/iface/AppMsg.h"
#include "tools/oxt/roll/VelocityLane.h"
#include "tools/oxt/window/KeyEditor.h"
#include "tools/oxt/window/KeyEditorContext.h"
#include "tools/oxt/window/WindowButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace oxt
{
class IOxtera;

/** The key editor window's content. It draws its own slim title strip to
    drag the window by, a resize border, close, maximise, undo and redo
    buttons, the automation tab bar, the velocity tab and a "CFG" button,
    with the key editor filling the middle. Where no child paints, the
    window stays transparent. */
class KeyEditorHub : public juce::Component,
                     public au::AuToolbarMsgListener,
                     private KeyEditorHubMsgListener
{
public:
    KeyEditorHub (IOxtera& tool, juce::DocumentWindow& window, KeyEditorContext context);

    static constexpr int miniBarHeight = 20;
    static constexpr int miniBarBottom = 30;
    static constexpr int bottomMargin = 30;
    static constexpr int tabWidth = 40;
    static constexpr int barHeight = 30;
    static constexpr int closeButtonSize = 30;

    /** Rereads the automation lanes' preferences and rebuilds their tabs;
        the tool calls it after the preferences window saved them. */
    void refreshPreferences();

    /** A press on a lane's tab shows that lane under every staff, or hides
        the automation lanes when that lane already shows. */
    void onAuToolbarMsg (const au::AuToolbarMsg& message) override;

    KeyEditor* getKeyEditor() { return keyEditor.get(); }
    CloseButton& getCloseButton() { return closeButton; }
    MaximizeButton& getMaximizeButton() { return maximizeButton; }
    juce::TextButton& getCfgButton() { return cfgButton; }
    juce::ResizableBorderComponent& getResizableBorder() { return resizableBorder; }
    juce::Component& getMiniBar() { return miniBar; }
    ve::VelTab& getVelTab() { return velTab; }
    au::AuToolbar& getAuToolbar() { return auToolbar; }
    UndoButton& getUndoButton() { return undoButton; }
    RedoButton& getRedoButton() { return redoButton; }

    void resized() override;

private:
    /** The title strip: grey, top corners rounded; dragging it moves the
        window. */
    class MiniBar : public juce::Component
    {
    public:
        void setWindow (juce::Component* window) { windowRef = window; }

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;

    private:
        juce::DocumentWindow* findWindow() const;

        juce::Component::SafePointer<juce::Component> windowRef;
        juce::ComponentDragger dragger;
    };

    /** The window's resize frame: paints nothing, drags as the stock border
        does, never below 200 x 200. */
    class ResizableBorder : public juce::ResizableBorderComponent
    {
    public:
        explicit ResizableBorder (juce::Component& window)
            : juce::ResizableBorderComponent (&window, &constrainer)
        {
        }

        void paint (juce::Graphics&) override {}

        juce::ComponentBoundsConstrainer constrainer;
    };

    void onKeyEditorHubMsg (const KeyEditorHubMsg& message) override;

    std::unique_ptr<KeyEditor> keyEditor;
    CloseButton closeButton;
    MaximizeButton maximizeButton;
    juce::TextButton cfgButton;
    IOxtera& tool;
    ResizableBorder resizableBorder;
    MiniBar miniBar;
    ve::VelTab velTab;
    au::AuToolbar auToolbar;
    UndoButton undoButton;
    RedoButton redoButton;
};

/** The tool's one editing window: borderless, transparent where its hub
    paints nothing, always on top and off the task bar. It owns the editor's
    global keys. Its close button sends AppMsg::closeKeyEditor to its
    listeners; the tool decides. */
class KeyEditorWin : public juce::DocumentWindow,
                     public AppMsgSender
{
public:
    KeyEditorWin (IOxtera& tool, KeyEditorContext context);
    ~KeyEditorWin() override;

    KeyEditorHub* getKeyEditorHub() { return &hub; }
    KeyEditor* getKeyEditor() { return hub.getKeyEditor(); }

    int getDesktopWindowStyleFlags() const override;

    /** None: the hub draws the window's frame and fills it to the edges. */
    juce::BorderSize<int> getBorderThickness() override { return {}; }

    /** Space plays or stops, Escape clears the selection, Delete and
        Backspace delete the selected clips (all without modifiers);
        Control+Z and Control+Y undo and redo in the host. Every key that
        reaches the window stops here. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Hovering puts the window back on top: the tool lowers it while its
        preferences window is open. */
    void mouseEnter (const juce::MouseEvent& e) override;

    void closeButtonPressed() override;

private:
    IOxtera& tool;
    KeyEditorHub hub;
    std::unique_ptr<juce::MouseListener> hoverForwarder;
};
} // namespace oxt
