// The tools' own readers of outside text: every parse of JSON or XML goes
// through the guarded reader, the limits it keeps, and the state files and
// replies read through it.

#include "engine/comm/MuseScoreMailbox.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

// Summons payloads, reply texts, tool state attributes, the MuseScore reply
// and Tovrin's store used to reach JUCE's parsers, which recurse once per
// level: a million "[" ran the stack out.
TEST (GuardedReaders, NoProductSourceParsesOutsideTheGuardedReader)
{
    // The guarded reader itself; and the kit's own SVG pictures, which are
    // embedded in the program (no outside byte reaches them) and must
    // become JUCE's XmlElement for its SVG reader.
    const qvtest::SourceScan rawParses {
        { "JSON", "Xml", "parseXML" },
        std::regex (R"(JSON\s*::\s*(parse|fromString)\b|XmlDocument\b|ValueTree\s*::\s*fromXml\b|\bparseXML(IfTagMatches)?\b)"),
        { "engine/text/OutsideText.cpp", "tools/qln/window/QlnDiagramBuilder.cpp", "tools/mvel/window/MvKnob.cpp" },
    };
    const auto found = rawParses.inProduct (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "parse through text::parseOutsideJson or text::parseOutsideXmlTree:\n"
                                << qvtest::joinFindings (found);

    // The scan sees what it looks for, and not in comments or strings.
    const auto probe = qvtest::codeOnly ("auto v = juce::JSON::parse (t); // juce::XmlDocument\nconst char* s = \"ValueTree::fromXml\";\n"
                                         "auto r = R\"x(\"juce::parseXML\")x\"; auto w = juce::JSON::fromString (r);\n");
    EXPECT_TRUE (std::regex_search (probe, std::regex (R"(JSON\s*::\s*parse)")));
    EXPECT_EQ (probe.find ("XmlDocument"), std::string::npos);
    EXPECT_EQ (probe.find ("fromXml"), std::string::npos);
    EXPECT_EQ (probe.find ("parseXML"), std::string::npos);
    EXPECT_TRUE (std::regex_search (probe, std::regex (R"(JSON\s*::\s*fromString)")));
}

// A 16 MiB state file of empty elements used to build some four million
// value-tree nodes, peaking at seventeen times the file's size.
TEST (GuardedReaders, AStateFileOfCountlessElementsIsRefusedByItsLimit)
{
    qvtest::TempFolder folder;
    const auto file = folder / "AppState.xml";

    const auto many = "<APP_STATE>" + juce::String::repeatedString ("<a/>", text::maxOutsideElements.value) + "</APP_STATE>";
    ASSERT_TRUE (file.replaceWithText (many));
    const auto read = text::readStateFile (file);
    EXPECT_FALSE (read->tree.isValid());
    EXPECT_TRUE (read.errorText().contains ("maxOutsideElements")) << read.errorText();
    EXPECT_TRUE (read->movedTo.existsAsFile());

    // One element fewer (the root counts) is a state like any other.
    const auto enough = "<APP_STATE>" + juce::String::repeatedString ("<a/>", text::maxOutsideElements.value - 1) + "</APP_STATE>";
    const auto tree = text::parseOutsideXmlTree (enough);
    ASSERT_TRUE (tree.ok());
    EXPECT_EQ (tree->getNumChildren(), text::maxOutsideElements.value - 1);
}

// Zeltran's clip and Brevon's fingering are JSON inside the XML: a deep one
// crashed the kit every time the tool opened, and the file stayed.
TEST (GuardedReaders, AStateWhoseJsonPropertiesCannotBeReadIsPutAside)
{
    qvtest::TempFolder folder;
    const auto file = folder / "Zeltran.xml";
    const auto check = text::jsonPropertiesCheck ({ "chipContent" });

    struct Case
    {
        const char* what;
        juce::String chip;
        bool readable;
        const char* named;
    };
    const Case cases[] = {
        { "a clip", "{\"staffList\": []}", true, "" },
        { "no clip", "", true, "" },
        { "deep", juce::String::repeatedString ("[", 100000), false, "maxOutsideNesting" },
        { "not JSON", "{\"staffList\": ", false, "chipContent" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree state ("ZLT_STATE");
        juce::ValueTree library ("CLIP_LIBRARY");
        library.appendChild (juce::ValueTree ("CLIP").setProperty ("chipContent", c.chip, nullptr), nullptr);
        state.appendChild (library, nullptr);
        ASSERT_TRUE (text::writeValueTreeFile (file, state));

        const auto read = text::readStateFile (file, check);
        EXPECT_EQ (read->tree.isValid(), c.readable);
        EXPECT_TRUE (read.errorText().contains (c.named)) << read.errorText();
        EXPECT_EQ (file.existsAsFile(), c.readable);
        EXPECT_EQ (read->movedTo.existsAsFile(), ! c.readable);
        file.deleteFile();
        read->movedTo.deleteFile();
    }
}

// The reply file was parsed before its id was looked at: a stale or foreign
// file (a million "[" included) was parsed on every poll.
TEST (GuardedReaders, AMuseScoreReplyIsMatchedByItsIdBeforeItIsParsed)
{
    qvtest::TempFolder folder;
    const comm::MuseScoreMailbox mailbox (folder.get(), "ZLT");
    const juce::String id = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";

    struct Case
    {
        const char* what;
        juce::String reply;
        bool pending;
    };
    const Case cases[] = {
        { "the reply", "{\"v\": 1, \"id\": \"" + id + "\", \"ok\": true}", false },
        { "another id", "{\"v\": 1, \"id\": \"0-0\", \"ok\": true}", true },
        { "deep, without the id", juce::String::repeatedString ("[", 1000000), true },
        { "deep, with the id", "{\"id\": \"" + id + "\", \"x\": " + juce::String::repeatedString ("[", 1000000), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (mailbox.getReplyFile().replaceWithText (c.reply));
        EXPECT_EQ (mailbox.tryReadReply (id).pending, c.pending);
    }

    // Past the named bound the file is not read at all.
    EXPECT_STREQ (comm::MuseScoreMailbox::maxReplyBytes.name, "maxMuseScoreReplyBytes");
    juce::MemoryBlock big ((size_t) comm::MuseScoreMailbox::maxReplyBytes.value + 1, true);
    ASSERT_TRUE (mailbox.getReplyFile().replaceWithData (big.getData(), big.getSize()));
    EXPECT_TRUE (mailbox.tryReadReply (id).pending);
}
