#include "tools/tvr/Tovrin.h"

#include "engine/product/PlgFileContents.h"
#include "resources/EmbeddedResources.h"

namespace tvr
{
juce::String Tovrin::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Tovrin.plg").get();
}

shared::ProductMetadata::ImageData Tovrin::getStandaloneIconData() const
{
    if (const auto* r = resources::find ("images/tovrin-icon.png"))
        return { r->data, r->storedSize };
    return {};
}

void Tovrin::closeGadget()
{
    if (requestShutdown)
        requestShutdown();
}

void Tovrin::onOpenInterface (bool, juce::String)
{
}
} // namespace tvr
