#include "tools/lv/Lyrvane.h"

#include "engine/product/PlgFileContents.h"

namespace lv
{
juce::String Lyrvane::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Lyrvane.plg").get();
}

void Lyrvane::onOpenInterface (bool, juce::String)
{
}
} // namespace lv
