/*
 * Runs fc-cache on the folder that holds a font file and blocks until the runner returns;
 * registering reports whether the command ended with zero, unregistering ignores it.
 */
#include "platform/UserFonts.h"

#include "lang/Limit.h"
#include "platform/ProcessRunner.h"

namespace platform::userFonts
{
namespace
{
constexpr lang::Limit<int> refreshTimeoutMs { "refreshTimeoutMs", 30000 };

bool refreshCacheOf (const juce::File& folder, ProcessRunner& runner)
{
    return endedWithZero (runner.run ({ "fc-cache", "-f", folder.getFullPathName() }, refreshTimeoutMs));
}
} // namespace

bool registerFont (const juce::File& fontFile, ProcessRunner& runner)
{
    // A missing file gives false without starting the command.
    return fontFile.existsAsFile() && refreshCacheOf (fontFile.getParentDirectory(), runner);
}

void unregisterFont (const juce::File& fontFile, ProcessRunner& runner)
{
    refreshCacheOf (fontFile.getParentDirectory(), runner);
}
} // namespace platform::userFonts
