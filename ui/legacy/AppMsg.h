#pragma once

#include "ui/gfx/MessageListener.h"
#include "ui/gfx/MessageSender.h"

namespace legacy
{
/** An application message between a tool's windows and the tool; what a
    type means is the receiving tool's business. */
struct AppMsg
{
    int type = 0;
};

using AppMsgListener = gfx::MessageListener<AppMsg>;
using AppMsgSender = gfx::MessageSender<AppMsg>;
} // namespace legacy
