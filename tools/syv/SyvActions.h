#pragma once

#include "engine/action/NamedAction.h"

namespace syv
{
/** Asks the host plug-in about the target staves before a signature is laid out. */
inline NamedAction actionPreApply() { return NamedAction ("preApply"); }

/** Carries each staff's signature, heights and the tag to the host plug-in. */
inline NamedAction actionApply() { return NamedAction ("apply"); }
} // namespace syv
