#pragma once

#include <juce_core/juce_core.h>

namespace zlt
{
/** A snapshot fetched from MuseScore (ticks in its own "division" per
    quarter) as an export payload in ticks of 256 to a quarter, so that a
    MuseScore clip is handled like a Sibelius one; or {"success": false,
    "error"} when it holds no bars. Notes sharing bar, position, voice and
    duration become one chord. Never throws; skips what it cannot read. */
juce::var museScoreSnapshotToExportPayload (const juce::var& snapshot);
} // namespace zlt
