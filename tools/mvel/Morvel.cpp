#include "tools/mvel/Morvel.h"

#include "engine/product/PlgFileContents.h"

namespace mvel
{
juce::String Morvel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Morvel.plg").get();
}

void Morvel::onOpenInterface (bool, juce::String)
{
}
} // namespace mvel
