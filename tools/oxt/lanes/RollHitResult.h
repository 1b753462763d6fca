#pragma once

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Staff.h"

#include <optional>

// The hit result lives with the lanes, below the rolls, because the audio
// lanes answer it too.
namespace oxt::roll
{
class RollNote;

/** What lies under the pointer in a track row. */
struct RollHitResult
{
    enum Kind
    {
        Empty = 0,
        NoteBody = 1,
        NoteStart = 2,
        NoteEnd = 3,
        ClipBody = 4,
        ClipStart = 5,
        ClipEnd = 6
    };

    int kind = Empty;
    RollNote* note = nullptr;
    Staff staff { juce::ValueTree (ids::STAFF) };
    /** Present only for hits in an audio lane. */
    std::optional<juce::ValueTree> track;
    std::optional<juce::ValueTree> clip;
};
} // namespace oxt::roll
