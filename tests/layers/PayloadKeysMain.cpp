// qv_payload_keys <root> [exempt list]: every key of a host payload or reply
// is named once, in its tool's keys header (tools/<code>/model/PayloadKeys.h),
// so a key is read and written by that name and a typo is a compile error.
// The program names each literal key in the tools' code (every source under
// tools/ but the tests): a member read or written as `["key"]` or through
// `...Property ("key"`, on a juce::var, a DynamicObject or a ValueTree alike.
// A key in a comment, a message or a raw JSON text is none. The exempt list
// holds the files whose JSON is no host payload, each with its reason,
// "<file>: <reason>"; a listed file that holds no literal key fails too.
// One line per offence, "file:line: text: rule: ...", and the end is 1 when
// there is any; else a summary line.

#include "tests/support/SourceScan.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// In the code with its strings blanked a string keeps its closing quote:
// `reply["success"]` reads `reply[        "]`, `setProperty ("barId"`
// reads `setProperty (      "`.
const std::regex literalKey (R"(\[ *"\s*\]|\w*Property\s*\( *")");

const char* const rule = "rule: a literal key: name it once in the tool's keys header (keys::...)";

std::string trimmed (const std::string& text)
{
    const auto start = text.find_first_not_of (" \t");
    const auto end = text.find_last_not_of (" \t\r");
    return start == std::string::npos ? std::string() : text.substr (start, end - start + 1);
}

struct Listed
{
    int line;
    std::string reason;
};

/** The exempt list: "<file>: <reason>" a line, '#' starting a comment. */
std::map<std::string, Listed> readExempt (const fs::path& list, std::vector<std::string>& found)
{
    std::map<std::string, Listed> exempt;
    std::ifstream in (list);
    if (! in)
    {
        found.push_back (list.filename().string() + ": cannot be read");
        return exempt;
    }
    std::string text;
    for (int line = 1; std::getline (in, text); ++line)
    {
        text = trimmed (text);
        if (text.empty() || text[0] == '#')
            continue;
        const auto colon = text.find (": ");
        if (colon == std::string::npos || trimmed (text.substr (colon + 2)).empty())
            found.push_back (list.filename().string() + ":" + std::to_string (line) + ": " + text + ": listed with no reason");
        else
            exempt[text.substr (0, colon)] = { line, text.substr (colon + 2) };
    }
    return exempt;
}

/** Each line of code holding a literal key, "file:line: text", the text as written. */
std::vector<std::string> literalKeys (const std::string& relative, const std::string& source)
{
    static const qvtest::SourceScan scan { { "[", "Property" }, literalKey, {} };
    auto found = scan.inSource (relative, source);
    for (auto& f : found)
        f += std::string (": ") + rule;
    return found;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: qv_payload_keys <root> [exempt list]\n";
        return 2;
    }
    const fs::path root (argv[1]);

    std::vector<std::string> found;
    const auto exempt = argc == 3 ? readExempt (argv[2], found) : std::map<std::string, Listed>();
    std::set<std::string> holding;
    int files = 0;
    qvtest::forEachSource (root, false, [&] (const std::string& relative, const std::string& source)
    {
        if (relative.rfind ("tools/", 0) != 0)
            return;
        ++files;
        auto keys = literalKeys (relative, source);
        if (keys.empty())
            return;
        holding.insert (relative);
        if (exempt.count (relative) == 0)
            found.insert (found.end(), keys.begin(), keys.end());
    });
    for (const auto& [file, listed] : exempt)
        if (holding.count (file) == 0)
            found.push_back (fs::path (argv[2]).filename().string() + ":" + std::to_string (listed.line) + ": " + file + ": listed, holds no literal key");

    for (const auto& f : found)
        std::cout << f << "\n";
    if (! found.empty())
        return 1;
    std::cout << "payload keys: " << files << " files, " << exempt.size() << " listed, no literal key\n";
    return 0;
}
