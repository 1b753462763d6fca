/*
 * Runs the whole install sequence inside one report session and prepares text for the string
 * literals of MuseScore plug-ins. The Sibelius steps depend on a Sibelius folder being present,
 * while the MuseScore and standalone steps run either way. The session is opened before the first
 * installer and closed after the last step, because the report drops what reaches it outside that
 * span.
 */
#include "engine/install/KitInstallers.h"

#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/ProductInstallers.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"

namespace engine
{
void installHostPluginsForAllProducts (ProductMgr& productMgr)
{
    const auto& services = productMgr.getServices();
    const auto paths = services.paths();
    HostPluginInstallReport::beginSession (paths, *services.timerClock());

    // The assistant's Sibelius plug-in is never installed by the kit.
    std::vector<juce::String> codes;
    for (const auto& code : ProductRegistry().getCodes())
        if (code != "CVT")
            codes.push_back (code);

    ProductInstallers installers (productMgr);
    if (paths.isSibeliusPresent())
    {
        installers.installEnginePlgFile();
        installers.installRequiredSibeliusPluginFiles (codes);
    }
    else
    {
        // Leaves the reason in the report, which would otherwise just lack Sibelius lines.
        HostPluginInstallReport::recordNote ("Sibelius: nothing installed: this user has no Sibelius folder ("
                                             + paths.getSibeliusFolder().getFullPathName()
                                             + "). Run Sibelius once, then install again.");
    }
    installers.installRequiredMuseScorePluginFiles (codes);
    installers.installRequiredStandaloneShortcuts (codes);

    // A link in the kit root's place is not the kit's to reach through.
    const auto assistant = paths.getKitRoot().getChildFile ("QV_Corvent.plg");
    // existsAsFile is false for a link whose target is gone, so links are tested separately; a
    // folder of that name is left alone.
    if (! paths.getKitRoot().isSymbolicLink() && (assistant.existsAsFile() || assistant.isSymbolicLink()))
        assistant.deleteFile();

    HostPluginInstallReport::endSession();
}

juce::String escapeForQmlStringLiteral (const juce::String& text)
{
    juce::String out;
    // Room for the unescaped text and a few escapes; the string still grows when more are needed.
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    // Walks whole characters, not bytes, so the two Unicode separators can be compared directly.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        switch (c)
        {
            case '\\': out << "\\\\"; break;
            case '"': out << "\\\""; break;
            case '\'': out << "\\'"; break;
            case '\n': out << "\\n"; break;
            case '\r': out << "\\r"; break;
            case '\t': out << "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029)
                    out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    out << juce::String::charToString (c);
        }
    }
    return out;
}

// The separator is replaced before escaping; the other way round, each doubled backslash would
// turn into "//". Where the separator is a backslash, C:\Kit's\app first becomes C:/Kit's/app,
// then C:/Kit\'s/app.
juce::String museScorePluginText (const juce::String& contents, const juce::String& exePath)
{
    // Only the system's own separator becomes "/": where a backslash is
    // no separator (Linux) it is part of a file name and stays.
    return contents.replace ("[NUV_APP_PATH]", escapeForQmlStringLiteral (exePath.replace (juce::File::getSeparatorString(), "/")));
}
} // namespace engine
