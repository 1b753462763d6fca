// The tools' own readers of outside text: every parse of JSON or XML goes
// through the guarded reader, the limits it keeps, and the state files and
// replies read through it.

#include "engine/comm/MuseScoreMailbox.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The text with comments and string literals blanked, line breaks kept, so
// that a comment naming a parser is not a use of it.
std::string codeOnly (const std::string& source)
{
    std::string out = source;
    enum class In
    {
        code,
        line,
        block,
        string,
        character
    } in = In::code;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (in)
        {
            case In::code:
                if (c == '/' && next == '/')
                    in = In::line;
                else if (c == '/' && next == '*')
                    in = In::block;
                else if (c == '"' && i > 0 && source[i - 1] == 'R')
                {
                    // A raw string: blank it up to its own end, R"delim( ... )delim".
                    const auto open = source.find ('(', i);
                    const auto close = open == std::string::npos ? open : source.find (")" + source.substr (i + 1, open - i - 1) + "\"", open);
                    const auto end = close == std::string::npos ? source.size() : close + (open - i) + 1;
                    for (; i < end && i < out.size(); ++i)
                        if (out[i] != '\n')
                            out[i] = ' ';
                    --i;
                    continue;
                }
                else if (c == '"')
                    in = In::string;
                else if (c == '\'' && (i == 0 || ! std::isxdigit (static_cast<unsigned char> (source[i - 1]))))
                    in = In::character;
                else
                    continue;
                break;
            case In::line:
                if (c == '\n')
                {
                    in = In::code;
                    continue;
                }
                break;
            case In::block:
                if (c == '*' && next == '/')
                {
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    in = In::code;
                    continue;
                }
                break;
            case In::string:
                if (c == '\\')
                {
                    if (next != '\n')
                        out[i + 1] = ' ';
                    out[i] = ' ';
                    ++i;
                    continue;
                }
                if (c == '"')
                {
                    in = In::code;
                    continue;
                }
                break;
            case In::character:
                if (c == '\\')
                {
                    out[i] = ' ';
                    if (next != '\n')
                        out[i + 1] = ' ';
                    ++i;
                    continue;
                }
                if (c == '\'')
                {
                    in = In::code;
                    continue;
                }
                break;
        }
        if (c != '\n')
            out[i] = ' ';
    }
    return out;
}

// Every raw parse of JSON or XML in the product's sources, as "file:line: text".
std::vector<std::string> rawParses (const fs::path& root)
{
    // The guarded reader itself; and the kit's own SVG pictures, which are
    // embedded in the program (no outside byte reaches them) and must
    // become JUCE's XmlElement for its SVG reader.
    const std::set<std::string> allowed {
        "engine/text/OutsideText.cpp",
        "tools/qln/window/QlnDiagramBuilder.cpp",
        "tools/mvel/window/MvKnob.cpp",
    };
    const std::regex raw (R"(JSON\s*::\s*(parse|fromString)\b|XmlDocument\b|ValueTree\s*::\s*fromXml\b|\bparseXML(IfTagMatches)?\b)");

    std::vector<std::string> found;
    for (const auto* folder : { "app", "engine", "music", "platform", "resources", "tools", "ui" })
    {
        if (! fs::is_directory (root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator (root / folder))
        {
            const auto ext = entry.path().extension().string();
            if (! entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".mm"))
                continue;
            const auto relative = fs::relative (entry.path(), root).generic_string();
            if (allowed.count (relative) > 0)
                continue;
            std::ifstream in (entry.path(), std::ios::binary);
            const std::string source ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            const auto code = codeOnly (source);
            int line = 1;
            size_t lineStart = 0;
            for (size_t i = 0; i <= code.size(); ++i)
            {
                if (i < code.size() && code[i] != '\n')
                    continue;
                const auto text = code.substr (lineStart, i - lineStart);
                const bool mayName = text.find ("JSON") != std::string::npos || text.find ("Xml") != std::string::npos
                                     || text.find ("parseXML") != std::string::npos;
                if (mayName && std::regex_search (text, raw))
                    found.push_back (relative + ":" + std::to_string (line) + ": " + source.substr (lineStart, i - lineStart));
                ++line;
                lineStart = i + 1;
            }
        }
    }
    return found;
}
} // namespace

// Summons payloads, reply texts, tool state attributes, the MuseScore reply
// and Tovrin's store used to reach JUCE's parsers, which recurse once per
// level: a million "[" ran the stack out.
TEST (GuardedReaders, NoProductSourceParsesOutsideTheGuardedReader)
{
    const auto found = rawParses (QV_SOURCE_DIR);
    std::string report;
    for (const auto& f : found)
        report += f + "\n";
    EXPECT_TRUE (found.empty()) << "parse through text::parseOutsideJson or text::parseOutsideXmlTree:\n"
                                << report;

    // The scan sees what it looks for, and not in comments or strings.
    const auto probe = codeOnly ("auto v = juce::JSON::parse (t); // juce::XmlDocument\nconst char* s = \"ValueTree::fromXml\";\n"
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
