/*
 * Follows a summons from each way in to the tool that acts on it. A command line and a request's
 * JSON both become an OpenRequest, which holds a product code and an optional summons; the table
 * checks that the two agree on hosts, folders and blanks. A mailbox message goes straight to a
 * tool, which builds the summons itself and records it as an opening. The last test hands parsed
 * summonses to two of the kit's tools and reads back the host and folder they took.
 */
#include "app/KitApp.h"
#include "tests/engine/product/FakeProduct.h"
#include "tools/qln/Quellan.h"
#include "tools/zlt/Zeltran.h"

#include <gtest/gtest.h>

// A summons is built once where it enters the kit, its host a kind; the
// tool reads its fields.
namespace
{
OpenRequest fromCommandLine (const juce::String& commandLine)
{
    return openRequestFromCommandLine (tokeniseCommandLine (commandLine));
}

OpenRequest fromRequest (const juce::String& json)
{
    const auto read = readOpenRequest (json);
    // ASSERT cannot be used in a function that returns a value, so a refused text is reported here
    // and a default OpenRequest goes on to the caller's checks.
    EXPECT_TRUE (read.ok()) << read.errorText();
    return read.valueOr ({});
}

using comm::HostKind;
} // namespace

TEST (Summons, TheCommandLineAndTheRequestFileNameTheHostAndItsFolder)
{
    // Both doors, each with the host's names in the shapes launchers write
    // them: case and blanks aside, a host the kit does not know is no summons.
    const struct
    {
        OpenRequest request;
        juce::String code;
        // Empty expects no summons at all, as for the unknown host finale; HostKind::None expects
        // a summons that names no host.
        std::optional<HostKind> host;
        // Blanks around a folder go and those inside stay, so "/tmp/a b " gives "/tmp/a b"; a
        // blank or missing folder is nullopt, not an empty string.
        std::optional<juce::String> commDir;
    } cases[] = {
        { fromCommandLine ("--open-product ZLT --HOST \" MuseScore \" --comm-dir \"/tmp/a b \""), "ZLT", HostKind::MuseScore, "/tmp/a b" },
        { fromCommandLine ("--open-product OMV"), "OMV", HostKind::None, std::nullopt },
        { fromCommandLine ("--open-product OMV --host \"  \" --comm-dir"), "OMV", HostKind::None, std::nullopt },
        { fromCommandLine ("--open-product TVR --host SIBELIUS"), "TVR", HostKind::Sibelius, std::nullopt },
        { fromCommandLine ("--open-product QLN --host finale --comm-dir /c"), "QLN", std::nullopt, std::nullopt },
        { fromCommandLine ("--host musescore"), "", HostKind::MuseScore, std::nullopt },
        { fromRequest (R"({"v": 1, "product": " ZLT ", "host": " musescore ", "commDir": "/c"})"), "ZLT", HostKind::MuseScore, "/c" },
        { fromRequest (R"({"v": 1, "product": "OMV", "host": "", "commDir": " "})"), "OMV", HostKind::None, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "OMV"})"), "OMV", HostKind::None, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "TVR", "host": "Sibelius"})"), "TVR", HostKind::Sibelius, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "ZLT", "host": "finale"})"), "ZLT", std::nullopt, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "ZLT", "host": 2})"), "ZLT", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code + " " + juce::String (c.host ? (int) *c.host : -1));
        // An unknown host drops the summons but not the code: "--open-product QLN --host finale"
        // still yields QLN.
        EXPECT_EQ (c.request.code, c.code);
        ASSERT_EQ (c.request.summons.has_value(), c.host.has_value());
        if (! c.host)
            continue;
        // A host is expected here and the ASSERT above has matched has_value() to that, so there
        // is a summons to dereference.
        const auto& summons = *c.request.summons;
        EXPECT_EQ (summons.host, *c.host);
        EXPECT_EQ (summons.commDir, c.commDir);
        EXPECT_EQ (summons.hostPayload, ""); // the kit's own text is never a payload
        EXPECT_FALSE (summons.firstOpen);    // the tool's base decides
        EXPECT_EQ (summons.isFromMuseScore(), *c.host == HostKind::MuseScore);
    }
    // The summons stands, but a relative path gives no MuseScore folder.
    EXPECT_EQ (fromCommandLine ("--host musescore --comm-dir relative/dir").summons->museScoreFolder(), std::nullopt);
}

TEST (Summons, TheRequestFileIsRefusedWithTheReasonShown)
{
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        { "{\"v\": 1,", "not JSON: " },
        { "{\"v\": 2, \"product\": \"OMV\"}", "\"v\" is not the integer 1" },
        { "{\"v\": \"1\", \"product\": \"OMV\"}", "\"v\" is not the integer 1" },
        { "{\"v\": 1.5, \"product\": \"OMV\"}", "\"v\" is not the integer 1" },
    };
    for (const auto& c : cases)
    {
        const auto read = readOpenRequest (c.text);
        ASSERT_FALSE (read.ok()) << c.text;
        // Only the start is compared, so the detail after "not JSON: " may vary.
        EXPECT_TRUE (read.errorText().startsWith (c.reason)) << c.text << ": " << read.errorText();
    }
}

TEST (Summons, TheMailboxLineIsASibeliusSummonsWithItsPayload)
{
    // One tool takes both messages, because firstOpen depends on what it has seen before: true for
    // the first opening, false for the second.
    qvtest::FakeProduct tool ({ "FAKE", "Fake" });
    tool.processHostMessageStr ("USER_TRIGGER", "/scores|<SCORE_STATE/>");
    tool.processHostMessageStr ("USER_TRIGGER", "{\"host\": \"musescore\", \"commDir\": \"/c\"}");

    ASSERT_EQ (tool.openings.size(), 2u);
    EXPECT_EQ (tool.openings[0].host, HostKind::Sibelius);
    EXPECT_EQ (tool.openings[0].commDir, std::nullopt);
    EXPECT_EQ (tool.openings[0].hostPayload, "/scores|<SCORE_STATE/>");
    EXPECT_TRUE (tool.openings[0].firstOpen);
    // A payload that looks like the kit's old session text is the plug-in's text, no more.
    EXPECT_FALSE (tool.openings[1].isFromMuseScore());
    EXPECT_EQ (tool.openings[1].commDir, std::nullopt);
    EXPECT_FALSE (tool.openings[1].firstOpen);
}

TEST (Summons, ZeltranAndQuellanTakeTheHostAndFolderAsTheyCame)
{
    // The space in the name makes the quotes on the command line necessary. The folder is not
    // created here, as only its path is compared.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("comm dir");
    // Taken by value, since the OpenRequest it comes from is gone at the end of this statement.
    const auto summons = *fromCommandLine ("--open-product ZLT --host MuseScore --comm-dir \"" + folder.getFullPathName() + "\"").summons;

    LiveTool<zlt::Zeltran> zeltran;
    zeltran.applyHostSession (summons);
    EXPECT_EQ (zeltran.getMuseScoreCommDir(), folder);
    EXPECT_EQ (zeltran.getSummonerHostKind(), zlt::HostKind::MuseScore);

    LiveTool<qln::Quellan> quellan;
    quellan.applyHostSession (summons);
    EXPECT_EQ (quellan.getCommFolder(), folder);
    EXPECT_EQ (quellan.getSessionHost(), qln::HostKind::MuseScore);

    // The folder of a Sibelius summons is not MuseScore's.
    LiveTool<zlt::Zeltran> fromSibelius;
    // The folder is absolute and would do for a MuseScore summons, so the host alone accounts for
    // the empty File expected below.
    fromSibelius.applyHostSession (*fromCommandLine ("--host Sibelius --comm-dir /tmp").summons);
    EXPECT_EQ (fromSibelius.getMuseScoreCommDir(), juce::File());
}
