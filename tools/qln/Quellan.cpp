#include "tools/qln/Quellan.h"

#include "engine/product/PlgFileContents.h"

namespace qln
{
juce::String Quellan::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Quellan.plg").get();
}

juce::String Quellan::getMuseScorePluginContents() const
{
    return PlgFileContents::fromResource ("musescore/Quellan/Quellan.qml").get();
}

void Quellan::closeGadget()
{
    if (requestShutdown)
        requestShutdown();
}

void Quellan::onOpenInterface (bool, juce::String)
{
}
} // namespace qln
