// qv_named_limits <root> [<list>]: every bound declared in the product code
// under <root> (app/, engine/, music/, platform/, resources/, tools/, ui/) is
// a lang::Limit, so its refusal can name it, or stands in <list> with the
// reason it is no such bound.
//
// A bound, as this program reads one: a constant (a declaration that begins
// with constexpr, const, static or inline and says constexpr or const)
// whose initialiser is a plain number (digits, arithmetic, number types and
// casts to them, nothing else named) and whose name says it bounds
// something: one of its words (split at capitals and underscores) is max,
// maximum, limit, cap, floor, budget, bound, ceiling or most, or its last
// word is the unit of an amount that a bound holds: bytes, depth, count,
// length, steps, ms, milliseconds or seconds.
//
// The list holds one constant a line, "<file> <name>: <reason>", the file
// relative to <root>; '#' begins a comment. A constant found and not listed
// is one line "file:line: text"; a listed one no longer declared is
// "<list>:<line>: <file> <name>: listed, not declared"; a line of the list
// without its reason is "<list>:<line>: no reason". The end is 1 when there
// is any, else a summary: "limits: N named, M listed, no plain limit".

#include "tests/support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const std::set<std::string> boundWords { "max", "maximum", "limit", "cap", "floor", "budget", "bound", "ceiling", "most" };
const std::set<std::string> amountUnits { "bytes", "depth", "count", "length", "steps", "ms", "milliseconds", "seconds" };

// The names an initialiser may hold and still be a plain number.
const std::set<std::string> numberNames { "std",      "juce",     "static_cast", "size_t",   "ptrdiff_t", "int",     "long",
                                          "short",    "unsigned", "signed",      "char",     "float",     "double",  "int8",
                                          "uint8",    "int16",    "uint16",      "int32",    "uint32",    "int64",   "uint64",
                                          "int8_t",   "uint8_t",  "int16_t",     "uint16_t", "int32_t",   "uint32_t", "int64_t",
                                          "uint64_t" };

const std::regex startsConstant (R"(^\s*(constexpr|const|static|inline)\b)");
const std::regex saysConstant (R"(\b(constexpr|const)\b)");
const std::regex declaresLimit (R"(\bLimit\s*<)");

// A name being given a value: "name =" (never "=="), or "name {".
const std::regex givenValue (R"(\b([A-Za-z_]\w*)\s*(=(?!=)|\{))");

std::vector<std::string> wordsOf (const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < name.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (name[i]);
        const bool startsWord = std::isupper (c) && i > 0 && ! std::isupper (static_cast<unsigned char> (name[i - 1]));
        if (c == '_' || startsWord)
        {
            if (! word.empty())
                words.push_back (word);
            word.clear();
        }
        if (c != '_')
            word += static_cast<char> (std::tolower (c));
    }
    if (! word.empty())
        words.push_back (word);
    return words;
}

bool namesABound (const std::string& name)
{
    const auto words = wordsOf (name);
    if (words.empty())
        return false;
    return amountUnits.count (words.back()) > 0
           || std::any_of (words.begin(), words.end(), [] (const std::string& w) { return boundWords.count (w) > 0; });
}

// The initialiser that begins at `from`: up to the first ',', ';' or '}' at
// its own level of brackets. A ')' of an outer level ends a parameter's
// default, which declares no constant: then there is none.
std::optional<std::string> initialiserAt (const std::string& code, size_t from)
{
    int depth = 0;
    size_t end = from;
    for (; end < code.size(); ++end)
    {
        const char c = code[end];
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth-- == 0)
        {
            if (c == ')')
                return std::nullopt;
            break;
        }
        else if ((c == ',' || c == ';') && depth == 0)
            break;
    }
    return code.substr (from, end - from);
}

bool isPlainNumber (const std::string& text)
{
    bool digit = false;
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char> (text[i]);
        if (std::isdigit (c) || (c == '.' && i + 1 < text.size() && std::isdigit (static_cast<unsigned char> (text[i + 1]))))
        {
            // A literal with its separators, exponent and suffix: 1'000'000, 4.0e18, 0x10ull.
            digit = true;
            while (i < text.size() && (std::isalnum (static_cast<unsigned char> (text[i])) || text[i] == '.' || text[i] == '\''))
                ++i;
            continue;
        }
        if (std::isalpha (c) || c == '_')
        {
            size_t end = i;
            while (end < text.size() && (std::isalnum (static_cast<unsigned char> (text[end])) || text[end] == '_'))
                ++end;
            if (numberNames.count (text.substr (i, end - i)) == 0)
                return false;
            i = end;
            continue;
        }
        if (std::string_view (" \t\n+-*/%<>():|&~").find (static_cast<char> (c)) == std::string_view::npos)
            return false;
        ++i;
    }
    return digit;
}

struct Found
{
    std::string file, name, place;
};

struct Scan
{
    std::vector<Found> plain;
    int named = 0;
};

void scanSource (const std::string& relative, const std::string& source, Scan& scan)
{
    std::istringstream written (source), code (qvtest::codeOnly (source));
    std::string line, codeLine;
    for (int number = 1; std::getline (written, line) && std::getline (code, codeLine); ++number)
    {
        if (! std::regex_search (codeLine, startsConstant) || ! std::regex_search (codeLine, saysConstant))
            continue;
        if (std::regex_search (codeLine, declaresLimit))
        {
            ++scan.named;
            continue;
        }
        for (std::sregex_iterator it (codeLine.begin(), codeLine.end(), givenValue), end; it != end; ++it)
        {
            const auto name = (*it)[1].str();
            const auto from = static_cast<size_t> (it->position() + it->length());
            if (const auto value = initialiserAt (codeLine, from); namesABound (name) && value && isPlainNumber (*value))
            {
                const auto start = line.find_first_not_of (" \t");
                scan.plain.push_back ({ relative, name, relative + ":" + std::to_string (number) + ": " + line.substr (start) });
            }
        }
    }
}

struct Listed
{
    int line = 0;
    bool seen = false;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: qv_named_limits <root> [<list>]\n";
        return 2;
    }

    const fs::path root (argv[1]);
    std::vector<std::string> faults;

    std::map<std::pair<std::string, std::string>, Listed> listed;
    if (argc == 3)
    {
        const std::string listName = fs::path (argv[2]).filename().string();
        std::ifstream list (argv[2]);
        if (! list)
        {
            std::cerr << "qv_named_limits: cannot read " << argv[2] << "\n";
            return 2;
        }
        std::string entry;
        const std::regex row (R"(^(\S+)\s+([A-Za-z_]\w*):\s*(.*\S)?\s*$)");
        for (int number = 1; std::getline (list, entry); ++number)
        {
            if (entry.find_first_not_of (" \t") == std::string::npos || entry[entry.find_first_not_of (" \t")] == '#')
                continue;
            std::smatch parts;
            if (! std::regex_match (entry, parts, row) || ! parts[3].matched)
                faults.push_back (listName + ":" + std::to_string (number) + ": no reason");
            else
                listed[{ parts[1].str(), parts[2].str() }] = { number, false };
        }
    }

    Scan scan;
    // Every folder of the product, whatever it is named (the tests' own
    // sources stand apart).
    qvtest::forEachSource (root, false, [&] (const std::string& relative, const std::string& source)
                           { scanSource (relative, source, scan); });

    int allowed = 0;
    for (const auto& found : scan.plain)
    {
        if (const auto it = listed.find ({ found.file, found.name }); it != listed.end())
        {
            it->second.seen = true;
            ++allowed;
        }
        else
            faults.push_back (found.place);
    }
    const std::string listName = argc == 3 ? fs::path (argv[2]).filename().string() : std::string();
    for (const auto& [key, entry] : listed)
        if (! entry.seen)
            faults.push_back (listName + ":" + std::to_string (entry.line) + ": " + key.first + " " + key.second + ": listed, not declared");

    std::sort (faults.begin(), faults.end());
    faults.erase (std::unique (faults.begin(), faults.end()), faults.end());
    for (const auto& fault : faults)
        std::cout << fault << '\n';
    if (! faults.empty())
        return 1;

    std::cout << "limits: " << scan.named << " named, " << allowed << " listed, no plain limit\n";
    return 0;
}
