#include "engine/product/CheckedStateFiles.h"

#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"

#include <gtest/gtest.h>

namespace
{
// The kit reports a file it put aside; only the application's onProblem
// decides to show it. The presenter is the kit's, so nothing reaches it here.
struct ProblemReportTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::FakeProduct product { { "FAKE", "Fake" } };
    std::vector<lang::Diagnostic> reported;

    void SetUp() override
    {
        auto s = services.services();
        s.onProblem = [this] (const lang::Diagnostic& problem) { reported.push_back (problem); };
        product.adopt ({ .services = s });
    }
};
} // namespace

TEST_F (ProblemReportTest, AFilePutAsideIsReportedToTheApplicationAndNeverShownByTheKit)
{
    struct Case
    {
        const char* name;
        juce::File folder;
        std::function<void (juce::ValueTree&)> read;
    };
    const auto stateDir = services.paths().getTempDirectory().getChildFile ("Fake");
    const auto refuseAll = [] (const juce::ValueTree&)
    { return std::optional { lang::Diagnostic::of ("refused") }; };
    const Case cases[] = {
        { "state", stateDir, [&] (juce::ValueTree& tree) { product.attemptRetrieveStateFile (tree, "Fake.xml"); } },
        { "preferences", product.getOrCreatePreferencesDir(), [&] (juce::ValueTree& tree) { product.attemptRetrievePreferencesFile (tree, "Fake.xml"); } },
        { "checked preferences", product.getOrCreatePreferencesDir(), [&] (juce::ValueTree& tree) { attemptRetrieveCheckedFile (product, tree, product.getOrCreatePreferencesDir().getChildFile ("Fake.xml"), refuseAll); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        reported.clear();
        c.folder.createDirectory();
        ASSERT_TRUE (c.folder.getChildFile ("Fake.xml").replaceWithText (juce::String (c.name) == "checked preferences" ? "<STATE a=\"1\"/>" : "<STATE a=\"1"));

        juce::ValueTree tree ("STATE");
        tree.setProperty ("kept", true, nullptr);
        c.read (tree);

        EXPECT_TRUE ((bool) tree["kept"]);
        ASSERT_EQ (reported.size(), 1u);
        EXPECT_TRUE (reported[0].toString().startsWith ("A saved state could not be read, and the defaults are used instead.")) << reported[0].toString();
        EXPECT_TRUE (reported[0].toString().contains ("Fake.xml.unreadable-")) << reported[0].toString();
        EXPECT_TRUE (services.presenter->shown.empty());
    }
}
