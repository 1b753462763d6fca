#include "tools/kr/Kelvra.h"

#include "engine/product/PlgFileContents.h"

namespace kr
{
juce::String Kelvra::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Kelvra.plg").get();
}

void Kelvra::onOpenInterface (bool, juce::String)
{
}
} // namespace kr
