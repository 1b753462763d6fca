#include "app/KitApp.h"
#include "engine/product/ProductMgr.h"
#include "engine/text/OutsideText.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct RequestFileTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<KitApp> app;
    juce::File request;

    void SetUp() override
    {
        app = std::make_unique<KitApp> (services.services());
        app->setQuitHandler ([] {});
        request = getOpenRequestFile (services.places);
        // symlink() and mkfifo() do not create missing folders, so the parent must be there before
        // a test places its request.
        request.getParentDirectory().createDirectory();
    }

    void TearDown() override
    {
        app->shutdown();
        app.reset();
    }

    bool opened (const char* code)
    {
        auto* product = dynamic_cast<qvtest::FakeProduct*> (app->getKit().getProductMgr()->findProductByCode (code));
        return product != nullptr && ! product->openings.empty();
    }

    // Dispatches a launch and answers what the user was told about the request.
    juce::String dispatch()
    {
        // The app lives through several dispatches in one test, so only a message added since this
        // count is an answer; with none added the result is empty.
        const auto before = services.presenter->messages().size();
        app->dispatchCommandLine ("--hub", false);
        const auto messages = services.presenter->messages();
        return messages.size() > before ? messages[messages.size() - 1] : juce::String();
    }
};
} // namespace

TEST_F (RequestFileTest, ALinkIsRemovedAsALinkAndWhatItPointsAtIsNeverRead)
{
    const auto target = home.getHome().getChildFile ("target.json");
    ASSERT_TRUE (target.replaceWithText ("{\"v\": 1, \"product\": \"OMV\"}"));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), request.getFullPathName().toRawUTF8()), 0);

    const auto told = dispatch();
    EXPECT_TRUE (told.contains ("symbolic link")) << told;
    EXPECT_FALSE (request.isSymbolicLink() || request.exists());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_FALSE (opened ("OMV"));
}

// A link swapped to a FIFO once hung the kit for good on its open.
TEST_F (RequestFileTest, AFifoIsRefusedAtOnceAndAFolderIsLeft)
{
    ASSERT_EQ (::mkfifo (request.getFullPathName().toRawUTF8(), 0600), 0);
    // Nobody writes to the FIFO, so a blocking open for reading would never return from here.
    auto told = dispatch();
    EXPECT_TRUE (told.contains ("not a regular file")) << told;
    EXPECT_FALSE (request.exists());

    // The folder takes the FIFO's path, which works only because the FIFO was removed.
    ASSERT_TRUE (request.createDirectory());
    told = dispatch();
    EXPECT_TRUE (told.contains ("not a regular file")) << told;
    EXPECT_TRUE (request.isDirectory());
}

TEST_F (RequestFileTest, FilesOverTheLimitOrNestedTooDeepAreRefusedByName)
{
    // In the third case a depth count that knows only double quotes goes astray: the one inside
    // the single quotes opens a string, the one before product closes it, and the one after
    // product opens another that swallows all 60000 brackets.
    const std::pair<juce::String, const char*> cases[] = {
        { "{\"v\": 1, \"product\": \"OMV\", \"pad\": \"" + juce::String::repeatedString ("x", (int) text::maxRequestFileBytes.value) + "\"}", "maxRequestFileBytes" },
        { juce::String::repeatedString ("[", 60000), "maxOutsideNesting" },
        { "{\"v\": 1, \"x\": '\"', \"product\": " + juce::String::repeatedString ("[", 60000), "maxOutsideNesting" },
    };
    for (const auto& [content, limit] : cases)
    {
        SCOPED_TRACE (limit);
        ASSERT_TRUE (request.replaceWithText (content));
        const auto told = dispatch();
        EXPECT_TRUE (told.contains (limit)) << told;
        EXPECT_FALSE (request.exists());
    }
    EXPECT_FALSE (opened ("OMV"));
}

TEST_F (RequestFileTest, OnlyTheInteger1IsAVersion)
{
    // Each of these could pass for 1 after a loose conversion: 1.9 cut to an integer is 1, and
    // 4294967297 is 2^32 + 1, which keeps only the 1 in 32 bits.
    for (const char* version : { "1.9", "\"1\"", "true", "1.0", "4294967297" })
    {
        SCOPED_TRACE (version);
        ASSERT_TRUE (request.replaceWithText (juce::String ("{\"v\": ") + version + ", \"product\": \"OMV\"}"));
        const auto told = dispatch();
        EXPECT_TRUE (told.contains ("\"v\" is not the integer 1")) << told;
        EXPECT_FALSE (opened ("OMV"));
    }

    // The same product opens once the version is right, so the refusals above are not owed to a
    // tool that could never open.
    ASSERT_TRUE (request.replaceWithText ("{\"v\": 1, \"product\": \"OMV\"}"));
    EXPECT_EQ (dispatch(), "");
    EXPECT_TRUE (opened ("OMV"));
}
