#pragma once

#include "engine/comm/ActiveHostTracker.h"

// Quellan follows the notation program last in front with the kit's tracker.
namespace qln
{
using comm::ActiveHostTracker;
using comm::classifyBundleId;
using comm::HostKind;
} // namespace qln
