#pragma once

// Whether the notation programs the kit serves are running now.
namespace engine
{
/** True when MuseScore runs (any MuseScore 4 or MuseScore Studio build). */
bool isMuseScoreAlive();
} // namespace engine
