/*
 * Calls the plug-in's loadHostScore inside the ManuScript runner against a fake score and checks
 * the JSON it answers. The fixture loads both plug-ins, makes the temp folder and gives the score
 * a fake PDF to write. Each test then alters the score or the folders, calls load, and checks the
 * reply and, on success, the exports the score recorded. What one step changes carries over to the
 * next within a test.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Omvelle's plug-in in the ManuScript runner beside the engine plug-in; the
// user's Sibelius folder is the runner's, and the kit's temp folder below it
// exists unless a test takes it away.
struct OmvellePlugin : ::testing::Test
{
    // The order of these members matters: each of the others is initialised from the session or
    // from the folder above it.
    manuscript::Session session;
    manuscript::FakeScore& score = *session.getScore();
    juce::File sibeliusFolder = session.getHost().getUserSibeliusFolder();
    juce::File tempRoot = sibeliusFolder.getChildFile ("Plugins/(S) Quorvia Tools/App/temp");

    OmvellePlugin()
    {
        for (const auto* name : { "KWE", "QV_Omvelle" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        tempRoot.createDirectory();
        score.pdfToWrite = juce::MemoryBlock ("%PDF-1.4 fake", 13);
    }

    // A call that ends in an error instead of a value fails the test with that error's text.
    juce::var load (bool scoreAndParts)
    {
        const auto arg = juce::JSON::parse (scoreAndParts ? R"({"scoreAndParts": true})" : R"({"scoreAndParts": false})");
        const auto result = session.call ("QV_Omvelle", "loadHostScore", { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }
};
} // namespace

TEST_F (OmvellePlugin, ExportsTheScoreAndNamesThePdfAfterIt)
{
    const auto folder = tempRoot.getChildFile ("Omvelle").getFullPathName();
    // File name, PDF path, score folder. Only a closing ".sib" after a name is dropped:
    // "Quartet.final.sib" gives "Quartet.final.pdf", while ".sib" alone counts as the name and
    // gives ".sib.pdf". An unsaved score is called "score", and a name without a folder gives an
    // empty scoreFolder.
    const std::tuple<const char*, juce::String, juce::String> cases[] = {
        { "", folder + "/score.pdf", "" },
        { "/scores/quartet/Quartet.final.sib", folder + "/Quartet.final.pdf", "/scores/quartet" },
        { "/scores/.sib", folder + "/.sib.pdf", "/scores" },
        { "Loose.sib", folder + "/Loose.pdf", "" },
    };
    for (const auto& [fileName, pdfPath, scoreFolder] : cases)
    {
        score.fileName = fileName;
        score.pdfExports.clear();
        const auto reply = load (false);
        EXPECT_EQ (juce::JSON::toString (reply, true),
                   juce::JSON::toString (juce::JSON::parse (R"({"ok": true, "pdfPath": ")" + pdfPath + R"(", "scoreFolder": ")" + scoreFolder + "\"}"), true))
            << fileName;
        // The whole list is compared, so a second export in the same call would fail here too.
        EXPECT_EQ (score.pdfExports, juce::StringArray ("SaveAs " + pdfPath));
        EXPECT_TRUE (juce::File (pdfPath).existsAsFile());
        EXPECT_TRUE (score.redraw);
    }

    score.fileName = "";
    score.pdfExports.clear();
    EXPECT_TRUE ((bool) load (true)["ok"]);
    EXPECT_EQ (score.pdfExports, juce::StringArray ("ExportPartsAsPDF " + folder + "/score.pdf"));
}

TEST_F (OmvellePlugin, AnswersEachFailureWithItsText)
{
    const auto errorOf = [] (const juce::var& reply) {
        EXPECT_FALSE ((bool) reply["ok"]);
        return reply["error"].toString();
    };

    score.pdfToWrite.reset();
    tempRoot.getChildFile ("Omvelle").deleteRecursively();
    EXPECT_EQ (errorOf (load (false)), "Sibelius did not write a PDF.");

    // A file can only take the folder's place once the folder is gone. The score still has no PDF
    // to write, so this answer also shows that the folder is checked before the export.
    tempRoot.getChildFile ("Omvelle").deleteRecursively();
    tempRoot.getChildFile ("Omvelle").replaceWithText ("a file in the folder's place");
    EXPECT_EQ (errorOf (load (false)), "Could not create the Omvelle temp folder.");

    tempRoot.deleteRecursively();
    tempRoot.getParentDirectory().getParentDirectory().deleteRecursively(); // no "(S) Quorvia Tools/App"
    EXPECT_EQ (errorOf (load (false)), "Could not create the temp folder.");

    // The temp folder is still missing here, so this answer shows that the score is checked before
    // the folder.
    session.setScore (nullptr);
    EXPECT_EQ (errorOf (load (false)), "No active score in Sibelius.");
}
