#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zlt
{
/** Draws a clip as a small piano roll. Pure; message thread (the image
    belongs to the caller). */
class ZltMidiClipPreviewRenderer
{
public:
    /** One note of the picture, in the payload's time unit. */
    struct NoteSpan
    {
        double start = 0.0;
        double end = 0.0;
        int pitch = 0;
    };

    /** Fills the image with the background and draws every note of an
        export payload (time axis: all its bars) or an import payload (time
        axis: up to its last note's end) on rows of at least 8 semitones. */
    static void renderToImage (const juce::var& payload, juce::Image& image, juce::Colour background);
};
} // namespace zlt
