#include "app/KitApp.h"
#include "tests/engine/product/FakeProduct.h"
#include "tools/qln/Quellan.h"
#include "tools/zlt/Zeltran.h"

#include <gtest/gtest.h>

// A summons is built once where it enters the kit; the tool reads its fields.
namespace
{
Summons fromCommandLine (const juce::String& commandLine)
{
    return summonsFromCommandLine (tokeniseCommandLine (commandLine));
}

Summons fromRequest (const juce::String& json)
{
    juce::var request;
    EXPECT_EQ (judgeOpenRequest (json, request), "");
    return summonsFromOpenRequest (request);
}
} // namespace

TEST (Summons, TheCommandLineAndTheRequestFileNameTheHostAndItsFolder)
{
    const struct
    {
        Summons summons;
        std::optional<juce::String> host, commDir;
    } cases[] = {
        { fromCommandLine ("--open-product ZLT --HOST \" MuseScore \" --comm-dir \"/tmp/a b \""), "MuseScore", "/tmp/a b" },
        { fromCommandLine ("--open-product OMV"), std::nullopt, std::nullopt },
        { fromCommandLine ("--open-product OMV --host \"  \" --comm-dir"), std::nullopt, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "ZLT", "host": " musescore ", "commDir": "/c"})"), "musescore", "/c" },
        { fromRequest (R"({"v": 1, "product": "OMV", "host": "", "commDir": " "})"), std::nullopt, std::nullopt },
        { fromRequest (R"({"v": 1, "product": "TVR", "host": "Sibelius"})"), "Sibelius", std::nullopt },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.summons.host, c.host);
        EXPECT_EQ (c.summons.commDir, c.commDir);
        EXPECT_EQ (c.summons.hostPayload, ""); // the kit's own text is never a payload
        EXPECT_FALSE (c.summons.firstOpen);    // the tool's base decides
    }
    EXPECT_TRUE (cases[0].summons.isFromMuseScore());
    EXPECT_TRUE (cases[3].summons.isFromMuseScore());
    EXPECT_FALSE (cases[5].summons.isFromMuseScore());
    EXPECT_EQ (fromCommandLine ("--host musescore --comm-dir relative/dir").absoluteCommDir(), std::nullopt);
}

TEST (Summons, TheMailboxLineIsASibeliusSummonsWithItsPayload)
{
    qvtest::FakeProduct tool ({ "FAKE", "Fake" });
    tool.processHostMessageStr ("USER_TRIGGER", "/scores|<SCORE_STATE/>");
    tool.processHostMessageStr ("USER_TRIGGER", "{\"host\": \"musescore\", \"commDir\": \"/c\"}");

    ASSERT_EQ (tool.openings.size(), 2u);
    EXPECT_EQ (tool.openings[0].host, juce::String ("Sibelius"));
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
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("comm dir");
    const auto summons = fromCommandLine ("--open-product ZLT --host MuseScore --comm-dir \"" + folder.getFullPathName() + "\"");

    zlt::Zeltran zeltran;
    zeltran.applyHostSession (summons);
    EXPECT_EQ (zeltran.getMuseScoreCommDir(), folder);
    EXPECT_EQ (zeltran.getSummonerHostKind(), zlt::HostKind::MuseScore);

    qln::Quellan quellan;
    quellan.applyHostSession (summons);
    EXPECT_EQ (quellan.getCommFolder(), folder);
    EXPECT_EQ (quellan.getSessionHost(), qln::HostKind::MuseScore);

    // The folder of a Sibelius summons is not MuseScore's.
    zlt::Zeltran fromSibelius;
    fromSibelius.applyHostSession (fromCommandLine ("--host Sibelius --comm-dir /tmp"));
    EXPECT_EQ (fromSibelius.getMuseScoreCommDir(), juce::File());
}
