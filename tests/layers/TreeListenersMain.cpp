// qv_tree_listeners <root>: every valueTreePropertyChanged written in the
// product code under <root> tests both which tree spoke and which property
// changed. JUCE tells a listener of every node below the one it listens to,
// so a body that looks only at the property hears a child's property of the
// same name, and one that looks only at the tree hears every property of it.
//
// The tree counts as tested when its parameter is compared (== or !=), asked
// its type or its parent (hasType, isAChildOf, getType, getParent) or handed
// to a function; the property when it is compared or handed to a function
// other than a read of the tree (getProperty, hasProperty). An unnamed
// parameter is never tested. One line per fault, "file:line: what is
// missing", and the end is 1 when there is any.

#include "tests/support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Blanks comments and the insides of string literals, keeping every newline
// so that offsets still give line numbers.
std::string withoutComments (const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out.compare (i, 2, "//") == 0)
        {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        }
        else if (out.compare (i, 2, "/*") == 0)
        {
            const auto end = out.find ("*/", i + 2);
            const auto stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
        else if (out[i] == '"')
        {
            for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i)
            {
                if (out[i] == '\\' && i + 1 < out.size())
                    out[i++] = ' ';
                out[i] = ' ';
            }
        }
    }
    return out;
}

// The name a parameter declaration gives, or "" when it gives none
// ("juce::ValueTree&").
std::string parameterName (const std::string& declaration)
{
    static const std::regex named (R"(^.*[\s&*]([A-Za-z_]\w*)\s*$)");
    std::smatch m;
    if (! std::regex_match (declaration, m, named))
        return {};
    const auto name = m[1].str();
    // The last word of a declaration without a name is its type.
    if (name == "ValueTree" || name == "Identifier")
        return {};
    return name;
}

bool compared (const std::string& body, const std::string& name)
{
    const std::regex around ("\\b" + name + "\\s*[!=]=|[!=]=\\s*" + name + "\\b");
    return std::regex_search (body, around);
}

// Whether the name stands alone as an argument of a call ("f (x, name)",
// not "f (name.g())" nor "f (name[id])"), the calls listed in `reads`
// excepted.
bool handedOn (const std::string& body, const std::string& name, const std::vector<std::string>& reads)
{
    const std::regex alone ("\\b" + name + "\\b");
    for (auto it = std::sregex_iterator (body.begin(), body.end(), alone); it != std::sregex_iterator(); ++it)
    {
        auto after = static_cast<size_t> (it->position() + it->length());
        while (after < body.size() && std::isspace (static_cast<unsigned char> (body[after])))
            ++after;
        auto before = static_cast<size_t> (it->position());
        while (before > 0 && std::isspace (static_cast<unsigned char> (body[before - 1])))
            --before;
        if (after >= body.size() || (body[after] != ',' && body[after] != ')') || before == 0)
            continue;

        // Back over the earlier arguments to the call's opening parenthesis.
        int depth = 0;
        auto at = before;
        for (; at > 0; --at)
        {
            const auto c = body[at - 1];
            if (c == ')')
                ++depth;
            else if (c == '(' && depth-- == 0)
                break;
            else if (c == ';' || c == '{' || c == '}')
                at = 1; // a statement's start: no call holds the name
        }
        if (at == 0 || body[at - 1] != '(')
            continue;
        auto end = at - 1;
        while (end > 0 && std::isspace (static_cast<unsigned char> (body[end - 1])))
            --end;
        auto start = end;
        while (start > 0 && (std::isalnum (static_cast<unsigned char> (body[start - 1])) || body[start - 1] == '_'))
            --start;
        const auto callee = body.substr (start, end - start);
        if (! callee.empty() && std::find (reads.begin(), reads.end(), callee) == reads.end())
            return true;
    }
    return false;
}

bool treeTested (const std::string& body, const std::string& name)
{
    if (name.empty())
        return false;
    const std::regex asked ("\\b" + name + "\\s*\\.\\s*(hasType|isAChildOf|getType|getParent)\\s*\\(");
    return compared (body, name) || std::regex_search (body, asked) || handedOn (body, name, { "if", "while", "return" });
}

bool propertyTested (const std::string& body, const std::string& name)
{
    if (name.empty())
        return false;
    return compared (body, name) || handedOn (body, name, { "getProperty", "hasProperty", "if", "while", "return" });
}

struct Body
{
    int line = 0;
    std::string tree, property, text;
};

std::vector<Body> bodiesIn (const std::string& source)
{
    std::vector<Body> bodies;
    const std::regex head (R"(\bvalueTreePropertyChanged\s*\(([^()]*)\)\s*(override\s*|final\s*)*\{)");
    for (auto it = std::sregex_iterator (source.begin(), source.end(), head); it != std::sregex_iterator(); ++it)
    {
        const auto open = static_cast<size_t> (it->position() + it->length() - 1);
        int depth = 0;
        size_t close = open;
        for (; close < source.size(); ++close)
        {
            if (source[close] == '{')
                ++depth;
            else if (source[close] == '}' && --depth == 0)
                break;
        }

        const auto parameters = (*it)[1].str();
        const auto comma = parameters.find (',');
        Body body;
        body.line = 1 + static_cast<int> (std::count (source.begin(), source.begin() + it->position(), '\n'));
        body.tree = parameterName (parameters.substr (0, comma));
        body.property = comma == std::string::npos ? std::string() : parameterName (parameters.substr (comma + 1));
        body.text = source.substr (open, close - open + 1);
        bodies.push_back (std::move (body));
    }
    return bodies;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qv_tree_listeners <root>\n";
        return 2;
    }

    const fs::path root (argv[1]);
    std::vector<std::string> faults;
    int sound = 0;
    // Every folder of the product, whatever it is named.
    qvtest::forEachSource (root, false, [&] (const std::string& place, const std::string& source)
    {
        for (const auto& body : bodiesIn (withoutComments (source)))
        {
            const bool tree = treeTested (body.text, body.tree);
            const bool property = propertyTested (body.text, body.property);
            if (! tree)
                faults.push_back (place + ":" + std::to_string (body.line) + ": valueTreePropertyChanged does not test which tree changed");
            if (! property)
                faults.push_back (place + ":" + std::to_string (body.line) + ": valueTreePropertyChanged does not test which property changed");
            if (tree && property)
                ++sound;
        }
    });

    std::sort (faults.begin(), faults.end());
    for (const auto& fault : faults)
        std::cout << fault << '\n';
    if (! faults.empty())
        return 1;

    std::cout << "listeners: " << sound << " bodies, each testing its tree and its property\n";
    return 0;
}
