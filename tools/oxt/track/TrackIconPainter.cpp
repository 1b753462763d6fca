/*
 * Turns an icon id and a requested size into a drawn picture. The size is rounded to a whole
 * height, which together with the id keys a cache; on a miss the registry's embedded bytes are
 * decoded, scaled and stored. Each height is scaled from the full source, not from another cached
 * size.
 */
#include "tools/oxt/track/TrackIconPainter.h"

#include <cmath>

namespace oxt
{
TrackIconPainter::TrackIconPainter (const TrackIconRegistry& registryToUse)
    : registry (registryToUse)
{
}

bool TrackIconPainter::drawIconWidthHeight (juce::Graphics& g, TrackIconRegistry::IconId id, int x, int y, float size)
{
    if (size < 1.0f)
        return false;

    const auto image = getOrCreateResampled (id, static_cast<int> (std::nearbyint (size)));

    if (! image.isValid())
        return false;

    g.drawImageAt (image, x, y, false);
    return true;
}

juce::Image TrackIconPainter::getOrCreateResampled (TrackIconRegistry::IconId id, int height)
{
    if (const auto cached = cache.find ({ id, height }); cached != cache.end())
        return cached->second;

    const auto entry = registry.getIconEntry (id);

    if (entry.data == nullptr || height < 1)
        return {};

    // Decoded here, not through JUCE's image cache: this cache keeps what is drawn.
    const auto source = juce::ImageFileFormat::loadFrom (entry.data, entry.size);

    // A failure leaves no cache entry, so the next call tries to decode again.
    if (! source.isValid() || source.getHeight() <= 0)
        return {};

    // Multiplies before dividing and never goes below 1 pixel: a 200 x 100 source at height 21
    // gets width 42.
    const auto width = std::max (1, static_cast<int> (std::nearbyint (static_cast<float> (source.getWidth()) * static_cast<float> (height) / static_cast<float> (source.getHeight()))));
    auto resampled = source.rescaled (width, height, juce::Graphics::highResamplingQuality);
    cache.emplace (CacheKey { id, height }, resampled);
    return resampled;
}
} // namespace oxt
