#pragma once

#include <juce_core/juce_core.h>

namespace engine
{
/** The questions and messages of the kit's installers, uninstaller and
    crash report. They go through this seam so that tests answer them
    without a screen; the default shows the kit's own boxes (gfx). Message
    thread. */
class KitDialogs
{
public:
    virtual ~KitDialogs() = default;

    /** Shows a message and returns at once, without waiting for the user. */
    virtual void alert (const juce::String& title, const juce::String& message) = 0;

    /** Asks modally; answers the index of the button pressed, or -1 when the
        box was closed without one. */
    virtual int ask (const juce::String& title, const juce::String& message, const juce::StringArray& buttons) = 0;
};

/** The dialogs in use: the default ones unless a test or the kit set others. */
KitDialogs& kitDialogs();

/** Puts dialogs in place of the default ones; null restores the default.
    The object must outlive its use. */
void setKitDialogs (KitDialogs* dialogs);
} // namespace engine
