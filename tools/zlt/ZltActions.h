#pragma once

#include "engine/action/NamedAction.h"

namespace zlt
{
/** Fetches the selection as an export payload; argument {"includeAutomation"}. */
inline NamedAction actionFetchMidi() { return NamedAction ("fetchMidi"); }

/** Fetches the whole score as an export payload; argument {"includeAutomation"}. */
inline NamedAction actionFetchFullScoreMidi() { return NamedAction ("fetchFullScoreMidi"); }

/** Pastes a clip at the selection; argument {"midiContent"}. The reply
    {"success": false, "error"} tells why nothing was pasted. */
inline NamedAction actionPasteMidi() { return NamedAction ("pasteMidi"); }
} // namespace zlt
