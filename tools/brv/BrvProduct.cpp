#include "tools/brv/BrvProduct.h"

#include "engine/product/PlgFileContents.h"

namespace brv
{
juce::String BrvProduct::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Brevon.plg").get();
}

void BrvProduct::onOpenInterface (bool, juce::String)
{
}
} // namespace brv
