#pragma once

#include "engine/action/NamedAction.h"

namespace brv
{
/** Hands the host plug-in a diagram to file and place as a graphic. */
inline NamedAction brvActionInsertDiagram() { return NamedAction ("insertDiagram"); }
} // namespace brv
