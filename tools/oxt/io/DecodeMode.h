#pragma once

namespace oxt::score::io
{
/** Full: a reply to "retrieveScore". Refresh: a reply to "undo" or "redo",
    which keeps the tool's active region, key editor state and audio tracks. */
enum class DecodeMode
{
    Full = 0,
    Refresh = 1
};
} // namespace oxt::score::io
