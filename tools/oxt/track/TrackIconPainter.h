#pragma once

#include "tools/oxt/track/TrackIconRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace oxt
{
/** Draws the instrument pictures at any height, through a cache of resampled
    images that only grows. Message thread only. */
class TrackIconPainter
{
public:
    /** Icon id, then height in pixels. */
    struct CacheKey
    {
        TrackIconRegistry::IconId id;
        int height;

        auto operator<=> (const CacheKey&) const = default;
    };

    explicit TrackIconPainter (const TrackIconRegistry& registry);

    /** Draws the picture `size` pixels high (rounded, halves to even) with its
        top-left corner at (x, y); false when the size is below 1 or the
        picture cannot be decoded. */
    bool drawIconWidthHeight (juce::Graphics& g, TrackIconRegistry::IconId id, int x, int y, float size);

    /** The picture resampled to that height, keeping its aspect; an invalid
        image (not cached) when it cannot be decoded. */
    juce::Image getOrCreateResampled (TrackIconRegistry::IconId id, int height);

private:
    const TrackIconRegistry& registry;
    std::map<CacheKey, juce::Image> cache;
};
} // namespace oxt
