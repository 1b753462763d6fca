#include "engine/install/EnginePlugin.h"

#include "engine/product/PlgFileContents.h"
#include "engine/text/TextUtils.h"
#include "platform/SafeFiles.h"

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

lang::Outcome<juce::String> makeEnginePlgText (const juce::String& exePath)
{
    // A ManuScript string runs on one line and knows no escape for the other
    // control characters: such a path could only come back altered.
    for (auto p = exePath.getCharPointer(); ! p.isEmpty();)
    {
        if (const auto c = p.getAndAdvance(); c < 0x20 || c == 0x7f)
            return lang::Outcome<juce::String>::failure (
                "the engine plug-in was not written: the kit's path holds a control character, which Sibelius "
                "cannot be given; install the kit in a folder whose path has none");
    }

    return EnginePlgContents::getEnginePlgContents().replace ("[NUV_APP_PATH]", escapeForManuScriptString (exePath));
}

lang::Outcome<bool> installEnginePlgFile (const KitPaths& paths)
{
    // Every failure but the path's refusal has no words of its own.
    const auto notWritten = lang::Outcome<bool>::failure ("engine PLG was not written");
    const auto root = paths.getKitRoot();
    if (! root.isDirectory() || root.isSymbolicLink())
        return notWritten; // the kit root is the installer's to make

    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto text = makeEnginePlgText (exe);
    if (! text.ok())
        return text.failedAs<bool>();
    if (text.get().isEmpty())
        return notWritten;
    if (const auto written = text::replaceFileWithText (root.getChildFile ("KWE.plg"), text.get()); ! written.ok())
        return lang::Outcome<bool>::failure ("engine PLG was not written: " + platform::files::systemWordsOf (written.errorText()));
    return true;
}
} // namespace engine
