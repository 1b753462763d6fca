#include "engine/install/EnginePlugin.h"

#include "engine/product/PlgFileContents.h"
#include "engine/text/TextUtils.h"

namespace engine
{
juce::String EnginePlgContents::getEnginePlgContents()
{
    return PlgFileContents::fromResource ("sibelius/KWE.plg").get();
}

juce::String escapeForManuScriptString (const juce::String& path)
{
    return path.replace ("\\", "\\\\").replace ("'", "\\'");
}

bool installEnginePlgFile (const KitPaths& paths)
{
    auto text = EnginePlgContents::getEnginePlgContents();
    if (text.isEmpty())
        return false;

    const auto root = paths.getKitRoot();
    if (! root.isDirectory())
        return false; // the kit root is the installer's to make

    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    text = text.replace ("[NUV_APP_PATH]", escapeForManuScriptString (exe));
    return text::replaceFileWithText (root.getChildFile ("KWE.plg"), text);
}
} // namespace engine
