#pragma once

#include "engine/comm/ActiveHostTracker.h"

// Zeltran follows the notation program last in front with the kit's tracker.
namespace zlt
{
using comm::ActiveHostTracker;
using comm::classifyBundleId;
using comm::HostKind;
using comm::queryForegroundNotationHost;
} // namespace zlt
