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
    return path.replace ("\\", "\\\\").replace ("'", "\\'").replace ("\"", "\\\"");
}

juce::String makeEnginePlgText (const juce::String& exePath, juce::String& refusal)
{
    // A ManuScript string runs on one line and knows no escape for the other
    // control characters: such a path could only come back altered.
    for (auto p = exePath.getCharPointer(); ! p.isEmpty();)
    {
        if (const auto c = p.getAndAdvance(); c < 0x20 || c == 0x7f)
        {
            refusal = "the engine plug-in was not written: the kit's path holds a control character, which Sibelius "
                      "cannot be given; install the kit in a folder whose path has none";
            return {};
        }
    }

    const auto text = EnginePlgContents::getEnginePlgContents();
    if (text.isEmpty())
        return {};
    return text.replace ("[NUV_APP_PATH]", escapeForManuScriptString (exePath));
}

bool installEnginePlgFile (const KitPaths& paths, juce::String& refusal)
{
    const auto root = paths.getKitRoot();
    if (! root.isDirectory() || root.isSymbolicLink())
        return false; // the kit root is the installer's to make

    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto text = makeEnginePlgText (exe, refusal);
    return text.isNotEmpty() && text::replaceFileWithText (root.getChildFile ("KWE.plg"), text);
}

bool installEnginePlgFile (const KitPaths& paths)
{
    juce::String refusal;
    return installEnginePlgFile (paths, refusal);
}
} // namespace engine
