#include "tools/tb/Tembrel.h"

#include "engine/product/PlgFileContents.h"

namespace tb
{
juce::String Tembrel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Tembrel.plg").get();
}

void Tembrel::onOpenInterface (bool, juce::String)
{
}
} // namespace tb
