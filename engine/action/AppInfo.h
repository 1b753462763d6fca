#pragma once

#include <juce_core/juce_core.h>

// The kit's name, version and contact values, read from ProjectInfo.
namespace appInfo
{
juce::String getAppName();
juce::String getAppShortName();
juce::String getAppVersionString();

/** The version string split at ".": major, minor and patch (0 when absent). */
void getVersionComponents (int& major, int& minor, int& patch);

/** "major.minor", with ".patch" when the patch is not 0. */
juce::String getAppVersionStringShort();

/** The project name, a blank and the short version. */
juce::String getAppNameWithVersion();

juce::String getWebSiteName();
juce::String getWebSiteUrl();
juce::String getSupportEmail();
} // namespace appInfo

/** The same values as appInfo, for code that wants an object. */
class AppInfo
{
public:
    void getVersionComponents (int& major, int& minor, int& patch) const { appInfo::getVersionComponents (major, minor, patch); }
    juce::String getAppVersionStringShort() const { return appInfo::getAppVersionStringShort(); }
    juce::String getAppNameWithVersion() const { return appInfo::getAppNameWithVersion(); }
    juce::String getWebSiteName() const { return appInfo::getWebSiteName(); }
    juce::String getWebSiteUrl() const { return appInfo::getWebSiteUrl(); }
    juce::String getSupportEmail() const { return appInfo::getSupportEmail(); }
};
