#include "tools/oxt/Oxtera.h"

#include "engine/PlgFileContents.h"

namespace oxt
{
juce::String Oxtera::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Oxtera.plg").get();
}

void Oxtera::onOpenInterface (bool, juce::String)
{
}
} // namespace oxt
