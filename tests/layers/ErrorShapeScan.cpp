/*
 * Finds functions and classes that report a failure in a shape of their own, by matching text and
 * not by parsing C++. Each scan takes one source, searches the copy that codeOnly makes of it and
 * quotes the hit from the source itself. An index found in the copy is used in the source too, so
 * the two must agree character for character. flagAndErrorTextIn walks by hand from each bool to
 * its parameters, while resultShapesIn runs patterns over classes, text functions and switches.
 * For the whole product, inProduct runs either scan on file after file.
 */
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
    // What a scan of one source finds, over every source of the product.
    template <typename Scan>
    std::vector<std::string> inProduct (const std::filesystem::path& root, Scan scan)
    {
        // Findings stay grouped by file, in the order forEachSource visits them; a scan orders
        // only those of its own file.
        std::vector<std::string> found;
        forEachSource (root, false, [&found, &scan] (const std::string& relative, const std::string& source)
                       {
                           for (auto& f : scan (relative, source))
                               found.push_back (std::move (f)); });
        return found;
    }

    // The cast keeps bytes above 127, as UTF-8 text has them, from reaching isalnum as negative
    // values, which is undefined. The other character tests here cast for the same reason.
    bool isIdentifierChar (char c) { return std::isalnum (static_cast<unsigned char> (c)) != 0 || c == '_'; }

    // Answers code.size() when only space is left, so a caller must check the bound before it
    // reads the character there.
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
        // One counter serves all four kinds of bracket: in "std::map<int, int>& sizes,
        // std::string& error" the first comma stands at depth 1 and the second at 0, which gives
        // two parameters. An empty pair of brackets gives one empty parameter, not none.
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
            // An underscore or a capital closes the word before it, so "failureText" gives
            // "failure" and "text". Each capital starts a word: "IOError" gives "i", "o" and
            // "error", and the last is still recognised.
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
        // The whole parameter must match, so "const juce::String& text" fails at its first word
        // and a String taken by value at the missing "&". A default value may follow the name,
        // which is group 3.
        static const std::regex textOut (R"(^\s*(juce\s*::\s*)?(String|std\s*::\s*string)\s*&\s*([A-Za-z_]\w*)\s*(=.*)?$)");
        static const std::set<std::string> errorWords { "error", "err", "why", "reason", "problem", "failure", "fault", "refusal" };
        std::smatch m;
        if (! std::regex_match (param, m, textOut))
            return false;
        // Whole words are compared, so "interrupted" does not count for the "err" inside it.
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
        // Passes over "bool" as a part of a longer name, such as "boolean" or "my_bool".
        if ((at > 0 && isIdentifierChar (code[at - 1])) || (at + 4 < code.size() && isIdentifierChar (code[at + 4])))
            continue;
        // bool then a name, qualified or not, then its parameters.
        auto i = skipSpace (code, at + 4);
        const auto nameStart = i;
        while (i < code.size() && (isIdentifierChar (code[i]) || code[i] == ':'))
            ++i;
        // In a callback's type such as std::function<bool (int)> the bracket follows at once and
        // no name is found, so it ends here. Colons count as part of the name, which lets
        // "Reader::load" through.
        if (i == nameStart || std::isdigit (static_cast<unsigned char> (code[nameStart])) != 0)
            continue;
        const auto open = skipSpace (code, i);
        // A variable, as in "bool found = false", has no bracket after its name and ends here.
        if (open >= code.size() || code[open] != '(')
            continue;
        bool errorOut = false;
        for (const auto& param : parametersAt (code, open))
            errorOut = errorOut || isErrorText (param);
        if (! errorOut)
            continue;
        // The name sets the line, not the word bool: where the return type stands on a line of its
        // own, the finding quotes the line below it.
        const auto lineStart = source.rfind ('\n', nameStart) == std::string::npos ? 0 : source.rfind ('\n', nameStart) + 1;
        const auto lineEnd = source.find ('\n', nameStart);
        const auto line = 1 + std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (nameStart), '\n');
        found.push_back (relative + ":" + std::to_string (line) + ": " + source.substr (lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart));
    }
    return found;
}

std::vector<std::string> flagAndErrorTextInProduct (const std::filesystem::path& root) { return inProduct (root, flagAndErrorTextIn); }
namespace
{
    size_t lineOf (const std::string& source, size_t at)
    {
        return 1 + static_cast<size_t> (std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (at), '\n'));
    }

    // The line is quoted from the source, so comments and literals that the search did not see
    // still show in the message.
    std::string finding (const std::string& relative, const std::string& source, size_t at)
    {
        const auto lineStart = source.rfind ('\n', at) == std::string::npos ? 0 : source.rfind ('\n', at) + 1;
        const auto lineEnd = source.find ('\n', at);
        return relative + ":" + std::to_string (lineOf (source, at)) + ": "
               + source.substr (lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
    }

    bool namesAnError (const std::string& name)
    {
        // isErrorText holds its own set of these words, so a new word must go into both to count
        // in both scans.
        static const std::set<std::string> errorWords { "error", "err", "why", "reason", "problem", "failure", "fault", "refusal" };
        for (const auto& word : wordsOf (name))
            if (errorWords.contains (word))
                return true;
        return false;
    }

    // The end of the block that opens at `open` (the index past its "}"),
    // or npos when it is not closed.
    size_t blockEnd (const std::string& code, size_t open)
    {
        // The brace at `open` takes the depth to 1, so the first return to 0 is at its partner.
        // Callers pass the code without literals, as a "}" inside a string would otherwise end the
        // block early.
        int depth = 0;
        for (size_t i = open; i < code.size(); ++i)
            if (code[i] == '{')
                ++depth;
            else if (code[i] == '}' && --depth == 0)
                return i + 1;
        return std::string::npos;
    }

    // A class's own members: its body with what inner braces hold blanked.
    std::string ownMembers (const std::string& code, size_t open, size_t end)
    {
        std::string members;
        int depth = 0;
        for (size_t i = open; i < end; ++i)
        {
            const char c = code[i];
            if (c == '}')
                --depth;
            // Depth falls before a "}" is copied and rises after a "{" is, so inner braces stay
            // and only what they hold is blanked. "{ int a { 3 }; }" keeps "int a {   };", which
            // the member patterns still match as a default value, while the locals of a function
            // body cannot pass for members.
            members += depth == 1 || c == '\n' ? c : ' ';
            if (c == '{')
                ++depth;
        }
        return members;
    }

    // The comment that stands just above the line at `at`: the lines that
    // hold comment and no code, read upwards to the first that does not.
    std::string commentAbove (const std::string& source, const std::string& code, size_t at)
    {
        // This is the end of the line above, so a comment beside the name itself is not read. On
        // the first line there is none and the answer is empty.
        auto lineStart = source.rfind ('\n', at);
        std::string comment;
        while (lineStart != std::string::npos && lineStart > 0)
        {
            const auto previous = source.rfind ('\n', lineStart - 1);
            const auto from = previous == std::string::npos ? 0 : previous + 1;
            const auto codeLine = code.substr (from, lineStart - from);
            const auto sourceLine = source.substr (from, lineStart - from);
            // A comment line is blank in the code but not in the source. An empty line is blank in
            // both and must end the walk, or a comment that belongs to something further up would
            // be taken in.
            const bool blank = sourceLine.find_first_not_of (" \t") == std::string::npos;
            if (blank || codeLine.find_first_not_of (" \t") != std::string::npos)
                break;
            // The lines are met from the bottom up, so each goes in front of those already read.
            comment = sourceLine + "\n" + comment;
            lineStart = previous;
        }
        return comment;
    }
} // namespace

std::vector<std::string> resultShapesIn (const std::string& relative, const std::string& source)
{
    const auto code = codeOnly (source);
    std::vector<std::string> found;

    // (a), (b) and (e): a class read member by member.
    static const std::regex classHead (R"(\b(struct|class)\s+([A-Za-z_]\w*)[^;{()]*\{)");
    static const std::regex statusMember (R"(\b[\w:]+\s+status\s*(=[^;]*|\{[^;]*\})?;|\bbool\s+ok\s*\(\s*\))");
    static const std::regex textMember (R"(\b(juce\s*::\s*String|std\s*::\s*string)\s+([A-Za-z_]\w*)\s*(=[^;]*|\{[^;]*\})?;)");
    static const std::regex flagFunction (R"(\bbool\s+[A-Za-z_]\w*\s*\()");
    static const std::regex getError (R"(\bgetError\s*\()");
    static const std::regex ownVerdict (R"(\bbool\s+(succeeded|failed)\s*\()");
    // Only a default value may stand between the name and the ";", so the bracket in "bool
    // succeeded() const;" keeps the verdict from counting as the flag it is read from.
    static const std::regex flagMember (R"(\bbool\s+[A-Za-z_]\w*\s*(=[^;]*|\{[^;]*\})?;)");
    // Each search goes on just past the brace of the last match, so a nested class is met in its
    // own turn, with its members kept out of the outer class by ownMembers.
    for (std::sregex_iterator m (code.begin(), code.end(), classHead), none; m != none; ++m)
    {
        const auto open = static_cast<size_t> (m->position (0) + m->length (0) - 1);
        // The pattern ends with the "{", so the last character of the match is the brace that
        // blockEnd has to start on.
        const auto end = blockEnd (code, open);
        if (end == std::string::npos)
            continue;
        const auto members = ownMembers (code, open, end);
        const auto at = static_cast<size_t> (m->position (2));

        bool errorText = false;
        for (std::sregex_iterator t (members.begin(), members.end(), textMember); t != none; ++t)
            errorText = errorText || namesAnError ((*t)[2].str());
        // The branches exclude each other, so a class that fits several shapes is reported once.
        if (errorText && std::regex_search (members, statusMember))
            found.push_back (finding (relative, source, at));
        else if (std::regex_search (members, getError) && std::regex_search (members, flagFunction))
            found.push_back (finding (relative, source, at));
        else if (std::regex_search (members, ownVerdict) && std::regex_search (members, flagMember))
            found.push_back (finding (relative, source, at));
    }

    // (c): a text named as an error whose comment says it is empty on success.
    // A function that writes an Outcome (its errorText, a sentence made of
    // one) is no such answer: the Outcome says whether it failed.
    static const std::regex textFunction (R"(\b(juce\s*::\s*String|std\s*::\s*string|String)\s+((\w+\s*::\s*)*)([A-Za-z_]\w*)\s*\()");
    static const std::regex emptyOnSuccess (R"(\bempty\s+(when|after|on\s+success|while|if|otherwise)\b)", std::regex::icase);
    for (std::sregex_iterator m (code.begin(), code.end(), textFunction), none; m != none; ++m)
    {
        // Group 4 is the last part of a qualified name, so "std::string Catalog::loadError (" is
        // judged by "loadError".
        const auto name = (*m)[4].str();
        if (! namesAnError (name) || name == "errorText")
            continue;
        const auto open = static_cast<size_t> (m->position (0) + m->length (0) - 1);
        const auto params = parametersAt (code, open);
        if (std::any_of (params.begin(), params.end(), [] (const std::string& p) { return p.find ("Outcome") != std::string::npos; }))
            continue;
        const auto at = static_cast<size_t> (m->position (4));
        if (std::regex_search (commentAbove (source, code, at), emptyOnSuccess))
            found.push_back (finding (relative, source, at));
    }

    // (d): a switch on a read's status whose cases write texts of their own.
    static const std::regex statusSwitch (R"(\bswitch\s*\(\s*\*?\s*[\w.>-]*(\.|->)\s*(status|kind\s*\(\s*\))\s*\)\s*\{)");
    // The pattern wants a member reached by "." or "->", so "switch (read.status)" and "switch
    // (*read.kind())" match and a switch on a plain local named status does not.
    for (std::sregex_iterator m (code.begin(), code.end(), statusSwitch), none; m != none; ++m)
    {
        const auto open = static_cast<size_t> (m->position (0) + m->length (0) - 1);
        const auto end = blockEnd (code, open);
        if (end == std::string::npos)
            continue;
        // Both cuts take the same range, so one index means the same character in each.
        const auto body = source.substr (open, end - open);
        const auto bodyCode = code.substr (open, end - open);
        // A quote in the source where the code has none is a literal.
        bool literal = false;
        for (size_t i = 0; i < body.size() && ! literal; ++i)
            literal = body[i] == '"' && bodyCode[i] != '"';
        if (literal)
            found.push_back (finding (relative, source, static_cast<size_t> (m->position (0))));
    }

    std::sort (found.begin(), found.end(), [] (const std::string& a, const std::string& b)
               { return std::stoi (a.substr (a.find (':') + 1)) < std::stoi (b.substr (b.find (':') + 1)); });
    return found;
}

std::vector<std::string> resultShapesInProduct (const std::filesystem::path& root) { return inProduct (root, resultShapesIn); }
} // namespace qvtest
