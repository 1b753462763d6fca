/*
 * Puts the kit's engine file, the tools' Sibelius and MuseScore plug-ins and the standalone
 * launchers in place, and records each outcome in the install report. A step first asks whether
 * its host or shell applies and answers true at once when it does not. The steps that take codes
 * borrow one tool at a time through forEachSupportingTool and hand it to a lambda; a return in
 * that lambda ends only that tool's turn, while a shared allOk flag carries the failure to the
 * step's answer.
 */
#include "engine/install/ProductInstallers.h"

#include "engine/product/ProductMgr.h"
#include "engine/install/EnginePlugin.h"
#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/KitInstallers.h"
#include "engine/install/MuseScoreSupport.h"
#include "engine/install/OsFonts.h"
#include "engine/install/StandaloneLaunchers.h"
#include "engine/text/TextUtils.h"
#include "platform/SafeFiles.h"

namespace
{
using Report = engine::HostPluginInstallReport;

// Lends the installation a tool: one that was not live before goes again
// when the loan ends, so an installation leaves no tool behind to keep the
// kit alive.
class InstallLoan
{
public:
    InstallLoan (ProductMgr& m, const juce::String& c)
        : mgr (m), code (c), wasLive (m.findProductByCode (c) != nullptr), product (m.getOrCreateProduct (c))
    {
    }

    ~InstallLoan()
    {
        // A null product means the manager could make no tool for the code, so there is nothing to
        // shut down.
        if (! wasLive && product != nullptr)
            mgr.shutDownProduct (code);
    }

    Product* get() const { return product; }

private:
    ProductMgr& mgr;
    juce::String code;
    // Must stay declared before product: members are initialised in declaration order, and the
    // lookup has to run before getOrCreateProduct can make the tool, or a borrowed tool would
    // count as live and never be released.
    bool wasLive;
    Product* product;

    // A copy would shut the same code down a second time when it ends.
    JUCE_DECLARE_NON_COPYABLE (InstallLoan)
};

// Lends each listed tool that supports the host to the installation step,
// in the order of the codes; codes without a tool are passed over.
template <typename Install>
void forEachSupportingTool (ProductMgr& mgr, const std::vector<juce::String>& codes, bool (Product::*supports)() const,
                            Install&& install)
{
    for (const auto& code : codes)
    {
        // The loan lasts for one turn of the loop, so a tool made here is gone before the next
        // code is taken. The install step must not keep the Product reference beyond its call.
        InstallLoan loan (mgr, code);
        if (auto* p = loan.get(); p != nullptr && (p->*supports)())
            install (code, *p);
    }
}

// Said of a folder the kit expects to be its own that is a link to elsewhere:
// nothing is written through it.
const juce::String linkedFolderReason ("the folder is a link to elsewhere; it was left as it is");

// The last component of an asset's name, with either separator.
juce::String assetFileName (const juce::String& name)
{
    // "a/b\c.ttf" becomes "b\c.ttf", then "c.ttf". A name without separators comes back whole, and
    // one that ends in a separator comes back empty, which the caller has to reject.
    return name.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}
} // namespace

bool ProductInstallers::installEnginePlgFile()
{
    const auto paths = mgr.getServices().paths();
    if (! paths.isSibeliusPresent())
        return true;

    const auto root = paths.getKitRoot();
    const auto file = root.getChildFile ("KWE.plg");
    // Asked before createDirectory and the install, since both would follow the link and work in
    // its target.
    if (root.isSymbolicLink())
    {
        Report::recordFail ("KWE", "Engine", Report::Host::Engine, root, linkedFolderReason);
        return false;
    }

    // A root that could not be made is refused by the install as a missing one.
    root.createDirectory();
    const auto installed = engine::installEnginePlgFile (paths);
    if (installed.ok())
        Report::recordOk ("KWE", "Engine", Report::Host::Engine, file);
    else
        Report::recordFail ("KWE", "Engine", Report::Host::Engine, file, installed.errorText());
    return installed.ok();
}

bool ProductInstallers::installRequiredSibeliusPluginFiles (std::vector<juce::String> codes)
{
    const auto paths = mgr.getServices().paths();
    if (! paths.isSibeliusPresent())
        return true;

    bool allOk = true;
    forEachSupportingTool (mgr, codes, &Product::supportsSibelius, [&] (const juce::String& code, Product& p) {
        const auto text = p.getPlgFileContents();
        // A tool without plug-in text is passed over: neither a report entry nor a failure.
        if (text.isEmpty())
            return;

        const auto name = p.getInternalName();
        const auto file = p.getPlgFile();
        if (paths.getKitRoot().isSymbolicLink())
        {
            Report::recordFail (code, name, Report::Host::Sibelius, paths.getKitRoot(), linkedFolderReason);
            allOk = false;
            return;
        }
        // The new file has to be in place before the older one is touched: a failed write returns
        // here and leaves the user with the earlier plug-in.
        if (const auto written = text::replaceFileWithText (file, text); ! written.ok())
        {
            Report::recordFail (code, name, Report::Host::Sibelius, file, "PLG file was not written: " + platform::files::systemWordsOf (written.errorText()));
            allOk = false;
            return;
        }

        Report::recordOk (code, name, Report::Host::Sibelius, file);
        const auto older = paths.getKitRoot().getChildFile ("OXT_" + name + ".plg");
        // If the tool's file already bears the older name, deleting it would remove what was just
        // written. The link test is needed as well because existsAsFile follows links and is false
        // for a dangling one. A deletion that fails does not change the outcome.
        if (older != file && (older.existsAsFile() || older.isSymbolicLink()))
            older.deleteFile();
    });
    return allOk;
}

bool ProductInstallers::installRequiredMuseScorePluginFiles (std::vector<juce::String> codes)
{
    const auto& places = mgr.getServices().places;
    if (! engine::isMuseScore4Present (places))
        return true;

    const auto exePath = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    // MuseScore's settings are read once for the whole run.
    const auto pluginsDir = engine::getMuseScore4UserPluginsDir (places);

    bool allOk = true;
    forEachSupportingTool (mgr, codes, &Product::supportsMuseScore, [&] (const juce::String& code, Product& p) {
        const auto contents = p.getMuseScorePluginContents();
        if (contents.isEmpty())
            return;
        const auto qml = engine::museScorePluginText (contents, exePath);

        const auto name = p.getInternalName();
        // Returns nothing, so "return fail (...)" both records the reason and ends this tool's
        // turn; the next tool is still tried.
        auto fail = [&] (const juce::File& f, const juce::String& reason) {
            Report::recordFail (code, name, Report::Host::MuseScore, f, reason);
            allOk = false;
        };

        // The folder is empty when the settings name none and the user has no documents folder. It
        // is checked per tool so that each affected tool gets its own report entry.
        if (pluginsDir == juce::File())
            return fail (pluginsDir, "MuseScore user plugins dir is invalid");
        if (! pluginsDir.createDirectory())
            return fail (pluginsDir, "MuseScore plugins folder was not created");
        const auto toolDir = pluginsDir.getChildFile (name);
        if (toolDir.isSymbolicLink())
            return fail (toolDir, linkedFolderReason);
        if (! toolDir.createDirectory())
            return fail (toolDir, "MuseScore plugin folder was not created");

        const auto temp = toolDir.getChildFile ("temp");
        // A temp folder that could not be made turns the step's answer false at the end, but the
        // report entry depends on the assets and the marker alone.
        const bool tempOk = ! temp.isSymbolicLink() && temp.createDirectory();
        // Collects the names, relative to the tool's folder, that go into the install record. The
        // purge deletes only what is listed, so anything newly written here must be added too.
        juce::StringArray written { "temp" };

        const auto qmlFile = toolDir.getChildFile (name + ".qml");
        written.add (qmlFile.getFileName());
        // Without its main file the plug-in is given up at once: no assets, record or marker are
        // written in this run.
        if (const auto qmlWritten = text::replaceFileWithText (qmlFile, qml); ! qmlWritten.ok())
            return fail (qmlFile, "MuseScore plugin file was not written: " + platform::files::systemWordsOf (qmlWritten.errorText()));

        bool assetsOk = true;
        juce::String why; // the system's words of the first write that failed
        // Keeps only the first error's words, so later failures cannot hide the one that came
        // first, and passes the success on.
        const auto wrote = [&why] (const lang::Outcome<bool>& replaced)
        {
            if (! replaced.ok() && why.isEmpty())
                why = platform::files::systemWordsOf (replaced.errorText());
            return replaced.ok();
        };
        for (const auto& [assetName, bytes] : p.getMuseScorePluginAssets())
        {
            const auto fileName = assetFileName (assetName);
            // Names that would not denote a file inside the folder, and assets without bytes, are
            // skipped without counting as failures and stay out of the record.
            if (fileName.isEmpty() || fileName == "." || fileName == ".." || juce::File::isAbsolutePath (fileName)
                || bytes.isEmpty())
                continue;
            // Listed before the write, so the purge knows the name even if writing fails. Folders
            // in asset names are dropped: "a/x.png" and "b/x.png" both become "x.png", the later
            // overwrites the earlier, and the name is listed once.
            written.addIfNotAlreadyThere (fileName);
            if (! wrote (platform::files::replaceFileAtomically (toolDir.getChildFile (fileName), bytes.getData(), bytes.getSize())))
                assetsOk = false;
            // A font goes into the plug-in folder and also into the user's fonts. A refusal, such
            // as a font of that name the kit does not own, fails the assets but adds no words to
            // why.
            if (engine::isOsFontAssetFileName (fileName) && ! engine::installPerUserOsFontFromData (places, mgr.getServices().runner(), fileName, bytes, code))
                assetsOk = false;
        }

        // The record first: a marker never stands without it.
        const bool markerOk = wrote (text::replaceFileWithText (toolDir.getChildFile (engine::museScoreInstallRecordFileName), written.joinIntoString ("\n") + "\n"))
                              && wrote (text::replaceFileWithText (toolDir.getChildFile (engine::museScoreMarkerFileName), code));

        if (assetsOk && markerOk)
            Report::recordOk (code, name, Report::Host::MuseScore, toolDir);
        else
            Report::recordFail (code, name, Report::Host::MuseScore, toolDir,
                                "MuseScore plugin assets or marker were not fully written" + (why.isNotEmpty() ? ": " + why : juce::String()));
        if (! (assetsOk && markerOk && tempOk))
            allOk = false;
    });
    return allOk;
}

bool ProductInstallers::installRequiredStandaloneShortcuts (std::vector<juce::String> codes)
{
    // Launchers start the standalone application, so any other shell has nothing to do here and
    // answers true.
    if (mgr.getShellKind() != KitShellKind::standalone)
        return true;

    const auto launchers = engine::LauncherPlaces::current (mgr.getServices().places);
    bool allOk = engine::installKitShortcuts (launchers);
    const auto root = mgr.getServices().paths().getKitRoot();
    forEachSupportingTool (mgr, codes, &Product::supportsStandAlone, [&] (const juce::String& code, Product& p) {
        const auto name = p.getInternalName();
        // The icon data is fetched from the borrowed tool and used within this call, while the
        // loan still holds.
        if (engine::installStandaloneShortcut (code, name, p.getStandaloneIconData(), launchers, mgr.getServices().runner(),
                                              *mgr.getServices().timerClock()))
        {
            Report::recordOk (code, name, Report::Host::Standalone, root);
        }
        else
        {
            Report::recordFail (code, name, Report::Host::Standalone, root, "standalone shortcut was not created");
            allOk = false;
        }
    });
    return allOk;
}
