/*
 * Serves the kit's name, version and contact values from build-time constants. The version texts
 * build on one another: the name with version uses the short version, which uses the parsed
 * components.
 */
#include "engine/action/AppInfo.h"

#include "engine/action/ProjectInfo.h"

#include <limits>

namespace appInfo
{
juce::String getAppName() { return ProjectInfo::getProjectName(); }
juce::String getAppShortName() { return "OXT"; }
juce::String getAppVersionString() { return ProjectInfo::getVersionString(); }

namespace
{
    // A version component: blanks, a sign and digits up to the first other
    // character, saturated to the int range (the build writes plain digits).
    int readComponent (const juce::String& component)
    {
        // The text is read as 64 bits and clamped before the cast, so 3000000000 becomes
        // 2147483647 and does not wrap; empty text gives 0.
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), component.getLargeIntValue());
    }
} // namespace

void getVersionComponents (int& major, int& minor, int& patch)
{
    const juce::String version (ProjectInfo::getVersionString());
    major = readComponent (version.upToFirstOccurrenceOf (".", false, false));
    // Without a dot this is empty, so "7" gives 7, 0, 0.
    const auto rest = version.fromFirstOccurrenceOf (".", false, false);
    minor = readComponent (rest.upToFirstOccurrenceOf (".", false, false));
    // Reading stops at a further dot: "2026.11.20.5" gives patch 20.
    patch = readComponent (rest.fromFirstOccurrenceOf (".", false, false));
}

juce::String getAppVersionStringShort()
{
    int major = 0, minor = 0, patch = 0;
    getVersionComponents (major, minor, patch);
    juce::String s;
    s << major << "." << minor;
    // "2026.11.0" is shown as "2026.11".
    if (patch != 0)
        s << "." << patch;
    return s;
}

juce::String getAppNameWithVersion() { return getAppName() + " " + getAppVersionStringShort(); }

juce::String getWebSiteName() { return QV_WEBSITE_NAME; }
juce::String getWebSiteUrl() { return QV_WEBSITE_URL; }
juce::String getSupportEmail() { return QV_SUPPORT_EMAIL; }
} // namespace appInfo
