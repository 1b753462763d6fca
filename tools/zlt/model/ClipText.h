#pragma once

#include "engine/text/OutsideText.h"

#include <juce_core/juce_core.h>

namespace zlt
{
/** The stored text of a clip: the indented JSON of the value (at most 15
    decimal places), or the empty text for a void or undefined value. */
juce::String clipToText (const juce::var& clip);

/** The clip of a stored text: void when it is empty or does not parse. */
juce::var clipFromText (const juce::String& text);

/** The largest file a clip is kept in, and read back from: its stored text.
    A clip of the most notes the tool takes from MIDI files (maxMidiNotes,
    each of the widest numbers) stays under half of it, and a passage as a
    host sends one (a frame of up to 64 MiB) under it but for text made of
    characters JUCE writes six bytes for each (controls, escaped as \u0001);
    such a clip is refused when it is taken (clipTextWithin). */
inline constexpr lang::Limit<juce::int64> maxClipFileBytes { "maxClipFileBytes", juce::int64 (256) << 20 };

/** The clip texts the library holds at once, over all its items. When the
    tool opens, only the items its window shows are read, in slot order,
    while their texts stay within this; an item past it is named and stays
    in its file, unread, and a store that would take the library past it is
    refused by name. One clip of the most a clip's file holds fits alone. */
inline constexpr lang::Limit<juce::int64> maxClipLibraryBytes { "maxClipLibraryBytes", maxClipFileBytes.value };

/** The clip's stored text, when its file will be within `limit` (what its
    reader reads back); else a diagnostic naming the limit, so that a clip
    that could not be kept is refused when it is taken. */
lang::Outcome<juce::String> clipTextWithin (const juce::var& clip, const lang::Limit<juce::int64>& limit = maxClipFileBytes);
} // namespace zlt
