// Every named limit of the kit, held at its bound and one past it: a table per
// reader, each row giving input of exactly the limit and of one more, through
// the path the product reads it by. A limit no test names is listed in
// limits-untested.txt with why it bounds nothing a test can give; the last
// test here keeps the two sides paired, so a new limit comes with its rows or
// its line.

#include "lang/Limit.h"
#include "platform/Places.h"
#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"
#include "tools/cvt/catalog/CommandRegistry.h"
#include "tools/cvt/model/State.h"
#include "tools/kr/model/Ids.h"
#include "tools/kr/script/LayoutScript.h"
#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfLimits.h"
#include "tools/omv/pdf/PdfParser.h"
#include "tools/qln/Quellan.h"
#include "tools/syv/model/SignatureDys.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include "tests/tools/omv/TestPdf.h"
#include "tests/tools/zlt/ZltTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One row of a reader's table: the limit it holds, its input, and the
// reader's answer to it (what matters of what it read, or its refusal).
struct Row
{
    const char* limit; // the limit's name, as a refusal gives it
    const char* what;
    std::function<std::string()> read;
    std::string expected;
};

void expectRows (const std::vector<Row>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (row.limit) + ": " + row.what);
        EXPECT_EQ (row.read(), row.expected);
    }
}
} // namespace

namespace
{
namespace pdf = omv::pdf;

std::string readValue (const std::string& text)
{
    try
    {
        pdf::PdfParser parser { text.data(), text.size(), 0 };
        const auto value = parser.readValue();
        return value.kind == pdf::PdfValue::String ? "a string of " + std::to_string (parser.pos) + " bytes" : value.serialize();
    }
    catch (const pdf::PdfError& e)
    {
        return std::string ("error: ") + e.what();
    }
}

// "(", then a line break once the string holds `bytes` bytes with it, then
// more on the next line and no end: as an open string of a damaged object is.
std::string openStringBrokenAt (std::size_t bytes) { return "(" + std::string (bytes - 2, 'a') + "\nmore"; }

// A one-page document, preceded by `junk` bytes, whose objects 10 on make a
// chain of `references` references ending at the number 42.
std::string chainedDocument (int references, std::size_t junk = 0)
{
    omvtest::TestPdf file;
    file.onePage().stream (4, "", "");
    for (int i = 0; i < references; ++i)
        file.object (10 + i, i + 1 < references ? std::to_string (11 + i) + " 0 R" : "42");
    file.finish();
    return std::string (junk, ' ') + file.bytes;
}

std::string resolvedChain (int references)
{
    const auto loaded = pdf::PdfDocument::load (chainedDocument (references), 1);
    if (! loaded.ok())
        return loaded.errorText().toStdString();
    return loaded.get()->resolve (pdf::PdfValue::makeRef ({ 10, 0 })).serialize();
}

std::string headerAfter (std::size_t junk)
{
    const auto loaded = pdf::PdfDocument::load (chainedDocument (1, junk), 1);
    if (! loaded.ok())
        return loaded.errorText().toStdString();
    return loaded.get()->getHasHeader() ? "header at " + std::to_string (loaded.get()->getHeaderOffset()) : "no header";
}
} // namespace

TEST (LimitsHeld, PdfReadsToEachBoundAndNoFurther)
{
    using namespace pdf::limits;
    const auto strings = maxLiteralStringBytes.value;
    const auto window = headerWindowBytes.value;
    expectRows ({
        { "maxLiteralStringBytes", "a line break at the bound goes on", [=] { return readValue (openStringBrokenAt (strings)); },
          "a string of " + std::to_string (strings + 4) + " bytes" },
        { "maxLiteralStringBytes", "one past it ends the string as open", [=] { return readValue (openStringBrokenAt (strings + 1)); },
          "error: literal string without its end (limit maxLiteralStringBytes)" },
        { "maxSignificantDigits", "eighteen digits", [] { return readValue ("123456789012345678"); }, "123456789012345678" },
        { "maxSignificantDigits", "nineteen digits", [] { return readValue ("1234567890123456789"); }, "error: unexpected token '1234567890123456789'" },
        { "maxReferenceChain", "a chain of as many references", [] { return resolvedChain (maxReferenceChain); }, "42" },
        { "maxReferenceChain", "one more", [] { return resolvedChain (maxReferenceChain + 1); }, "null" },
        { "headerWindowBytes", "the header ending on the window's last byte", [=] { return headerAfter (window - 5); },
          "header at " + std::to_string (window - 5) },
        { "headerWindowBytes", "one byte later", [=] { return headerAfter (window - 4); }, "no header" },
    });
}

namespace
{
using Bytes = std::vector<std::uint8_t>;

// One event of a track: the ticks since the last, then its bytes.
struct Event
{
    std::uint32_t delta;
    Bytes bytes;
};

// A format-0 file at 480 ticks to the quarter of the events given, then the
// track's end.
Bytes midiFile (std::vector<Event> events)
{
    events.push_back ({ 0, { 0xff, 0x2f, 0 } });
    Bytes track;
    for (const auto& [delta, bytes] : events)
    {
        zlttest::appendVarLength (track, delta);
        track.insert (track.end(), bytes.begin(), bytes.end());
    }
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 480 >> 8, 480 & 0xff, 'M', 'T', 'r', 'k' };
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back (static_cast<std::uint8_t> (track.size() >> shift));
    file.insert (file.end(), track.begin(), track.end());
    return file;
}

Bytes noteOn (int key) { return { 0x90, static_cast<std::uint8_t> (key), 100 }; }
Bytes noteOff (int key) { return { 0x80, static_cast<std::uint8_t> (key), 0 }; }

// The notes read, each as "bar:voice", in list order.
std::string notesRead (const Bytes& file)
{
    const auto read = zlt::parseMidiDataToScorePayload (file.data(), file.size(), { false, {} });
    if (! read.ok())
        return read.errorText().toStdString();
    std::string out;
    for (const auto& staff : *read->getProperty ("staffList", {}).getArray())
        for (const auto& note : *staff["noteList"].getArray())
            out += (out.empty() ? "" : " ") + note["relativeBarIndex"].toString().toStdString() + ":" + note["voice"].toString().toStdString();
    return out;
}

// `notes` pitches struck together, held a quarter.
std::string chordOf (int notes)
{
    std::vector<Event> events;
    for (int i = 0; i < notes; ++i)
        events.push_back ({ 0, noteOn (60 + i) });
    for (int i = 0; i < notes; ++i)
        events.push_back ({ i == 0 ? 480u : 0u, noteOff (60 + i) });
    return notesRead (midiFile (events));
}

// A note a quarter after a time signature of four beats over 2 to `power`.
std::string noteAfterMeterOfPower (int power)
{
    const Bytes meter { 0xff, 0x58, 4, 4, static_cast<std::uint8_t> (power), 24, 8 };
    return notesRead (midiFile ({ { 0, meter }, { 480, noteOn (60) }, { 480, noteOff (60) } }));
}

// A note at the start of bar `bar` of 4/4.
std::string noteInBar (int bar)
{
    return notesRead (midiFile ({ { (std::uint32_t) (bar - 1) * 4 * 480, noteOn (60) }, { 480, noteOff (60) } }));
}

std::string voicesOf (int notes)
{
    std::string out;
    for (int voice = notes; voice >= 1; --voice)
        out += (out.empty() ? "0:" : " 0:") + std::to_string (voice);
    return out;
}
} // namespace

TEST (LimitsHeld, MidiReadsToEachBoundAndNoFurther)
{
    const int voices = zlt::MidiReadLimits::maxVoices;
    const int bars = zlt::MidiReadLimits::maxBars;
    const auto lastBar = std::to_string (bars - 1);
    expectRows ({
        // Chords from the top down: the lowest of four takes voice 1, and a
        // fifth note shares the voice that ends first.
        { "maxMidiVoices", "a chord of as many notes", [=] { return chordOf (voices); }, voicesOf (voices) },
        { "maxMidiVoices", "one more", [=] { return chordOf (voices + 1); }, "0:1 " + voicesOf (voices) },
        // A meter past the power makes no grid: the bars stay 4/4. One at it
        // makes bars so short that the grid ends at maxMidiBars.
        { "maxDenominatorPower", "four over 2 to the 30", [] { return noteAfterMeterOfPower (30); }, lastBar + ":1" },
        { "maxDenominatorPower", "four over 2 to the 31", [] { return noteAfterMeterOfPower (31); }, "0:1" },
        { "maxMidiBars", "a note in the last bar", [=] { return noteInBar (bars); }, lastBar + ":1" },
        { "maxMidiBars", "one bar later, laid in the last", [=] { return noteInBar (bars + 1); }, lastBar + ":1" },
        { "maxMidiBars", "the bar before", [=] { return noteInBar (bars - 1); }, std::to_string (bars - 2) + ":1" },
    });
}

namespace
{
// Where the documents folder is with a user-dirs.dirs of `bytes` bytes that
// names it.
std::string documentsWithUserDirsOf (juce::int64 bytes)
{
    qvtest::TempFolder folder;
    const auto config = folder / "config";
    config.createDirectory();
    const juce::String line = "XDG_DOCUMENTS_DIR=\"$HOME/Scores\"\n";
    const auto text = juce::String::repeatedString ("#", (int) (bytes - line.length() - 1)) + "\n" + line;
    config.getChildFile ("user-dirs.dirs").replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (config.getChildFile ("user-dirs.dirs").getSize() != bytes)
        return "the file is not of " + std::to_string (bytes) + " bytes";
    const platform::Places places ({ folder / "home", config, folder / "data", folder / "run" });
    return places.documentsFolder().getRelativePathFrom (folder.get()).toStdString();
}
} // namespace

TEST (LimitsHeld, PlatformReadsTakeTheirFileAtItsBoundAndNoLarger)
{
    const auto bytes = platform::Places::maxUserDirsFileBytes.value;
    expectRows ({
        { "maxUserDirsFileBytes", "a file of as many bytes", [=] { return documentsWithUserDirsOf (bytes); }, "home/Scores" },
        { "maxUserDirsFileBytes", "one more: refused, the home's Documents", [=] { return documentsWithUserDirsOf (bytes + 1); }, "home/Documents" },
    });
}

namespace
{
std::string pagesOf (const juce::String& script)
{
    const auto read = kr::LayoutScript::read (script);
    std::string out;
    for (const auto& page : *read["pageList"].getArray())
        out += (out.empty() ? "" : " ") + page[kr::ids::lastBar].toString().toStdString() + "a" + page[kr::ids::systemCount].toString().toStdString();
    return out;
}

std::string dysOf (int count)
{
    juce::StringArray entries;
    for (int i = 1; i <= count; ++i)
        entries.add (juce::String (i));
    return std::to_string (syv::SignatureDys::fromString (entries.joinIntoString (",")).size());
}

std::string unchartedOf (int notes)
{
    juce::Array<juce::var> list;
    for (int i = 0; i < notes; ++i)
    {
        auto* note = new juce::DynamicObject();
        note->setProperty ("nameOct", "C8");
        note->setProperty ("bar", i + 1);
        list.add (juce::var (note));
    }
    const auto text = qln::Quellan::unchartedNotesText (list, qln::QlnFluteType::SixHole);
    juce::StringArray lines;
    lines.addLines (text);
    return std::to_string (lines.size() - 1) + " lines, the last \"" + lines[lines.size() - 1].upToFirstOccurrenceOf (":", false, false).toStdString() + "\"";
}

std::string messagesKept (int added)
{
    cvt::State state;
    for (int i = 1; i <= added; ++i)
        state.addMessage ("user", juce::String (i));
    const auto messages = state.getMessagesTree();
    return std::to_string (messages.getNumChildren()) + " from " + messages.getChild (0).getProperty ("text").toString().toStdString();
}
// The length of the text a feedback note of `characters` keeps.
std::string feedbackKept (int characters)
{
    std::vector<cvt::CommandSpec> specs;
    cvt::addGenericCommands (specs);
    const auto spec = std::find_if (specs.begin(), specs.end(), [] (const cvt::CommandSpec& s) { return s.type == "noteFeedback"; });
    if (spec == specs.end())
        return "no noteFeedback";
    auto* command = new juce::DynamicObject();
    command->setProperty ("type", "noteFeedback");
    command->setProperty ("text", juce::String::repeatedString ("a", characters));
    juce::DynamicObject out;
    const auto checked = spec->validate (juce::var (command), {}, {}, out);
    return checked.ok() ? std::to_string (out.getProperty ("text").toString().length()) : checked.errorText().toStdString();
}
} // namespace

TEST (LimitsHeld, ToolsReadEachCountToItsBoundAndNoFurther)
{
    const int bars = kr::LayoutScript::maxBarNumber, systems = kr::LayoutScript::maxSystemCount;
    const int dys = syv::SignatureDys::maxCount;
    const int listed = qln::Quellan::maxUnchartedListed;
    const int messages = cvt::State::maxMessages;
    // Private to its source: the bound is what a long note is cut to.
    const int feedback = std::stoi (feedbackKept (1 << 16));
    ASSERT_LT (feedback, 1 << 16);
    const auto entry = [] (int bar, int count) { return juce::String (bar) + "a" + juce::String (count); };
    const auto kept = [] (int bar, int count) { return std::to_string (bar) + "a" + std::to_string (count); };
    expectRows ({
        { "maxLayoutBarNumber", "a last bar at the bound", [=] { return pagesOf (entry (bars, 2)); }, kept (bars, 2) },
        { "maxLayoutBarNumber", "one past: kept at it", [=] { return pagesOf (entry (bars + 1, 2)); }, kept (bars, 2) },
        { "maxLayoutSystemCount", "systems at the bound", [=] { return pagesOf (entry (12, systems)); }, kept (12, systems) },
        { "maxLayoutSystemCount", "one past: kept at it", [=] { return pagesOf (entry (12, systems + 1)); }, kept (12, systems) },
        { "maxSignatureDys", "as many offsets", [=] { return dysOf (dys); }, std::to_string (dys) },
        { "maxSignatureDys", "one more: dropped", [=] { return dysOf (dys + 1); }, std::to_string (dys) },
        { "maxUnchartedListed", "as many notes, each listed", [=] { return unchartedOf (listed); },
          std::to_string (listed) + " lines, the last \"C8 in bar " + std::to_string (listed) + "\"" },
        { "maxUnchartedListed", "one more: counted", [=] { return unchartedOf (listed + 1); }, std::to_string (listed + 1) + " lines, the last \"and 1 more\"" },
        { "maxFeedbackCharacters", "a note of as many characters", [=] { return feedbackKept (feedback); }, std::to_string (feedback) },
        { "maxFeedbackCharacters", "one more: cut", [=] { return feedbackKept (feedback + 1); }, std::to_string (feedback) },
        { "maxChatMessages", "as many messages, all kept", [=] { return messagesKept (messages); }, std::to_string (messages) + " from 1" },
        { "maxChatMessages", "one more pushes out the oldest", [=] { return messagesKept (messages + 1); }, std::to_string (messages) + " from 2" },
    });
}

namespace
{
// A limit as the product declares it: `lang::Limit<T> id { "name", value }`.
struct Declared
{
    std::string file;
    int line = 0;
    std::string name;
};

// A line of limits-untested.txt: "<file> <name>: <why>".
struct Listed
{
    int line = 0;
    std::string file;
    std::string name;
    std::string why;
};

const char* const listingName = "tests/tools/limits-untested.txt";

std::vector<Declared> declaredIn (const std::string& relative, const std::string& source)
{
    // The first of a declaration, then any more it declares after a comma.
    static const std::regex declaration (R"re(\bLimit\s*<[^;{}()]*>\s+\w+\s*=?\s*\{\s*"(\w+)"[^;{}]*\})re");
    static const std::regex another (R"re(^\s*,\s*\w+\s*=?\s*\{\s*"(\w+)"[^;{}]*\})re");
    const auto code = qvtest::codeOnly (source);
    const auto lineAt = [&] (size_t at) { return 1 + (int) std::count (source.begin(), source.begin() + (long) at, '\n'); };
    std::vector<Declared> found;
    for (auto match = std::sregex_iterator (source.begin(), source.end(), declaration); match != std::sregex_iterator(); ++match)
    {
        const auto at = (size_t) match->position();
        if (code[at] != source[at]) // in a comment or a text
            continue;
        found.push_back ({ relative, lineAt (at), (*match)[1] });
        for (auto from = at + (size_t) match->length(); from < source.size();)
        {
            std::smatch next;
            if (! std::regex_search (source.begin() + (long) from, source.end(), next, another))
                break;
            found.push_back ({ relative, lineAt (from), next[1] });
            from += (size_t) next.length();
        }
    }
    return found;
}

std::vector<Listed> listedIn (const std::string& text, std::vector<std::string>& findings)
{
    static const std::regex row (R"(^(\S+) (\w+): (.*\S.*)$)");
    std::vector<Listed> listed;
    std::istringstream lines (text);
    std::string line;
    for (int number = 1; std::getline (lines, line); ++number)
    {
        if (line.empty() || line.starts_with ("#"))
            continue;
        if (std::smatch match; std::regex_match (line, match, row))
            listed.push_back ({ number, match[1], match[2], match[3] });
        else
            findings.push_back (std::string (listingName) + ":" + std::to_string (number) + ": not \"<file> <name>: <why>\": " + line);
    }
    return listed;
}

// What keeps the product's limits and the tests unpaired: a limit no test
// names that is not listed, a listed limit a test names now, a listed limit
// no longer declared.
std::vector<std::string> unpaired (const std::vector<Declared>& declared, const std::set<std::string>& namedInTests, const std::string& listing)
{
    std::vector<std::string> findings;
    const auto listed = listedIn (listing, findings);
    const auto where = [] (const Listed& l) { return std::string (listingName) + ":" + std::to_string (l.line) + ": " + l.file + " " + l.name; };
    for (const auto& d : declared)
    {
        const auto entry = std::find_if (listed.begin(), listed.end(), [&] (const Listed& l) { return l.file == d.file && l.name == d.name; });
        const bool held = namedInTests.contains (d.name);
        if (! held && entry == listed.end())
            findings.push_back (d.file + ":" + std::to_string (d.line) + ": " + d.name + " is held by no test and not listed with why");
        else if (held && entry != listed.end())
            findings.push_back (where (*entry) + " is named by a test now: drop its line");
    }
    for (const auto& l : listed)
        if (std::none_of (declared.begin(), declared.end(), [&] (const Declared& d) { return l.file == d.file && l.name == d.name; }))
            findings.push_back (where (l) + " is declared no more");
    return findings;
}

std::string fileText (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}
} // namespace

// A limit added without a test at its bound (or a listed reason) is a bound
// nothing checks: 52 of them were, and a test held one boundary by a literal.
// A limit is held when some test names it (its rows, or the refusal that
// names it); else its line in limits-untested.txt says why no test can give
// it input at its bound. A line that is no longer true fails too.
TEST (LimitsHeld, EveryNamedLimitIsHeldByATestOrListedWithWhy)
{
    std::vector<Declared> declared;
    qvtest::forEachSource (QV_SOURCE_DIR, false, [&] (const std::string& relative, const std::string& source)
                           {
                               const auto found = declaredIn (relative, source);
                               declared.insert (declared.end(), found.begin(), found.end());
                           });
    std::set<std::string> named;
    static const std::regex word (R"(\w+)");
    qvtest::forEachSource (QV_SOURCE_DIR, true, [&] (const std::string& relative, const std::string& source)
                           {
                               if (relative.starts_with ("tests/"))
                                   for (auto w = std::sregex_iterator (source.begin(), source.end(), word); w != std::sregex_iterator(); ++w)
                                       named.insert (w->str());
                           });
    ASSERT_GT (declared.size(), 100u) << "the scan no longer sees the product's limits";
    const auto listing = fileText (std::string (QV_SOURCE_DIR) + "/" + listingName);
    ASSERT_FALSE (listing.empty()) << listingName;
    const auto findings = unpaired (declared, named, listing);
    EXPECT_TRUE (findings.empty()) << qvtest::joinFindings (findings);

    // The check on a small product of its own: each offence found, and a
    // limit named in a comment or built from another's name is none.
    const std::string source = R"(// A reader's limits; lang::Limit<int> maxOld { "maxOld", 1 } was one.
static constexpr lang::Limit<int> maxThings { "maxThings", 4 };
constexpr lang::Limit<std::size_t> maxBytes { "maxDemoBytes", 1 };
lang::Limit<int> maxHeld = { "maxHeld", 2 }, maxMore { "maxMore", 3 };
const lang::Limit<juce::int64> left { budget.name, budget.value - held };
const auto message = "lang::Limit<int> maxQuoted { \"maxQuoted\", 3 }";
)";
    const auto fixture = declaredIn ("tools/demo/Reader.h", source);
    std::vector<std::string> names;
    for (const auto& d : fixture)
        names.push_back (d.name + "@" + std::to_string (d.line));
    EXPECT_EQ (names, (std::vector<std::string> { "maxThings@2", "maxDemoBytes@3", "maxHeld@4", "maxMore@4" }));
    const std::string fixtureListing = "# why each stands here\n"
                                       "tools/demo/Reader.h maxDemoBytes: sizes a buffer of the reader's own\n"
                                       "tools/demo/Reader.h maxHeld: held nowhere\n"
                                       "tools/demo/Gone.cpp maxGone: gone\n"
                                       "tools/demo/Reader.h maxWhy:\n";
    EXPECT_EQ (unpaired (fixture, { "maxHeld", "maxMore" }, fixtureListing),
               (std::vector<std::string> { "tests/tools/limits-untested.txt:5: not \"<file> <name>: <why>\": tools/demo/Reader.h maxWhy:",
                                           "tools/demo/Reader.h:2: maxThings is held by no test and not listed with why",
                                           "tests/tools/limits-untested.txt:3: tools/demo/Reader.h maxHeld is named by a test now: drop its line",
                                           "tests/tools/limits-untested.txt:4: tools/demo/Gone.cpp maxGone is declared no more" }));
}
