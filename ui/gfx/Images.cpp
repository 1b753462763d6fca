#include "ui/gfx/Images.h"

#include "resources/EmbeddedResources.h"

#include <map>

namespace
{
// The pictures made so far, kept here rather than in JUCE's image cache: that
// cache looks every 2 s for pictures to let go for as long as anyone holds
// one, and every tool window holds the close cross, so an idle kit with a
// tool open woke for it. Let go when JUCE shuts down, as that cache is.
struct MadeImages : juce::DeletedAtShutdown
{
    ~MadeImages() override { clearSingletonInstance(); }

    juce::CriticalSection lock;
    std::map<juce::String, juce::Image> images;

    JUCE_DECLARE_SINGLETON (MadeImages, false)
};

JUCE_IMPLEMENT_SINGLETON (MadeImages)

// The named SVG resource drawn into a transparent image of that size.
juce::Image renderSvg (std::string_view resourceName, int width, int height)
{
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

    return image;
}
} // namespace

juce::Image Images::keep (const juce::String& key, const std::function<juce::Image()>& make)
{
    auto& made = *MadeImages::getInstance();
    const juce::ScopedLock held (made.lock);
    if (const auto it = made.images.find (key); it != made.images.end())
        return it->second;
    auto image = make();
    made.images.emplace (key, image);
    return image;
}

juce::Image Images::fromResource (std::string_view resourceName)
{
    return keep (juce::String (resourceName.data(), resourceName.size()), [resourceName]
                 {
                     const auto bytes = resources::load (resourceName);
                     return bytes.empty() ? juce::Image() : juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
                 });
}

juce::Image Images::fromSvg (std::string_view resourceName, int width, int height)
{
    const auto name = juce::String (resourceName.data(), resourceName.size());
    return keep (name + "@" + juce::String (width) + "x" + juce::String (height), [resourceName, width, height]
                 { return renderSvg (resourceName, width, height); });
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
