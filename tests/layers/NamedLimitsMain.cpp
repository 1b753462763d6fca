// qv_named_limits <root>: every bound declared in the product code under
// <root> (engine/, tools/, platform/) is a lang::Limit, so its refusal can
// name it. A constant whose name begins with "max" and a capital, declared
// constexpr as a plain number, is a limit with no name: one line per such
// declaration, "file:line: text", and the end is 1 when there is any.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A max-name being declared (followed by "=" or "{", never "=="), on a line
// that says constexpr; a use of a limit ("rows = AuMod::maxTabs;") is no
// declaration of one.
const std::regex declared (R"(\bconstexpr\b.*\bmax[A-Z]\w*\s*(=[^=]|\{))");

bool isComment (const std::string& line)
{
    const auto start = line.find_first_not_of (" \t");
    return start != std::string::npos && (line.compare (start, 2, "//") == 0 || line.compare (start, 2, "/*") == 0 || line[start] == '*');
}

bool isPlainLimit (const std::string& line)
{
    return ! isComment (line) && std::regex_search (line, declared) && line.find ("Limit<") == std::string::npos;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qv_named_limits <root>\n";
        return 2;
    }

    const fs::path root (argv[1]);
    std::vector<std::string> plain;
    int named = 0;
    for (const auto* folder : { "engine", "tools", "platform" })
    {
        if (! fs::is_directory (root / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator (root / folder))
        {
            const auto extension = entry.path().extension();
            if (! entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in (entry.path());
            std::string line;
            for (int number = 1; std::getline (in, line); ++number)
            {
                if (isPlainLimit (line))
                    plain.push_back (fs::relative (entry.path(), root).generic_string() + ":" + std::to_string (number) + ": " + line);
                else if (! isComment (line) && std::regex_search (line, declared))
                    ++named;
            }
        }
    }

    std::sort (plain.begin(), plain.end());
    for (const auto& place : plain)
        std::cout << place << '\n';
    if (! plain.empty())
        return 1;

    std::cout << "limits: " << named << " named, no plain limit\n";
    return 0;
}
