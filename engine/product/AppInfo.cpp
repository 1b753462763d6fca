/*
 * Supplies the app's names, version texts and contact details. The full version comes from
 * ProjectInfo; the short form is rebuilt from its parsed numbers, and the name with version uses
 * that short form.
 */
#include "engine/product/AppInfo.h"

#include "engine/product/ProjectInfo.h"
#include "engine/text/TextUtils.h"

namespace appInfo
{
juce::String getAppName() { return ProjectInfo::getProjectName(); }
juce::String getAppShortName() { return "OXT"; }
juce::String getAppVersionString() { return ProjectInfo::getVersionString(); }

void getVersionComponents (int& major, int& minor, int& patch)
{
    const juce::String version (ProjectInfo::getVersionString());
    major = text::readLenientInt (version.upToFirstOccurrenceOf (".", false, false));
    // For "2.5.1" rest is "5.1", so minor is read from "5" and patch from "1"; for "2.5" patch is
    // read from an empty text.
    const auto rest = version.fromFirstOccurrenceOf (".", false, false);
    minor = text::readLenientInt (rest.upToFirstOccurrenceOf (".", false, false));
    patch = text::readLenientInt (rest.fromFirstOccurrenceOf (".", false, false));
}

juce::String getAppVersionStringShort()
{
    int major = 0, minor = 0, patch = 0;
    getVersionComponents (major, minor, patch);
    juce::String s;
    s << major << "." << minor;
    // A zero patch is dropped: 2.5.0 gives "2.5".
    if (patch != 0)
        s << "." << patch;
    return s;
}

juce::String getAppNameWithVersion() { return getAppName() + " " + getAppVersionStringShort(); }

juce::String getWebSiteName() { return QV_WEBSITE_NAME; }
juce::String getWebSiteUrl() { return QV_WEBSITE_URL; }
juce::String getSupportEmail() { return QV_SUPPORT_EMAIL; }
} // namespace appInfo
