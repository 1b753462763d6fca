#include "tests/layers/ErrorShapeScan.h"

#include "tests/support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

namespace qvtest
{
namespace
{
    bool isIdentifierChar (char c) { return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '_'; }

    size_t skipSpace (const std::string& code, size_t i)
    {
        while (i < code.size() && std::isspace (static_cast<unsigned char> (code[i])) != 0)
            ++i;
        return i;
    }

    // The parameters between the bracket at `open` and its partner, split at
    // the commas that stand outside any bracket; none when it is not closed.
    std::vector<std::string> parametersAt (const std::string& code, size_t open)
    {
        std::vector<std::string> params;
        std::string current;
        int depth = 0;
        for (size_t i = open + 1; i < code.size(); ++i)
        {
            const char c = code[i];
            if (c == '(' || c == '<' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == '>' || c == ']' || c == '}') && depth > 0)
                --depth;
            else if (c == ')')
            {
                params.push_back (current);
                return params;
            }
            else if (c == ',' && depth == 0)
            {
                params.push_back (current);
                current.clear();
                continue;
            }
            current += c;
        }
        return {};
    }

    // The words of a camel-case or snake-case name, lower-cased.
    std::vector<std::string> wordsOf (const std::string& name)
    {
        std::vector<std::string> words;
        std::string word;
        for (const char c : name)
        {
            if (c == '_' || (std::isupper (static_cast<unsigned char> (c)) != 0 && ! word.empty()))
            {
                if (! word.empty())
                    words.push_back (word);
                word.clear();
            }
            if (c != '_')
                word += static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        }
        if (! word.empty())
            words.push_back (word);
        return words;
    }

    // A text the function writes into (no const) whose name says it holds
    // an error.
    bool isErrorText (const std::string& param)
    {
        static const std::regex textOut (R"(^\s*(juce\s*::\s*)?(String|std\s*::\s*string)\s*&\s*([A-Za-z_]\w*)\s*(=.*)?$)");
        static const std::set<std::string> errorWords { "error", "err", "why", "reason", "problem", "failure", "fault", "refusal" };
        std::smatch m;
        if (! std::regex_match (param, m, textOut))
            return false;
        for (const auto& word : wordsOf (m[3].str()))
            if (errorWords.contains (word))
                return true;
        return false;
    }
} // namespace

std::vector<std::string> flagAndErrorTextIn (const std::string& relative, const std::string& source)
{
    const auto code = codeOnly (source);
    std::vector<std::string> found;
    for (size_t at = code.find ("bool"); at != std::string::npos; at = code.find ("bool", at + 4))
    {
        if ((at > 0 && isIdentifierChar (code[at - 1])) || (at + 4 < code.size() && isIdentifierChar (code[at + 4])))
            continue;
        // bool then a name, qualified or not, then its parameters.
        auto i = skipSpace (code, at + 4);
        const auto nameStart = i;
        while (i < code.size() && (isIdentifierChar (code[i]) || code[i] == ':'))
            ++i;
        if (i == nameStart || std::isdigit (static_cast<unsigned char> (code[nameStart])) != 0)
            continue;
        const auto open = skipSpace (code, i);
        if (open >= code.size() || code[open] != '(')
            continue;
        bool errorOut = false;
        for (const auto& param : parametersAt (code, open))
            errorOut = errorOut || isErrorText (param);
        if (! errorOut)
            continue;
        const auto lineStart = source.rfind ('\n', nameStart) == std::string::npos ? 0 : source.rfind ('\n', nameStart) + 1;
        const auto lineEnd = source.find ('\n', nameStart);
        const auto line = 1 + std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (nameStart), '\n');
        found.push_back (relative + ":" + std::to_string (line) + ": " + source.substr (lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart));
    }
    return found;
}

std::vector<std::string> flagAndErrorTextInProduct (const std::filesystem::path& root)
{
    std::vector<std::string> found;
    forEachSource (root, false, [&found] (const std::string& relative, const std::string& source)
                   {
                       for (auto& f : flagAndErrorTextIn (relative, source))
                           found.push_back (std::move (f)); });
    return found;
}
} // namespace qvtest
