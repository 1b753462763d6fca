#include "tools/cvt/Corvent.h"

#include "engine/product/PlgFileContents.h"

namespace cvt
{
juce::String Corvent::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Corvent.plg").get();
}

void Corvent::onOpenInterface (bool, juce::String)
{
}
} // namespace cvt
