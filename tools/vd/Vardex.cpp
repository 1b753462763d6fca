#include "tools/vd/Vardex.h"

#include "engine/product/PlgFileContents.h"

namespace vd
{
juce::String Vardex::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Vardex.plg").get();
}

void Vardex::onOpenInterface (bool, juce::String)
{
}
} // namespace vd
