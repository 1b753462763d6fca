#pragma once

#include "ui/gfx/MessageSender.h"
#include "ui/gui/MessageListener.h"

namespace gui
{
/** Broadcasts any message derived from the base message to its listeners,
    with the typed sender's rules: synchronously, in registration order,
    skipping listeners that have gone; no removal, no duplicate check. */
using MessageSender = gfx::MessageSender<Message>;
} // namespace gui
