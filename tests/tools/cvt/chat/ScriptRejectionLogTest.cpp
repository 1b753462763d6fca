/*
 * Checks how a rejected script is turned into a category and construct pair, and how those pairs
 * are tallied in a JSON file. classify works from the message and the stage that raised it. record
 * takes the kept file, one pair and an on/off flag, and carries the counts already in the file
 * forward, so the order of the calls within a test matters. Each file test works in its own
 * temporary folder and reads the result back from disk.
 */
#include "tools/cvt/chat/ScriptRejectionLog.h"

#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using cvt::ScriptRejectionLog;

TEST (ScriptRejectionLog, BuiltInCasesPass)
{
    // The whole summary is compared, count included, so adding or removing a built-in case means
    // changing the 31 here as well.
    EXPECT_EQ (ScriptRejectionLog::runSelfTests(), R"({"ok": true, "passed": 31, "failed": 0})");
}

// The rules the built-in cases do not reach, each with the message that
// shows it and the pair it must give.
TEST (ScriptRejectionLog, ClassifiesPastTheBuiltInCases)
{
    struct Row
    {
        const char* stage;
        const char* message;
        const char* category;
        const char* construct;
    };
    // An empty message gives an empty pair. The parse rows with a message all keep the category
    // "parse", while the validate rows split into validation, catalog and inference-gap. A quoted
    // or leading name becomes the construct, as "frob" or ".toLowerCase" do, but "a:" is not a
    // plain name and falls back to "validation". Similar wording can differ by its lead: "Name the
    // type:" gives for...of, "Write: let" gives annotation-missing.
    const Row rows[] = {
        { "parse", "", "", "" },
        { "validate", "", "", "" },
        { "parse", "Orvex: line 2: unexpected end of input", "parse", "parse" },
        { "parse", "Orvex: line 3: '--' is only a statement on a bare name.", "parse", "--" },
        { "parse", "Orvex: line 1: takes 2 argument(s), got 1.", "parse", "call-arity" },
        { "parse", "Orvex: line 1: no method here 'x'", "parse", "x" },
        { "parse", "Orvex: line 1: Name the type: let x: Staff = null;", "parse", "for...of" },
        { "parse", "Orvex: line 1: computed keys are not supported", "parse", "{key}" },
        { "validate", "Orvex: line 1: cannot infer type of \"x\"", "inference-gap", "inference-gap" },
        { "validate", "Orvex: line 1: unknown type here", "catalog", "validation" },
        { "validate", "Orvex: line 1: unknown op \"frob\"", "validation", "frob" },
        { "validate", "Orvex: line 2: toLowerCase is a method. Write text.toLowerCase().", "validation", ".toLowerCase" },
        { "validate", "Orvex: line 2: a: is a method. Write text.a().", "validation", "validation" },
        { "validate", "Orvex: line 2: length is a property. Write text.length.", "validation", ".length()" },
        { "validate", "length is read-only", "validation", ".length=" },
        { "validate", "String property Foo is not supported. Supported: length.", "validation", ".Foo" },
        { "validate", "Orvex: line 4: member access on any is not allowed", "validation", "member-access" },
        { "validate", "Orvex: line 1: parameter \"n\" of \"f\" expected number", "validation", "parameter-type" },
        { "validate", "Orvex: line 1: \"f\" takes 1 argument(s), got 2", "validation", ".f" },
        { "validate", "Orvex: line 1: for...of needs Selection, not Note", "validation", "for...of" },
        { "validate", "Orvex: line 1: no console.log. Write print(x);", "validation", "console.log" },
        { "validate", "Orvex: line 1: Write: let x: Staff = null;", "validation", "annotation-missing" },
    };
    for (const auto& row : rows)
    {
        // The message goes first and the stage second, the reverse of the row. Both are plain
        // text, so swapping them would still compile.
        const auto got = ScriptRejectionLog::classify (row.message, row.stage);
        EXPECT_EQ (got.category, row.category) << row.message;
        EXPECT_EQ (got.construct, row.construct) << row.message;
    }
}

namespace
{
// Text that does not parse comes back as a void var, so a broken file shows up as a failed
// comparison in the calling test, not here.
juce::var readJson (const juce::File& file) { return juce::JSON::parse (file.loadFileAsString()); }

// The counts file as the tool keeps it.
text::KeptFile kept (const juce::File& file) { return text::KeptFile::in (file.getParentDirectory(), file.getFileName()).valueOr ({}); }
} // namespace

TEST (ScriptRejectionLog, CountsFileCountsPairsAndIsReadableJson)
{
    qvtest::TempFolder folder;
    const auto file = (folder / "logs").getChildFile (ScriptRejectionLog::fileName);
    // The test does not create the "logs" folder itself. kept is called anew for each record, so
    // the second "++" can reach 2 only if the count is read back from disk.
    ScriptRejectionLog::record (kept (file), { "parse", "++" }, true);
    ScriptRejectionLog::record (kept (file), { "catalog", ".Foo" }, true);
    ScriptRejectionLog::record (kept (file), { "parse", "++" }, true);

    juce::MemoryBlock bytes;
    // Read as raw bytes, because loading the file as text could drop a byte order mark and hide it
    // from the next check.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto raw = bytes.toString();
    EXPECT_FALSE (raw.startsWith ("\xef\xbb\xbf"));
    EXPECT_TRUE (raw.endsWith ("\r\n"));
    // trimEnd takes off the closing line break, so one found after that would lie inside the JSON.
    EXPECT_EQ (raw.trimEnd().indexOfAnyOf ("\r\n"), -1) << "one line";

    const auto doc = readJson (file);
    EXPECT_EQ (juce::JSON::toString (doc["counts"], true),
               R"([{"category": "parse", "construct": "++", "count": 2}, {"category": "catalog", "construct": ".Foo", "count": 1}])");
    // Index 1 is the second member, so the position of "updated" is checked as well as its
    // presence.
    EXPECT_EQ (doc.getDynamicObject()->getProperties().getName (1).toString(), "updated");
    const auto updated = doc["updated"].toString();
    // regex_match must cover the whole string. Either Z or a numeric offset is accepted, so the
    // check does not depend on the machine's time zone.
    EXPECT_TRUE (std::regex_match (updated.toStdString(), std::regex (R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))"))) << updated;

    // A second, independent parser reads the file. jq has to be installed: if it does not start,
    // the test fails rather than skips.
    const auto jq = qvtest::runProgram ({ "jq", "-r", ".counts[0].count", file.getFullPathName() });
    ASSERT_TRUE (jq.started);
    EXPECT_EQ (jq.all().trim(), "2");
}

TEST (ScriptRejectionLog, UnreadableOrForeignFilesStartAfreshAndOtherMembersStay)
{
    qvtest::TempFolder folder;
    const auto file = folder / ScriptRejectionLog::fileName;

    // Valid JSON, but an array instead of an object, so there is nothing to carry over and the
    // count starts at 1.
    file.replaceWithText ("[1, 2, 3]");
    ScriptRejectionLog::record (kept (file), { "parse", "?" }, true);
    EXPECT_EQ (juce::JSON::toString (readJson (file)["counts"], true), R"([{"category": "parse", "construct": "?", "count": 1}])");

    file.replaceWithText ("{not json");
    ScriptRejectionLog::record (kept (file), { "parse", "?" }, true);
    EXPECT_EQ ((int) readJson (file)["counts"][0]["count"], 1);

    // Here the outer object is usable and only "counts" has the wrong shape. That member alone is
    // rebuilt, and "note" keeps both its value and its first place.
    file.replaceWithText (R"({"note": "kept", "counts": {"bad": 1}})");
    ScriptRejectionLog::record (kept (file), { "parse", "?" }, true);
    const auto doc = readJson (file);
    EXPECT_EQ (doc["note"].toString(), "kept");
    EXPECT_EQ (doc.getDynamicObject()->getProperties().getName (0).toString(), "note");
    EXPECT_EQ ((int) doc["counts"][0]["count"], 1);
}

TEST (ScriptRejectionLog, SwitchedOffOrIncompleteWritesNothing)
{
    qvtest::TempFolder folder;
    const auto file = folder / ScriptRejectionLog::fileName;
    // Three separate reasons not to write: the flag is off, the construct is empty, the category
    // is empty. The file must not even be created.
    ScriptRejectionLog::record (kept (file), { "parse", "++" }, false);
    ScriptRejectionLog::record (kept (file), { "parse", "" }, true);
    ScriptRejectionLog::record (kept (file), { "", "++" }, true);
    EXPECT_FALSE (file.exists());
    // The same empty value that kept falls back to when the file cannot be opened. There is
    // nothing to compare; the call just has to return.
    ScriptRejectionLog::record (text::KeptFile(), { "parse", "++" }, true);
}

TEST (ScriptRejectionLog, TimestampWritesTheOffset)
{
    // juce::Time counts months from zero, so month 0 is written as 01, and the 6 milliseconds are
    // padded to three digits.
    const auto stamp = ScriptRejectionLog::timestamp (juce::Time (2026, 0, 2, 3, 4, 5, 6, false));
    EXPECT_TRUE (stamp.startsWith ("2026-01-02T03:04:05.006")) << stamp;
}
