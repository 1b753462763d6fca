/*
 * Runs the MuseScore plug-in installer from product manager to disk in a temporary home, with a
 * fake product as its input. The fixture makes MuseScore look present, run() wraps one install in
 * a report session and keeps its log, and the tests then compare the plug-in folder, the user's
 * font folder and that log with what the assets should give. One test follows an install that
 * succeeds, the other an install stopped by a font file that is already there.
 */
#include "engine/install/HostPluginInstallReport.h"
#include "engine/install/ProductInstallers.h"
#include "engine/install/OsFonts.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "platform/Places.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A MuseScore tool whose plug-in carries assets with awkward names and a font.
class AssetTool : public Product
{
public:
    static constexpr ToolFacts facts { .code = "AST",
                                       .internalName = "AssetTool",
                                       .displayName = "Asset Tool",
                                       .hosts = { .sibelius = true, .museScore = true } };
    const ToolFacts& getFacts() const override { return facts; }
    juce::String getMuseScorePluginContents() const override { return "var app = \"[NUV_APP_PATH]\";\n"; }

    std::vector<std::pair<juce::String, juce::MemoryBlock>> getMuseScorePluginAssets() const override
    {
        // loadFileAsData leaves the block empty when the DejaVu file is missing, and Chart.ttf
        // would then be just another asset without data, so the tests need that font on the
        // machine.
        juce::MemoryBlock font;
        juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (font);
        // Only the part after the last slash or backslash counts: "a/b.png" becomes b.png and
        // "c\\d.svg" becomes d.svg. "..", "dir/" and the asset without data must leave no file,
        // yet they must not fail the install either.
        return { { "a/b.png", bytes ("png") }, { "c\\d.svg", bytes ("svg") }, { "..", bytes ("up") },
                 { "dir/", bytes ("none") }, { "empty.png", {} }, { "fonts/Chart.ttf", font } };
    }

    // Takes the length without the terminating zero, so "png" is stored as exactly three bytes and
    // reads back as the same text.
    static juce::MemoryBlock bytes (const char* text) { return { text, std::strlen (text) }; }
};

const ProductRegistrar<AssetTool> registrar ([] { return std::make_unique<AssetTool>(); });

// Installs the asset tool into a MuseScore that is present, and keeps the log.
struct AssetInstall
{
    AssetInstall()
    {
        mgr.setServices (services.services());
        places.documentsFolder().getChildFile ("MuseScore4").createDirectory();
    }

    bool run()
    {
        engine::HostPluginInstallReport::beginSession (services.paths());
        const bool ok = ProductInstallers (mgr).installRequiredMuseScorePluginFiles ({ "AST" });
        // The log is fetched while the session is still open; endSession comes last.
        log = engine::HostPluginInstallReport::buildLogText();
        engine::HostPluginInstallReport::endSession();
        return ok;
    }

    // Members are built in this order and depend on it: services needs home, places is copied from
    // services, and mgr is handed sender and registry.
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    platform::Places places = services.places;
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr { sender, registry };
    juce::String log;
};
} // namespace

TEST (MuseScoreInstall, AssetsAreWrittenByTheirLastNameAndFontsAreInstalled)
{
    AssetInstall install;
    EXPECT_TRUE (install.run());

    const auto folder = install.places.documentsFolder().getChildFile ("MuseScore4/Plugins/AssetTool");
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (f.getFileName());
    // Directory listings come in no fixed order. The case-sensitive sort puts dots first, then
    // capitals, then small letters, which is why Chart.ttf stands before b.png.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ ".quorvia-kit", ".quorvia-kit-files", "AssetTool.qml", "Chart.ttf", "b.png", "d.svg", "temp" }));
    EXPECT_EQ (folder.getChildFile ("b.png").loadFileAsString(), "png");
    // Unlike the sorted listing, the record is compared in its own order: temp, the QML file, then
    // the assets as the product lists them. It names neither itself nor the .quorvia-kit file.
    EXPECT_EQ (juce::StringArray::fromLines (folder.getChildFile (".quorvia-kit-files").loadFileAsString().trim()),
               juce::StringArray ({ "temp", "AssetTool.qml", "b.png", "d.svg", "Chart.ttf" }));
    EXPECT_EQ (folder.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false),
               juce::Array<juce::File> ({ folder }))
        << "the \"..\" asset lands nowhere";
    EXPECT_TRUE (install.places.userFontsFolder().getChildFile ("Chart.ttf").existsAsFile());
    EXPECT_TRUE (engine::getInstalledOsFontsMarkerFolder (install.services.paths()).getChildFile ("Chart.ttf.marker").existsAsFile());
    EXPECT_TRUE (install.log.contains ("  MuseScore OK   " + folder.getFullPathName())) << install.log;
    EXPECT_TRUE (install.mgr.getLiveCodes().isEmpty());
}

TEST (MuseScoreInstall, AFontThatCannotBeInstalledFailsTheAssets)
{
    AssetInstall install;
    install.places.userFontsFolder().createDirectory();
    // A font file that no marker accounts for belongs to the user. The installer must refuse to
    // overwrite it, and that one refusal makes the whole run return false.
    install.places.userFontsFolder().getChildFile ("Chart.ttf").replaceWithText ("the user's own");
    EXPECT_FALSE (install.run());
    EXPECT_TRUE (install.log.contains ("MuseScore plugin assets or marker were not fully written")) << install.log;
    EXPECT_EQ (install.places.userFontsFolder().getChildFile ("Chart.ttf").loadFileAsString(), "the user's own");
}
