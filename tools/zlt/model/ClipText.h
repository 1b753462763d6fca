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

/** The memory the kept clip and the library's items hold together, each
    as clipMemoryOf counts it: its stored text and the values that the
    window parses from it and keeps while it shows the clip. When the tool
    opens, the kept clip is taken first, then the items its window shows,
    in slot order, while they stay within this; an item past it is named
    and stays in its file, unread. A store that would take them past it is
    refused by name, and a clip the tool takes (a host's passage, MIDI
    files) that alone would is refused before it is held. A clip of the most
    notes the tool takes from MIDI files (maxMidiNotes) holds about half of
    it. */
inline constexpr lang::Limit<juce::int64> maxClipMemory { "maxClipMemory", juce::int64 (512) << 20 };

/** What a clip holds in memory while the tool keeps and shows it: the
    bytes of its stored text and the memory of its values as the guarded
    parse counts them (text::outsideJsonMemoryOf: what they hold, or for a
    clip to be opened, the most they hold while they are parsed). */
inline juce::int64 clipMemoryOf (juce::int64 textBytes, juce::int64 valueMemory) { return textBytes + valueMemory; }

/** clipMemoryOf a stored text, its values measured without being built; a
    text that does not parse fails with the parse's diagnostic. Empty: 0. */
lang::Outcome<juce::int64> clipMemoryOfText (const juce::String& text);

/** Whether the clip may be kept: its stored text within `fileLimit` (what
    its reader reads back) and the clip within `memoryLimit` as
    clipMemoryOf counts it while it is opened again (its text, and the most
    its values hold while they are parsed), so that a clip the tool keeps
    always opens alone; else a diagnostic naming the limit. Found
    without making the text, so that a clip too large is refused before
    anything of it is held. */
lang::Outcome<bool> mayKeep (const juce::var& clip, const lang::Limit<juce::int64>& fileLimit = maxClipFileBytes,
                             const lang::Limit<juce::int64>& memoryLimit = maxClipMemory);

/** The clip's stored text, when its file will be within `fileLimit` (what
    its reader reads back) and the clip within `memoryLimit` as
    clipMemoryOf counts it; else a diagnostic naming the limit, found
    before the text is made, so that a clip that could not be kept, or
    opened again, is refused when it is taken. */
lang::Outcome<juce::String> clipTextWithin (const juce::var& clip, const lang::Limit<juce::int64>& fileLimit = maxClipFileBytes,
                                            const lang::Limit<juce::int64>& memoryLimit = maxClipMemory);
} // namespace zlt
