#include "ui/gfx/Images.h"

#include "resources/EmbeddedResources.h"

juce::Image Images::fromSvg (std::string_view resourceName, int width, int height)
{
    const auto name = juce::String (resourceName.data(), resourceName.size());
    const auto cacheKey = (name + "@" + juce::String (width) + "x" + juce::String (height)).hashCode64();

    if (auto cached = juce::ImageCache::getFromHashCode (cacheKey); cached.isValid())
        return cached;

    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    const auto bytes = resources::load (resourceName);
    jassert (! bytes.empty());

    if (auto drawable = juce::Drawable::createFromImageData (bytes.data(), bytes.size()))
    {
        // Map the picture's own canvas (its view box), not the bounds of what
        // it draws, onto the image: soft edges and margins stay where drawn.
        auto canvas = drawable->getDrawableBounds();
        if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
            canvas = composite->getContentArea();

        juce::Graphics g (image);
        drawable->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit).getTransformToFit (canvas, image.getBounds().toFloat()));
    }

    juce::ImageCache::addImageToCache (image, cacheKey);
    return image;
}

juce::Image Images::getCloseCross()
{
    return fromSvg ("images/gadget-close-cross.svg", 12, 13);
}

juce::Image Images::getMainButtonBack()
{
    return fromSvg ("images/main-button-back.svg", 146, 148);
}

juce::Image Images::getMainButtonFront()
{
    return fromSvg ("images/main-button-front.svg", 139, 142);
}
