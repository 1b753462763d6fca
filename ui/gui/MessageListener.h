#pragma once

#include "ui/gfx/MessageListener.h"
#include "ui/gui/Message.h"

namespace gui
{
/** Receives the messages of the senders it is registered with: the typed
    listener over the base message, from which tools derive their own
    messages. A sender holds it by weak reference, so it may go at any time
    without unregistering. */
using MessageListener = gfx::MessageListener<Message>;
} // namespace gui
