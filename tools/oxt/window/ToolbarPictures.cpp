/*
 * Turns embedded resources into JUCE drawables and images. Each public function puts its folder in
 * front of the name and passes the path to a shared loader, except the window images, which go
 * through Images.
 */
#include "tools/oxt/window/ToolbarPictures.h"

#include "resources/EmbeddedResources.h"
#include "ui/gfx/Images.h"

namespace oxt
{
namespace
{
    std::unique_ptr<juce::Drawable> drawableAt (const std::string& path)
    {
        const auto bytes = resources::load (path);
        // No bytes means no such resource, so the decoder is never handed an empty buffer.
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
    // Loads and decodes again on each call, so a caller that paints often should keep the image.
    juce::Image loadImage (std::string_view name) { return imageAt ("oxt/toolbar/" + std::string (name)); }
} // namespace toolbarPictures

namespace windowPictures
{
    std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name) { return drawableAt ("oxt/window/" + std::string (name)); }

    juce::Image loadImage (std::string_view name)
    {
        return Images::fromResource ("oxt/window/" + std::string (name));
    }
} // namespace windowPictures
} // namespace oxt
