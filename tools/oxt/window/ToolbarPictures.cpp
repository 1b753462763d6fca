#include "tools/oxt/window/ToolbarPictures.h"

#include "resources/EmbeddedResources.h"

namespace oxt::toolbarPictures
{
namespace
{
    std::string pathOf (std::string_view name) { return "oxt/toolbar/" + std::string (name); }
} // namespace

std::unique_ptr<juce::Drawable> loadDrawable (std::string_view name)
{
    const auto bytes = resources::load (pathOf (name));
    if (bytes.empty())
        return nullptr;
    return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
}

juce::Image loadImage (std::string_view name)
{
    const auto bytes = resources::load (pathOf (name));
    if (bytes.empty())
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
}
} // namespace oxt::toolbarPictures
