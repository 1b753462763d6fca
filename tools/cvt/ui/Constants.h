#pragma once

#include "platform/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cvt
{
/** The assistant's own colours. */
struct Constants
{
    static inline const juce::Colour kMainColor { 0xff62b0f5 };
    static inline const juce::Colour kMainColorDark { 0xff3d7bd9 };
    static inline const juce::Colour kOverlayColor { 0xff111111 };

    /** The dialogs' message line: progress and hints, and errors. */
    static inline const juce::Colour kStatusColour { 0xccffea00 };
    static inline const juce::Colour kStatusErrorColour { 0xffff8a80 };
    static inline const juce::Colour kEditorColour { 0xff1b1f27 };
    static inline const juce::Colour kBackgroundColour { 0xff3f4040 };

    /** Execute's, Sign in's and Send's fill: the kit's light green darkened by 0.3. */
    static inline const juce::Colour kConfirmFill { 0xff6b9830 };
};

/** What the windows hand to the platform: the clipboard, and the clock
    their delayed calls run on (the tool's). Tests put their own in. */
struct UiServices
{
    std::function<void (const juce::String&)> copyToClipboard = [] (const juce::String& text)
    { juce::SystemClipboard::copyTextToClipboard (text); };

    std::shared_ptr<platform::Clock> timers = platform::systemClock();
};
} // namespace cvt
