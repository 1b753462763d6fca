/*
 * Finds depth counting by matching regular expressions against source text, with no parser behind
 * it. Each source gets one scan object that keeps the text twice, as written and as codeOnly gives
 * it; matches are made in the second and shown from the first, so an offset has to mean the same
 * place in both. The passes append to one list of places, while limit declarations are gathered by
 * name over the whole tree and judged after the last source. The places are then sorted and freed
 * of repeats, and a second function checks such findings against a written list.
 */
#include "tests/lang/DepthScan.h"

#include "tests/support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace qvtest
{
namespace
{
    // The words of a name ("maxPageTreeDepth": max, page, tree, depth).
    std::set<std::string> camelWords (const std::string& name)
    {
        // A run of capitals gives back its last letter when a small one follows, so "PDFDepth"
        // splits into pdf and depth. Digits stay with the small letters before them: "depth2" is
        // one word and does not count as depth.
        static const std::regex word ("[A-Z]+(?![a-z])|[A-Z]?[a-z0-9]+");
        std::set<std::string> words;
        for (auto it = std::sregex_iterator (name.begin(), name.end(), word); it != std::sregex_iterator(); ++it)
        {
            auto w = it->str();
            std::transform (w.begin(), w.end(), w.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
            words.insert (w);
        }
        return words;
    }

    // Splits a term such as "(node.depth" into node and depth, so a member counts by its own name
    // whatever object it is read from.
    std::vector<std::string> identifiersIn (const std::string& text)
    {
        static const std::regex identifier ("[A-Za-z_]\\w*");
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator (text.begin(), text.end(), identifier); it != std::sregex_iterator(); ++it)
            names.push_back (it->str());
        return names;
    }

    bool namesANesting (const std::string& name)
    {
        const auto words = camelWords (name);
        const bool nesting = words.contains ("depth") || words.contains ("nesting") || words.contains ("level") || words.contains ("levels");
        // A sample's or a pixel's depth is no nesting.
        return nesting && ! words.contains ("bit") && ! words.contains ("color") && ! words.contains ("colour");
    }

    bool namesABound (const std::string& name)
    {
        const auto words = camelWords (name);
        return words.contains ("max") || words.contains ("limit") || words.contains ("limits") || words.contains ("most");
    }

    // One side of a comparison: a number past 1, or a name of a bound.
    bool isBound (const std::string& side)
    {
        // A term keeps the brackets that touch it: "(depth < 64)" gives "64)" on the right, which
        // reads as a number only once they are off.
        std::string bare;
        for (const char c : side)
            if (c != '(' && c != ')')
                bare += c;
        // all_of holds for an empty string, so without the first test a side made of brackets
        // alone would pass as a number.
        if (! bare.empty() && std::all_of (bare.begin(), bare.end(), [] (unsigned char c) { return std::isdigit (c) != 0; }))
            return bare != "0" && bare != "1";
        const auto names = identifiersIn (side);
        return std::any_of (names.begin(), names.end(), namesABound);
    }

    bool sideNamesANesting (const std::string& side)
    {
        const auto names = identifiersIn (side);
        return std::any_of (names.begin(), names.end(), namesANesting);
    }

    // Space, comma and plus are not in the set and end a term: in "depth + 1 > most" the left side
    // is just "1". The - and > are there for "p->depth".
    bool isTermChar (char c) { return std::isalnum (static_cast<unsigned char> (c)) != 0 || std::string_view ("_.:[]()->").find (c) != std::string_view::npos; }

    // The function whose body the brace at `open` starts, else empty: a
    // name, its parameters, and nothing but qualifiers up to the brace.
    std::string functionOpenedAt (const std::string& code, size_t open)
    {
        static const std::set<std::string> qualifiers { "const", "override", "noexcept", "final", "mutable" };
        static const std::set<std::string> statements { "if", "for", "while", "switch", "catch", "return", "sizeof", "decltype" };
        auto i = open;
        const auto wordBefore = [&code] (size_t end)
        {
            auto start = end;
            while (start > 0 && (std::isalnum (static_cast<unsigned char> (code[start - 1])) != 0 || code[start - 1] == '_'))
                --start;
            return code.substr (start, end - start);
        };
        // Each turn takes off one trailing qualifier. For "f() const noexcept {" noexcept goes,
        // then const; the next word is empty, as a ) stands there, and the loop ends.
        for (;;)
        {
            while (i > 0 && std::isspace (static_cast<unsigned char> (code[i - 1])) != 0)
                --i;
            const auto word = wordBefore (i);
            if (! qualifiers.contains (word))
                break;
            i -= word.size();
        }
        // No ) here means the brace opens something else, such as a namespace, a type, an else or
        // an initialiser.
        if (i == 0 || code[i - 1] != ')')
            return {};
        int open_ = 0;
        // Walks back to the ( that pairs with this ), passing over nested ones: for "f (int (*g)
        // (int)) {" it stops at the ( after f.
        for (--i; i > 0; --i)
        {
            if (code[i] == ')')
                ++open_;
            else if (code[i] == '(' && --open_ == 0)
                break;
        }
        while (i > 0 && std::isspace (static_cast<unsigned char> (code[i - 1])) != 0)
            --i;
        const auto name = wordBefore (i);
        // A lambda has a ] before its parameters and so gets no name, and an if or a for is turned
        // down by the set. What stands inside them is counted to the named function around them.
        return statements.contains (name) || name.empty() || std::isdigit (static_cast<unsigned char> (name[0])) != 0 ? std::string() : name;
    }

    // The offsets of a function's two braces in the code, and its bare name without class or
    // namespace.
    struct Body
    {
        size_t open = 0, close = 0;
        std::string name;
    };

    std::vector<Body> functionBodies (const std::string& code)
    {
        // `open` is a stack. Braces without a function name are pushed too, so that each } takes
        // off its own {. Bodies are added as they close, an inner one before the one around it.
        std::vector<Body> bodies, open;
        for (size_t i = 0; i < code.size(); ++i)
        {
            if (code[i] == '{')
                open.push_back ({ i, 0, functionOpenedAt (code, i) });
            else if (code[i] == '}' && ! open.empty())
            {
                auto body = open.back();
                open.pop_back();
                body.close = i;
                if (! body.name.empty())
                    bodies.push_back (body);
            }
        }
        return bodies;
    }

    // Of the bodies around the place, the one opened last is the innermost, whatever order they
    // are stored in. The pointer goes into `bodies` and holds only while that vector is unchanged;
    // null means no named function is around.
    const Body* innermostAround (const std::vector<Body>& bodies, size_t at)
    {
        const Body* inner = nullptr;
        for (const auto& b : bodies)
            if (b.open < at && at < b.close && (inner == nullptr || b.open > inner->open))
                inner = &b;
        return inner;
    }

    // The name called by the bracket that holds `at` as an argument.
    std::string calleeAround (const std::string& code, size_t at)
    {
        // Counts the ) passed whose ( is still to come. Going back from depth in "walk (next (n),
        // depth + 1)", the brackets of next take it to 1 and back to 0, and the ( after that is
        // walk's.
        int closed = 0;
        for (auto i = at; i > 0; --i)
        {
            const char c = code[i - 1];
            // The edge of the statement: no bracket holds the place. The empty answer equals no
            // body's name, since bodies without one are not kept.
            if (c == ';' || c == '{' || c == '}')
                return {};
            if (c == ')')
                ++closed;
            else if (c == '(' && closed-- == 0)
            {
                // Only the nearest bracket is asked: in "walk (std::min (depth + 1, 9))" the
                // answer is min, not walk.
                auto end = i - 1;
                while (end > 0 && std::isspace (static_cast<unsigned char> (code[end - 1])) != 0)
                    --end;
                auto start = end;
                while (start > 0 && (std::isalnum (static_cast<unsigned char> (code[start - 1])) != 0 || code[start - 1] == '_'))
                    --start;
                return code.substr (start, end - start);
            }
        }
        return {};
    }

    struct Place
    {
        std::string file;
        int line = 0;
        DepthFinding finding;
    };

    class FileScan
    {
    public:
        FileScan (const std::string& relative, const std::string& text) : file (relative), source (text), code (codeOnly (text)), bodies (functionBodies (code))
        {
            // Collects the functions declared to return a DepthGuard, qualified names too:
            // "DepthGuard Reader::enter (" gives enter. isGuarded accepts a call of one, so the
            // set has to be full before selfCallsOneDeeper runs.
            static const std::regex answersAGuard (R"(DepthGuard\s+(?:\w+\s*::\s*)*(\w+)\s*\()");
            for (auto it = std::sregex_iterator (code.begin(), code.end(), answersAGuard); it != std::sregex_iterator(); ++it)
                guardHelpers.insert ((*it)[1].str());
        }

        void comparisons (std::vector<Place>& out) const
        {
            // The spaces on both sides tell an operator from a template's brackets or an arrow.
            // The text is one line, so an operator with nothing after it on its line is not
            // matched.
            static const std::regex comparison (R"(\s(<=|>=|<|>)\s)");
            size_t lineStart = 0;
            while (lineStart <= code.size())
            {
                const auto lineEnd = std::min (code.find ('\n', lineStart), code.size());
                const auto text = code.substr (lineStart, lineEnd - lineStart);
                for (auto it = std::sregex_iterator (text.begin(), text.end(), comparison); it != std::sregex_iterator(); ++it)
                {
                    // The match begins at the space before the operator, where the left term ends;
                    // the right term starts just past the space after it.
                    const auto before = static_cast<size_t> (it->position());
                    auto from = before;
                    while (from > 0 && isTermChar (text[from - 1]))
                        --from;
                    auto to = before + static_cast<size_t> (it->length());
                    const auto rightStart = to;
                    while (to < text.size() && isTermChar (text[to]))
                        ++to;
                    const auto left = text.substr (from, before - from), right = text.substr (rightStart, to - rightStart);
                    // The nesting and the bound may come from the same name: "i < maxDepth"
                    // counts, as its right side has both words.
                    if ((sideNamesANesting (left) || sideNamesANesting (right)) && (isBound (left) || isBound (right)))
                    {
                        add (out, lineStart + before, keyAt (lineStart + before));
                        break;
                    }
                }
                lineStart = lineEnd + 1;
            }
        }

        void selfCallsOneDeeper (std::vector<Place>& out) const
        {
            // The closing \b keeps "depth + 10" out. In "node.depth + 1" the name is depth.
            static const std::regex oneDeeper (R"(\b([A-Za-z_]\w*)\s*\+\s*1\b)");
            for (auto it = std::sregex_iterator (code.begin(), code.end(), oneDeeper); it != std::sregex_iterator(); ++it)
            {
                if (! namesANesting ((*it)[1].str()))
                    continue;
                const auto at = static_cast<size_t> (it->position());
                const auto* body = innermostAround (bodies, at);
                // The call and the function are compared by bare name, so a call of an overload
                // counts as a call of itself.
                if (body == nullptr || calleeAround (code, at) != body->name || isGuarded (*body))
                    continue;
                add (out, at, body->name);
            }
        }

        void droppedRefusals (std::vector<Place>& out) const
        {
            // Matches only a ! written right before the call, with or without lang::; a refusal
            // kept in a variable first is not matched.
            static const std::regex dropped (R"(!\s*(?:lang\s*::\s*)?DepthGuard\s*::\s*refusal\s*\()");
            for (auto it = std::sregex_iterator (code.begin(), code.end(), dropped); it != std::sregex_iterator(); ++it)
                add (out, static_cast<size_t> (it->position()), keyAt (static_cast<size_t> (it->position())));
        }

        // Limits built from another's name; every declaration by a name of
        // its own into `named`, for the count across the tree.
        void declarations (std::vector<Place>& out, std::map<std::string, std::vector<Place>>& named) const
        {
            // Leaving ; and braces out of the template's arguments keeps the match inside one
            // declaration. The key is the new limit's variable: "Limit<int> inner { outer.name"
            // gives inner.
            static const std::regex copied (R"(Limit\s*<[^;{}]*>\s*(\w+)\s*\{\s*[\w:.]+\.name\b)");
            for (auto it = std::sregex_iterator (code.begin(), code.end(), copied); it != std::sregex_iterator(); ++it)
                add (out, static_cast<size_t> (it->position()), (*it)[1].str());

            // The literal is blanked in the code, its opening quote too: it
            // is read from the source at the same place.
            static const std::regex declared (R"(Limit\s*<[^;{}]*>\s*\w+\s*\{)");
            for (auto it = std::sregex_iterator (code.begin(), code.end(), declared); it != std::sregex_iterator(); ++it)
            {
                // The match ends just past the {, where the name's literal is looked for. Anything
                // but a quote there, a copied `.name` for one, is passed over.
                auto quote = static_cast<size_t> (it->position() + it->length());
                while (quote < source.size() && std::isspace (static_cast<unsigned char> (source[quote])) != 0)
                    ++quote;
                if (quote >= source.size() || source[quote] != '"')
                    continue;
                const auto name = source.substr (quote + 1, source.find ('"', quote + 1) - quote - 1);
                if (name.empty()) // a member's placeholder until a bound is set, no limit of its own
                    continue;
                std::vector<Place> one;
                add (one, static_cast<size_t> (it->position()), name);
                named[name].push_back (one.front());
            }
        }

    private:
        // Members are initialised in the order they are declared: `bodies` is built from the
        // member `code`, so `code` has to stay before it.
        std::string file, source, code;
        std::vector<Body> bodies;
        std::set<std::string> guardHelpers;

        bool isGuarded (const Body& body) const
        {
            // The text starts at the {, so a DepthGuard among the parameters does not count as a
            // guard.
            const auto text = code.substr (body.open, body.close - body.open);
            if (text.find ("DepthGuard") != std::string::npos)
                return true;
            // Helper names hold word characters only and need no escaping. The \b keeps enter from
            // being found in "reenter (".
            for (const auto& helper : guardHelpers)
                if (std::regex_search (text, std::regex ("\\b" + helper + "\\s*\\(")))
                    return true;
            return false;
        }

        // Empty outside a named function. A row of the list needs a key of at least one character,
        // so unlisted() reports such a finding every time.
        std::string keyAt (size_t at) const
        {
            const auto* body = innermostAround (bodies, at);
            return body == nullptr ? std::string() : body->name;
        }

        // `at` is an offset into the code, used here on the source. It must not be a line break
        // itself, or the start would fall behind the end and the rest of the file would be shown;
        // the passes hand in match starts, which are not.
        void add (std::vector<Place>& out, size_t at, const std::string& key) const
        {
            const auto line = 1 + static_cast<int> (std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (at), '\n'));
            const auto start = source.rfind ('\n', at) == std::string::npos ? 0 : source.rfind ('\n', at) + 1;
            const auto end = source.find ('\n', at);
            const auto text = source.substr (start, end == std::string::npos ? std::string::npos : end - start);
            out.push_back ({ file, line, { file + ":" + std::to_string (line) + ": " + text, file, key } });
        }
    };
} // namespace

std::vector<DepthFinding> depthsByHandIn (const std::filesystem::path& root)
{
    std::vector<Place> places;
    std::map<std::string, std::vector<Place>> named;
    forEachSource (root, false, [&] (const std::string& relative, const std::string& source)
                   {
                       if (relative.rfind ("lang/", 0) == 0)
                           return;
                       // The scan lasts for this one source; the places hold copies of its strings
                       // and outlive it.
                       const FileScan scan (relative, source);
                       scan.comparisons (places);
                       scan.selfCallsOneDeeper (places);
                       scan.droppedRefusals (places);
                       scan.declarations (places, named); });
    // A name declared once stays out. From two on, all its places are added, whichever files they
    // are in.
    for (const auto& [name, declared] : named)
        if (declared.size() > 1)
            places.insert (places.end(), declared.begin(), declared.end());

    // Stable, so findings on one line keep the order in which the passes added them.
    std::stable_sort (places.begin(), places.end(), [] (const Place& a, const Place& b) { return std::tie (a.file, a.line) < std::tie (b.file, b.line); });
    std::vector<DepthFinding> findings;
    // Only the last finding kept is compared, which relies on the sorting. A comparison and a
    // deeper self-call on one line of walk give two equal findings, and one stays.
    for (auto& p : places)
        if (findings.empty() || findings.back().shown != p.finding.shown || findings.back().key != p.finding.key)
            findings.push_back (std::move (p.finding));
    return findings;
}

std::vector<std::string> unlisted (const std::vector<DepthFinding>& findings, const std::string& list)
{
    // The reason needs at least one character: "doc/Tree.cpp walk: bounded by its file" gives the
    // file doc/Tree.cpp and the key walk.
    static const std::regex row (R"(^(\S+)\s+(\w+):\s*\S.*$)");
    std::map<std::pair<std::string, std::string>, std::string> listed;
    std::vector<std::string> left;
    size_t start = 0;
    while (start < list.size())
    {
        const auto end = std::min (list.find ('\n', start), list.size());
        const auto line = list.substr (start, end - start);
        // Moved on before the tests below, whose `continue` would otherwise read the same line for
        // ever.
        start = end + 1;
        // An indented # or a line of spaces is not skipped: it fails the row pattern and is
        // reported.
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        // Of two rows with the same file and key, the later replaces the earlier.
        if (std::regex_match (line, m, row))
            listed[{ m[1].str(), m[2].str() }] = line;
        else
            left.push_back ("listed, but not as \"<file> <key>: <why>\": " + line);
    }

    std::set<std::pair<std::string, std::string>> met;
    for (const auto& f : findings)
    {
        // One row covers all findings with its file and key, on whatever lines, so moved code
        // needs no change to the list.
        if (listed.contains ({ f.file, f.key }))
            met.insert ({ f.file, f.key });
        else
            left.push_back (f.shown);
    }
    // These come in order of file and key, as the map sorts them, not in the order of the list.
    for (const auto& [place, line] : listed)
        if (! met.contains (place))
            left.push_back ("listed, but no longer found: " + line);
    return left;
}
} // namespace qvtest
