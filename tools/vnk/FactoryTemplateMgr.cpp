#include "tools/vnk/FactoryTemplateMgr.h"

#include "engine/product/Product.h"
#include "resources/EmbeddedResources.h"

namespace vnk
{
namespace
{
const char* const resourceName = "vnk/factory-part-template.sib";
}

std::vector<unsigned char> FactoryTemplateMgr::getEmbeddedTemplate()
{
    return resources::load (resourceName);
}

bool FactoryTemplateMgr::isPlaceholder (const std::vector<unsigned char>& bytes)
{
    const std::string_view marker (placeholderMarker);
    return bytes.size() < marker.size() || std::string_view ((const char*) bytes.data(), marker.size()) == marker;
}

juce::File FactoryTemplateMgr::getFactoryTemplateFile (Product& product)
{
    const auto folder = product.getPreferencesDir().getChildFile ("Templates");
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder.getChildFile ("KVP_PARTS_TEMPLATE.sib");
}

bool FactoryTemplateMgr::ensureInstalled (Product& product, State& state, const std::vector<unsigned char>& templateBytes)
{
    // Installing the placeholder would hand the host a file it cannot open
    // for every part; with no template set the host asks for one instead.
    if (isPlaceholder (templateBytes))
        return false;

    const auto file = getFactoryTemplateFile (product);
    if (! file.existsAsFile())
    {
        file.getParentDirectory().createDirectory();
        if (! file.replaceWithData (templateBytes.data(), templateBytes.size()))
            return false;
    }
    if (state.getPartTemplateFile().isNotEmpty())
        return false;
    state.setPartTemplateFile (file.getFullPathName());
    return true;
}

bool FactoryTemplateMgr::ensureInstalled (Product& product, State& state)
{
    return ensureInstalled (product, state, getEmbeddedTemplate());
}

void FactoryTemplateMgr::ensureAndPersistIfNeeded (Product& product, State& state)
{
    if (ensureInstalled (product, state))
        product.storeStateFile (state.getTree(), "Vinsker.xml");
}
} // namespace vnk
