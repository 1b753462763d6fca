#pragma once

#include "engine/product/Product.h"
#include "engine/text/TextUtils.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/ReleaseLater.h"
#include "ui/gadget/StandardWindow.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

/** When a tool writes its state file back. */
enum class StateSaving
{
    onClose,           ///< when its window closes
    onCloseAndOnExit,  ///< when its window closes and when the tool goes
    never,             ///< the state lives in memory only
    onExit             ///< when the tool goes only; closing the window writes nothing
};

/** The shape every tool shares, over its state and its one window.

    - The state: a value-tree wrapper (State::getTree()) read once from its
      file in the tool's state folder, at the first need and in place, so
      that everything that shares the tree sees it. Never in the
      constructor: the kit hands a tool its places after building it. Only a
      state that was read is written back, so a tool that never opened does
      not replace the user's file with defaults.
    - The window: one at a time, placed from the state (a maximized gadget
      stays maximized), shown on top; closing takes it off the screen at
      once and deletes it once the handler that closed it (its own close
      button, say) has returned.
    - Callbacks handed to other objects (timers, windows, the message
      queue) do nothing once the tool has gone: whileAlive. Replies to
      sendAction are already guarded by Product.

    What stays in a tool is what the tool does. Message thread only. */
template <typename State, typename Window>
class ToolShell : public Product
{
public:
    ~ToolShell() override
    {
        deleteWindowNow();
        // The tool's identity has gone with the tool's part of the object,
        // so the file is the one named when the state was read.
        if (stateRead && (saving == StateSaving::onCloseAndOnExit || saving == StateSaving::onExit))
            text::writeValueTreeFile (stateFile, state.getTree());
    }

    // isInterfaceOpen keeps Product's answer: only the tools whose open
    // window keeps the kit running answer it, each with getWindow().

    State getState() const { return state; }
    Window* getWindow() const { return window.get(); }

protected:
    /** stateFileName: the file in the tool's state folder ("state.xml"). */
    explicit ToolShell (juce::String stateFileName, StateSaving whenToSave = StateSaving::onClose)
        : fileName (std::move (stateFileName)), saving (whenToSave)
    {
    }

    /** Reads the state file into the state, the first time only. */
    void readStateOnce()
    {
        if (std::exchange (stateRead, true) || saving == StateSaving::never)
            return;
        stateFile = getStateDir().getChildFile (fileName);
        readStateFiles();
    }

    /** Writes the state file, when the state was read. */
    void writeState()
    {
        if (stateRead && saving != StateSaving::never)
            writeStateFiles();
    }

    /** Reads the state file into the state in place. A tool that keeps more
        files, or replaces its state rather than filling it, reads them here;
        readStateOnce calls it once. */
    virtual void readStateFiles() { retrieveStateFileInPlace (state.getTree(), fileName); }

    /** Writes the state file; a tool that keeps more files writes them here
        too. The shell's own destructor runs after the tool's and so writes
        only the state file on exit: a tool whose exit write differs writes
        in its own destructor. */
    virtual void writeStateFiles() { storeStateFile (state.getTree(), fileName); }

    const juce::String& getStateFileName() const { return fileName; }

    /** Whether readStateOnce has run: a tool that writes further files in
        its own destructor writes them only then, so that a tool that never
        opened replaces none of the user's files. */
    bool isStateRead() const { return stateRead; }

    /** For a tool whose state nothing else shares: the state file's tree,
        of whatever type, replaces the state's (State (tree)) rather than
        filling it; a missing or broken file leaves the state as it was, and
        a state left without a tree gets the defaults (State()). A tool's
        readStateFiles calls it in place of the shell's. */
    void replaceStateFromFile()
    {
        auto tree = state.getTree();
        attemptRetrieveStateFile (tree, fileName);
        if (! tree.isValid())
            state = State();
        else if (tree != state.getTree())
            state = State (tree);
    }

    /** Replaces the window shown (the old one is released later), places
        the new one from the state and shows it on top. A window that is
        neither a gadget nor a standard window places itself; the shell
        shows it. Returns the window shown. */
    Window& showWindow (std::unique_ptr<Window> next)
    {
        auto& shown = adoptWindow (std::move (next));
        if constexpr (std::is_base_of_v<Gadget2, Window>)
            showGadget (&shown, GadgetState (state.getTree()));
        else if constexpr (std::is_base_of_v<StandardWindow, Window>)
            showStandardWindow (&shown, GadgetState (state.getTree()));
        else
        {
            shown.addToDesktop (0);
            shown.setAlwaysOnTop (true);
            shown.setVisible (true);
        }
        return shown;
    }

    /** Replaces the window (the old one is released later) without placing
        or showing it: for a window that places and shows itself when built. */
    Window& adoptWindow (std::unique_ptr<Window> next)
    {
        gadget::releaseLater (window);
        window = std::move (next);
        return *window;
    }

    /** Gives a window that is sized from its view (getViewWidth and
        getViewHeight) its place: at the saved corner, else centred. Call
        before showWindow. */
    static void placeAtOrCentre (Window& next, std::optional<juce::Point<int>> savedCorner)
    {
        const int w = next.getViewWidth(), h = next.getViewHeight();
        if (savedCorner)
            next.setBounds (savedCorner->x, savedCorner->y, w, h);
        else
            next.centreWithSize (w, h);
    }

    /** Writes the state back (unless it is written only on exit) and
        releases the window later; nothing happens without a window. Usually
        called from the window's own close button. */
    void closeWindow()
    {
        if (window == nullptr)
            return;
        if (saving != StateSaving::onExit)
            writeState();
        gadget::releaseLater (window);
    }

    /** Takes the window off the screen and deletes it at once: for a tool
        whose window refers to members the tool destroys before the shell. */
    void deleteWindowNow()
    {
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
    }

    /** fn, made to do nothing once the tool has gone. */
    template <typename Fn>
    auto whileAlive (Fn fn) const
    {
        return [alive = getLifetimeToken(), fn = std::move (fn)] (auto&&... args)
        {
            if (! alive.expired())
                fn (std::forward<decltype (args)> (args)...);
        };
    }

    State state;

private:
    juce::String fileName;
    juce::File stateFile; // named when read, for the write on exit
    StateSaving saving;
    bool stateRead = false;
    std::unique_ptr<Window> window;
};
