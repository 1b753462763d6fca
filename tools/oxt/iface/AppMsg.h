#pragma once

#include "ui/gfx/MessageListener.h"
#include "ui/gfx/MessageSender.h"

namespace oxt
{
/** What Oxtera's windows ask of the tool. Sent by value on the message
    thread and never stored or sent out of the process. */
enum class AppMsg
{
    /** The key editor window's close button: close the window. */
    closeKeyEditor = 0,
    /** The "CFG" button: open the preferences window. */
    openConfig = 1,
    /** The preferences window closed: delete it and put the key editor
        window back on top. */
    configClosed = 2
};

using AppMsgListener = gfx::MessageListener<AppMsg>;
using AppMsgSender = gfx::MessageSender<AppMsg>;
} // namespace oxt
