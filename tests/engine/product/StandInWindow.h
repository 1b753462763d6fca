#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace qvtest
{
/** What the tool shell asks of a window that places itself, recorded, with
    a count of the living: the shell's tests need no display. */
struct StandInWindow
{
    static inline int living = 0;
    StandInWindow() { ++living; }
    ~StandInWindow() { --living; }

    std::function<void()> onClose;
    bool visible = false, onDesktop = false, onTop = false, inFront = false;
    juce::Rectangle<int> bounds;

    void addToDesktop (int = 0) { onDesktop = true; }
    void setAlwaysOnTop (bool shouldBeOnTop) { onTop = shouldBeOnTop; }
    void setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }
    void toFront (bool) { inFront = true; }
    void removeFromDesktop() { onDesktop = false; }
    int getViewWidth() const { return 300; }
    int getViewHeight() const { return 200; }
    void setBounds (int x, int y, int w, int h) { bounds = { x, y, w, h }; }
    void centreWithSize (int w, int h) { bounds = { -1, -1, w, h }; }

    /** The close button: runs the callback, then reads its own members as
        a button's handler does on the way out. */
    bool pressClose()
    {
        onClose();
        return visible;
    }
};
} // namespace qvtest
