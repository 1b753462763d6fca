#pragma once

#include "engine/product/KitServices.h"
#include "engine/product/KitShellKind.h"

#include <functional>

class IActionSender;

namespace comm
{
class Comm;
}

/** What the kit hands a tool right after making it, before anything else
    touches it. Message thread. */
struct ToolContext
{
    IActionSender* actionSender = nullptr; ///< the kit; null where nothing is sent (tests)
    comm::Comm* comm = nullptr;            ///< the host link; null where there is none
    KitShellKind shellKind = KitShellKind::standalone;
    KitServices services;
    /** Ends the tool on a later turn of the message loop; empty where nobody
        ends it (tests). */
    std::function<void()> requestShutdown;
};
