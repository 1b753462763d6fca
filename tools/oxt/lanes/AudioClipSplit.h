#pragma once

#include "tools/oxt/model/AudioClip.h"
#include "tools/oxt/model/MediaRegistry.h"
#include "tools/oxt/model/Track.h"

#include <optional>

namespace oxt
{
/** True when the tick lies at least 16 ticks from both ends of the clip. */
bool canSplitAt (AudioClip clip, int tick);

/** Cuts the clip in two at the tick: the clip keeps the left part and a
    copy holding the right part is appended to the track and answered.
    Nothing changes, and nothing is answered, at a tick too near an end or
    when the clip's source length cannot be worked out. */
std::optional<AudioClip> splitClip (Track track, AudioClip clip, int tick, MediaRegistry registry);
} // namespace oxt
