#include "tools/omv/Omvelle.h"

#include "engine/product/PlgFileContents.h"

namespace omv
{
juce::String Omvelle::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Omvelle.plg").get();
}

void Omvelle::onOpenInterface (bool, juce::String)
{
}
} // namespace omv
