#include "tools/syv/Sayvel.h"

#include "engine/product/PlgFileContents.h"

namespace syv
{
juce::String Sayvel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Sayvel.plg").get();
}

void Sayvel::onOpenInterface (bool, juce::String)
{
}
} // namespace syv
