#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace gadget
{
/** A further window (a dialog, a settings or status window, a popup
    anchored to a lane) beside a main one, one at a time: a new one replaces
    the one shown. A window taken away is hidden and off the desktop at
    once, and deleted once the handler that may be running inside it (its
    own close button, Return in its editor) has returned; whatever is still
    here when the slot goes is deleted with it, so a window never outlives
    the owner its callbacks refer to. Declared after the members the window
    refers to, so that it goes first. Message thread. */
template <typename W>
class SecondaryWindow
{
public:
    SecondaryWindow() = default;
    ~SecondaryWindow() { deleteNow(); }

    /** Replaces the window shown (the old one is retired), lets place put
        it on the desktop and give it its bounds, then shows it, on top when
        asked. Returns the window shown. */
    W& show (std::unique_ptr<W> next, const std::function<void (W&)>& place, bool onTop = true)
    {
        retire();
        window = std::move (next);
        place (*window);
        if (onTop)
            window->setAlwaysOnTop (true);
        window->setVisible (true);
        return *window;
    }

    /** Shows the window on the desktop, centred at that size, on top and in
        front with the focus: how the kit shows a dialog. */
    W& showOnTop (std::unique_ptr<W> next, int width, int height) { return showCentred (std::move (next), width, height, true); }

    /** showOnTop, on top only when asked: for a dialog beside a main window
        that has stepped back from the top itself. */
    W& showCentred (std::unique_ptr<W> next, int width, int height, bool onTop)
    {
        auto& shown = show (
            std::move (next), [width, height] (W& w)
            {
                w.addToDesktop();
                w.centreWithSize (width, height);
            },
            onTop);
        shown.toFront (true);
        return shown;
    }

    /** Takes the window off the screen now and deletes it once the handler
        that closed it has returned. Its callbacks stay: one of them may be
        running; a hidden window hears no press. */
    void retire()
    {
        if (window == nullptr)
            return;
        window->setVisible (false);
        window->removeFromDesktop();
        auto* retiring = window.get();
        retired->push_back (std::move (window));
        juce::MessageManager::callAsync ([kept = std::weak_ptr<Retired> (retired), retiring]
                                         {
                                             if (auto windows = kept.lock())
                                                 windows->erase (std::remove_if (windows->begin(), windows->end(), [retiring] (const auto& w)
                                                                                 { return w.get() == retiring; }),
                                                                 windows->end());
                                         });
    }

    /** The same as retire: what a window's own close button calls. */
    void close() { retire(); }

    /** Takes the window off the screen and deletes it at once, with any
        retired one still waiting. */
    void deleteNow()
    {
        if (window != nullptr)
            window->removeFromDesktop();
        window.reset();
        retired->clear();
    }

    W* get() const { return window.get(); }
    W* operator->() const { return window.get(); }
    bool isShown() const { return window != nullptr; }

private:
    using Retired = std::vector<std::unique_ptr<W>>;

    std::unique_ptr<W> window;
    std::shared_ptr<Retired> retired = std::make_shared<Retired>();

    JUCE_DECLARE_NON_COPYABLE (SecondaryWindow)
};
} // namespace gadget
