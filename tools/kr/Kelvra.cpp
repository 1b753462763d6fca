#include "tools/kr/Kelvra.h"

#include "engine/PlgFileContents.h"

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
