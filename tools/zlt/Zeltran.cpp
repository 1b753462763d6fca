#include "tools/zlt/Zeltran.h"

#include "engine/product/PlgFileContents.h"

namespace zlt
{
juce::String Zeltran::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Zeltran.plg").get();
}

juce::String Zeltran::getMuseScorePluginContents() const
{
    return PlgFileContents::fromResource ("musescore/Zeltran/Zeltran.qml").get();
}

void Zeltran::closeGadget()
{
    if (requestShutdown)
        requestShutdown();
}

void Zeltran::onOpenInterface (bool, juce::String)
{
}
} // namespace zlt
