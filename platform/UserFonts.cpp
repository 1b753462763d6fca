#include "platform/UserFonts.h"

#include "platform/ProcessRunner.h"

namespace platform::userFonts
{
namespace
{
constexpr int refreshTimeoutMs = 30000;

bool refreshCacheOf (const juce::File& folder)
{
    return processRunner().run ({ "fc-cache", "-f", folder.getFullPathName() }, refreshTimeoutMs).succeeded();
}
} // namespace

bool registerFont (const juce::File& fontFile)
{
    return fontFile.existsAsFile() && refreshCacheOf (fontFile.getParentDirectory());
}

void unregisterFont (const juce::File& fontFile)
{
    refreshCacheOf (fontFile.getParentDirectory());
}
} // namespace platform::userFonts
