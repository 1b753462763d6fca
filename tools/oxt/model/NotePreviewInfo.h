#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
/** Where a note is shown while it is dragged: bar id, offset and duration in
    ticks. A duration below 1 is stored as 1. */
class NotePreviewInfo
{
public:
    NotePreviewInfo() = default;
    NotePreviewInfo (int barId, int pos, int dur);

    int barId = 0;
    int pos = 0;
    int dur = 0;

    /** JSON object {"previewBarId", "previewPos", "previewDur"} in JUCE's
        multi-line form. */
    juce::String toString() const;

    /** The empty text, text that is not JSON, and JSON that is not an object
        give (0, 0, 0); missing keys read 0, and then a duration below 1 is 1. */
    static NotePreviewInfo fromString (juce::StringRef text);
};
} // namespace oxt
