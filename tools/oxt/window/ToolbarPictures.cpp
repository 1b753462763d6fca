#include "tools/oxt/window/ToolbarPictures.h"

#include "resources/EmbeddedResources.h"

namespace oxt
{
namespace
{
    std::unique_ptr<juce::Drawable> drawableAt (const std::string& path)
    {
        const auto bytes = resources::load (path);
        if (bytes.empty())
            return nullptr;
        return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
    }

    juce::Image imageAt (const std::string& path)
    {
        const auto bytes = resources::load (path);
        if (bytes.empty())
            return {};
        return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
    }
} // namespace

namespace toolbarPictures
{
    std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name) { return drawableAt ("oxt/toolbar/" + std::string (name)); }
    juce::Image loadImage (std::string_view name) { return imageAt ("oxt/toolbar/" + std::string (name)); }
} // namespace toolbarPictures

namespace windowPictures
{
    std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name) { return drawableAt ("oxt/window/" + std::string (name)); }

    juce::Image loadImage (std::string_view name)
    {
        const auto path = "oxt/window/" + std::string (name);
        const auto hash = juce::String (path).hashCode64();
        if (auto cached = juce::ImageCache::getFromHashCode (hash); cached.isValid())
            return cached;

        auto image = imageAt (path);
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hash);
        return image;
    }
} // namespace windowPictures
} // namespace oxt
