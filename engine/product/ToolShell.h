#pragma once

#include "engine/product/Product.h"
#include "engine/text/TextUtils.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/ReleaseLater.h"
#include "ui/gadget/StandardWindow.h"

#include <memory>
#include <type_traits>
#include <utility>

/** When a tool writes its state file back. */
enum class StateSaving
{
    onClose,           ///< when its window closes
    onCloseAndOnExit,  ///< when its window closes and when the tool goes
    never              ///< the state lives in memory only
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
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
        // The tool's own overrides, its name and so its folder among them,
        // have gone by now: the file was placed when the state was read.
        if (saving == StateSaving::onCloseAndOnExit && stateRead)
            text::writeValueTreeFile (fileOnExit, state.getTree());
    }

    bool isInterfaceOpen() const override { return window != nullptr; }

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
        fileOnExit = getStateDir().getChildFile (fileName);
        retrieveStateFileInPlace (state.getTree(), fileName);
    }

    /** As readStateOnce(), through the tool's own reader: read (fileName)
        runs the first time only. For a tool whose file needs a check, a
        migration after it, or replaces the tree rather than filling it. */
    template <typename Read>
    void readStateOnce (Read&& read)
    {
        if (std::exchange (stateRead, true) || saving == StateSaving::never)
            return;
        fileOnExit = getStateDir().getChildFile (fileName);
        read (fileName);
    }

    /** Writes the state file, when the state was read. */
    void writeState()
    {
        if (stateRead && saving != StateSaving::never)
            storeStateFile (state.getTree(), fileName);
    }

    /** Replaces the window shown (the old one is released later), places
        the new one from the state and shows it on top. A window that is
        neither a gadget nor a standard window places itself; the shell
        shows it. Returns the window shown. */
    Window& showWindow (std::unique_ptr<Window> next)
    {
        gadget::releaseLater (window);
        window = std::move (next);
        auto& shown = *window;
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

    /** Writes the state back and releases the window later; nothing happens
        without a window. Usually called from the window's own close button. */
    void closeWindow()
    {
        if (window == nullptr)
            return;
        writeState();
        gadget::releaseLater (window);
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
    StateSaving saving;
    bool stateRead = false;
    juce::File fileOnExit;
    std::unique_ptr<Window> window;
};
