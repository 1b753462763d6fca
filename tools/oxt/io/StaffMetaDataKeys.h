#pragma once

#include "tools/oxt/io/ShortKeys.h"

// The keys of the staff metadata text that the tool stores in a staff of the
// host score, with the track style overrides object inside it. Each key has a
// long and a short form: the short one is written, both are read.
namespace oxt::score::io::staffKey
{
inline constexpr ShortKey schemaVersion { "schemaVersion", "sv" };
inline constexpr ShortKey showLane { "showLane", "shl" };
inline constexpr ShortKey automationLaneControl { "automationLaneControl", "alc" };
inline constexpr ShortKey keyEditorHeightMode { "keyEditorHeightMode", "kehm" };
inline constexpr ShortKey keyEditorFixedHeight { "keyEditorFixedHeight", "kefh" };
inline constexpr ShortKey trackStyle { "trackStyle", "ts" };

inline constexpr ShortKey staffMetaData[] = { schemaVersion, showLane, automationLaneControl, keyEditorHeightMode, keyEditorFixedHeight, trackStyle };

inline constexpr ShortKey backgroundColor { "backgroundColor", "bgc" };
inline constexpr ShortKey initials { "initials", "ini" };
inline constexpr ShortKey iconId { "iconId", "ico" };

inline constexpr ShortKey trackStyleOverrides[] = { backgroundColor, initials, iconId };
} // namespace oxt::score::io::staffKey
