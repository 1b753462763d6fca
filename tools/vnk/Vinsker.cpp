#include "tools/vnk/Vinsker.h"

#include "engine/product/PlgFileContents.h"

namespace vnk
{
juce::String Vinsker::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Vinsker.plg").get();
}

void Vinsker::onOpenInterface (bool, juce::String)
{
}
} // namespace vnk
