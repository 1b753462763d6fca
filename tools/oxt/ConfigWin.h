#pragma once

#include "ui/legacy/AppMsg.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
class IOxtera;

/** The preferences window. So far the frame the tool shell opens and
    closes; its panels join it later. */
class ConfigWin : public juce::DocumentWindow,
                  public legacy::AppMsgSender
{
public:
    enum MessageType
    {
        Closed = 0,
        PreferencesSaved = 1
    };

    using Listener = gfx::MessageListener<MessageType>;

    ConfigWin (Listener& listener, IOxtera& tools);

    int getDefaultHeight() const { return 400; }

    void closeButtonPressed() override;

private:
    Listener& listener;
    IOxtera& tools;
};
} // namespace oxt
