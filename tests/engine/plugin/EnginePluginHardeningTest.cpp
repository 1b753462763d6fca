// The engine plug-in against outside names and paths: what a peer may run
// through callMethod, and the kit path carried into the plug-in text.

#include "engine/install/EnginePlugin.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using manuscript::Value;

namespace
{
struct EntryPointTest : ::testing::Test
{
    // Must stay above session, whose initialiser calls home.createSibeliusFolder() and so needs
    // home already built.
    qvtest::TempHome home;
    manuscript::Session session { [this] {
        manuscript::HostOptions options;
        options.userSibeliusFolder = home.createSibeliusFolder();
        return options;
    }() };

    void SetUp() override
    {
        mstest::loadOk (session, "KWE", resources::loadText ("sibelius/KWE.plg"));
        // A tool plug-in that records what runs.
        mstest::loadOk (session, "QV_Tovrin", mstest::pluginText ({
                                                  { "Initialize", "() {\nTrace('Initialize');\n}" },
                                                  { "Run", "() {\nTrace('Run');\n}" },
                                                  { "apply", "(arg) {\nTrace('apply');\nreturn 'applied';\n}" },
                                                  { "Writer_write", "(arg) {\nTrace('Writer_write');\nreturn 1;\n}" },
                                              }));
    }

    // Sends message id 5 and the single argument "x". A refused method must still return normally
    // with a reply, so an error raised in the engine fails the test here.
    manuscript::Value callThroughEngine (const juce::String& plugin, const juce::String& method)
    {
        const auto result = session.call ("KWE", "callMethod", { Value::integer (5), Value::text (plugin), Value::text (method), Value::text ("x") });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return result.value;
    }
};
} // namespace

TEST_F (EntryPointTest, OnlyTheEnginesEntryPointsAndTheToolsHandlersRun)
{
    struct Case
    {
        const char* plugin;
        const char* method;
        // Whether callMethod should let the method through, not whether the method exists: Run and
        // Writer_write exist in the tool and are still refused.
        bool runs;
    };
    const Case cases[] = {
        { "KWE", "connectRequest", true },
        { "KWE", "HandleGuestRequest", true },
        { "QV_Tovrin", "apply", true },
        // The engine's internals: a file writer, a score writer, a launcher.
        { "KWE", "file_createOrReplaceWithContent", false },
        { "KWE", "storeScoreMetadata", false },
        { "KWE", "UserTriggerProduct", false },
        { "KWE", "callMethod", false },
        { "KWE", "Run", false },
        // A tool's menu entries and its helpers.
        { "QV_Tovrin", "Initialize", false },
        { "QV_Tovrin", "Run", false },
        { "QV_Tovrin", "Writer_write", false },
        { "QV_Tovrin", "", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.plugin) + "." + c.method);
        // Traces and files start empty for each case. Launches are not cleared, so a launch made
        // by an earlier case would also show up in the next refused one.
        session.getRecord().traces.clear();
        session.getRecord().files.clear();
        const auto answer = manuscript::JsonBridge::toJson (callThroughEngine (c.plugin, c.method));
        // The id comes back in refusals too, so the peer can match the reply to its request.
        EXPECT_EQ ((int) answer["msgId"], 5);
        // For the allowed methods only the reply's id is checked in this loop; the result of
        // "apply" is looked at after it.
        if (c.runs)
            continue;
        // A refusal has no result and leaves nothing behind: no trace, no file, no launch.
        EXPECT_TRUE (answer["methodRes"].isVoid()) << juce::JSON::toString (answer);
        EXPECT_TRUE (session.getRecord().traces.empty());
        EXPECT_TRUE (session.getRecord().files.empty());
        EXPECT_TRUE (session.getRecord().launches.empty());
    }

    session.getRecord().traces.clear();
    // Shows that the tool's traces do arrive when a method runs, so the empty records above mean
    // that nothing ran. The handler's return value comes back as methodRes.
    EXPECT_EQ (manuscript::JsonBridge::toJson (callThroughEngine ("QV_Tovrin", "apply"))["methodRes"].toString(), "applied");
    EXPECT_EQ (session.getRecord().traces, std::vector<juce::String> { "apply" });
}

// Puts each path into the engine's plug-in text, loads that text and asks the running plug-in for
// the path. A path is either returned unchanged or turned down before any text is made.
TEST (EnginePluginPath, EveryPathEitherComesBackExactlyOrIsRefused)
{
    struct Case
    {
        const char* path;
        bool carried;
    };
    // Quotes, backslashes (also right before a slash) and non-ASCII letters are carried; control
    // characters, here those below 0x20 and 0x7f, are refused. In the literals a hex escape runs
    // on while hex digits follow, so the slash or space after it matters: "\x07/" is one byte and
    // a slash.
    const Case cases[] = {
        { "/Apps/Quorvia Tools/quorvia-tools", true },
        { "/Apps/\"Quoted\" kit/quorvia-tools", true },
        { "/Apps/It's here/quorvia-tools", true },
        { "/Apps/back\\slash\\/quorvia-tools", true },
        { "/Apps/\\\"'\\'/quorvia-tools", true },
        { "/Apps/Caf\xc3\xa9 \xe2\x99\xaf/quorvia-tools", true },
        { "/Apps/line\nbreak/quorvia-tools", false },
        { "/Apps/tab\there/quorvia-tools", false },
        { "/Apps/return\r/quorvia-tools", false },
        { "/Apps/bell\x07/quorvia-tools", false },
        { "/Apps/del\x7f/quorvia-tools", false },
    };

    for (const auto& c : cases)
    {
        // The bytes above 0x7f are UTF-8, which the plain juce::String constructor does not
        // expect.
        const auto path = juce::String::fromUTF8 (c.path);
        SCOPED_TRACE (path);
        const auto made = engine::makeEnginePlgText (path);
        if (! c.carried)
        {
            EXPECT_FALSE (made.ok());
            EXPECT_TRUE (made.errorText().contains ("control character")) << made.errorText();
            continue;
        }

        ASSERT_TRUE (made.ok()) << made.errorText();
        const auto& text = made.get();
        // A new session for each path, so the engine text loaded for the previous one cannot
        // answer.
        manuscript::Session session;
        // A quote or backslash that was not escaped properly would end the string early or change
        // it, and shows up here as a load error or below as a different path.
        const auto errors = session.load ("KWE", text);
        for (const auto& e : errors)
            ADD_FAILURE() << e.toString();
        const auto result = session.call ("KWE", "utils_GetAppPath");
        ASSERT_TRUE (result.returned()) << result.error.toString();
        EXPECT_EQ (manuscript::JsonBridge::toJson (result.value).toString(), path);
    }
}

TEST_F (EntryPointTest, AGuestLineWithoutAProductCodeReachesOxtera)
{
    mstest::loadOk (session, "QV_Oxtera", mstest::pluginText ({
                                              { "Initialize", "() {\n}" },
                                              { "ProcessGuestMessage", "(msgId, msgType, payload) {\nTrace(msgId & ' ' & msgType & ' ' & payload);\n}" },
                                          }));
    // The engine starts with empty mailbox files; then the kit writes a line.
    const auto mailbox = home.getConfig().getChildFile ("Avid/Sibelius/Plugins/(S) Quorvia Tools/App/temp");
    ASSERT_TRUE (mailbox.createDirectory());
    ASSERT_TRUE (session.call ("KWE", "HandleGuestRequest", { Value() }).returned());
    // The first line has no product code and goes to Oxtera, split into id 1, type PING and the
    // payload after the bar. The second names a product that is not loaded; it must be passed over
    // without an error and without reaching Oxtera.
    ASSERT_TRUE (mailbox.getChildFile ("guestOutbox.txt").replaceWithText ("G1:PING|{\"a\":1}\r\nG2:QV.NOPE.X|{}\r\n"));

    const auto result = session.call ("KWE", "HandleGuestRequest", { Value() });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // Exactly one trace: the line for the unknown product left none.
    EXPECT_EQ (session.getRecord().traces, std::vector<juce::String> { "1 PING {\"a\":1}" });

}

// A mailbox that grows while it is read, here by the very tool it feeds,
// held Sibelius in the engine's loop for good.
TEST_F (EntryPointTest, AGuestOutboxThatKeepsGrowingIsReadInAtMostAHundredPasses)
{
    const auto mailbox = home.getConfig().getChildFile ("Avid/Sibelius/Plugins/(S) Quorvia Tools/App/temp");
    ASSERT_TRUE (mailbox.createDirectory());
    const auto outbox = mailbox.getChildFile ("guestOutbox.txt").getFullPathName();
    // For each line it receives, the handler appends the next one: G1 brings G2, G2 brings G3, and
    // so on, so the file never runs out. The path is placed inside single quotes in the plug-in
    // text and so must not contain one.
    mstest::loadOk (session, "QV_Oxtera", mstest::pluginText ({
                                              { "Initialize", "() {\n}" },
                                              { "ProcessGuestMessage", "(msgId, msgType, payload) {\nTrace('' & msgId);\n"
                                                                       "Sibelius.AppendLineToFile('" + outbox + "', 'G' & (msgId + 1) & ':PING|{}', true);\n}" },
                                          }));
    // Lets the engine do its start-up while the outbox is still empty; a line written earlier
    // would be lost.
    ASSERT_TRUE (session.call ("KWE", "HandleGuestRequest", { Value() }).returned());
    ASSERT_TRUE (juce::File (outbox).replaceWithText ("G1:PING|{}\r\n"));
    session.getRecord().traces.clear();

    const auto result = session.call ("KWE", "HandleGuestRequest", { Value() });
    ASSERT_TRUE (result.returned()) << result.error.toString();
    const auto& traces = session.getRecord().traces;
    // Each pass finds the single line added by the one before, so a hundred passes handle G1 to
    // G100. Handling G100 still appends G101, which stays unread.
    ASSERT_EQ (traces.size(), 100u);
    EXPECT_EQ (traces.front(), "1");
    EXPECT_EQ (traces.back(), "100");

    // The lines left over are read by the next request, from where it stopped.
    session.getRecord().traces.clear();
    ASSERT_TRUE (session.call ("KWE", "HandleGuestRequest", { Value() }).returned());
    ASSERT_FALSE (session.getRecord().traces.empty());
    // The read position outlives the request: it goes on with 101 and does not start at 1 again.
    // Only the first trace is compared, because this request also feeds itself with new lines.
    EXPECT_EQ (session.getRecord().traces.front(), "101");
}
