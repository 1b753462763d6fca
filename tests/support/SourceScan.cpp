/*
 * Finds lines of C++ source whose code, comments and literals aside, matches a pattern.
 * forEachSource walks the tree and hands each text to inFolders, which drops the allowed files and
 * passes the rest to inSource. That blanks the text with codeOnly, tests it line by line and
 * quotes the line from the untouched source. This rests on codeOnly keeping length and line
 * breaks, so that one offset means the same place in both texts.
 */
#include "tests/support/SourceScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace qvtest
{
namespace fs = std::filesystem;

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
        // Read from `source`, since `out` may already be blanked here.
        const char c = source[i];
        const char next = i + 1 < source.size() ? source[i + 1] : '\0';
        switch (in)
        {
            // Code is kept by the `continue`; only a character that opens a comment or literal
            // breaks out to be blanked below. An apostrophe after a hexadecimal digit counts as a
            // digit separator, as in 1'000, and opens nothing.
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
                    // One past the closing quote. For R"x(ab)x" the quote is at 1, `open` is 3 and
                    // `close` is 6, so `end` is 6 + 2 + 1 = 9, and the last quote is at 8. A raw
                    // string without an end is blanked to the end of the text.
                    const auto end = close == std::string::npos ? source.size() : close + (open - i) + 1;
                    for (; i < end && i < out.size(); ++i)
                        if (out[i] != '\n')
                            out[i] = ' ';
                    // Undoes one step, since the outer loop's own increment follows.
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
                    // Both characters go together, so the slash cannot open a comment with
                    // whatever follows it.
                    out[i] = out[i + 1] = ' ';
                    ++i;
                    in = In::code;
                    continue;
                }
                break;
            case In::string:
                // The escaped character is skipped with its backslash, so \" does not end the
                // string. A line break after a backslash stays, or later line numbers would shift.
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

std::vector<std::string> SourceScan::inSource (const std::string& relative, const std::string& source) const
{
    std::vector<std::string> found;
    const auto code = codeOnly (source);
    int line = 1;
    size_t lineStart = 0;
    // Runs one step past the text so that a last line without a line break is tested too.
    for (size_t i = 0; i <= code.size(); ++i)
    {
        if (i < code.size() && code[i] != '\n')
            continue;
        const auto text = code.substr (lineStart, i - lineStart);
        // The plain search spares most lines the slower regex. With no words at all, nothing is
        // ever found.
        bool mayName = false;
        for (const auto& word : words)
            mayName = mayName || text.find (word) != std::string::npos;
        if (mayName && std::regex_search (text, pattern))
            found.push_back (relative + ":" + std::to_string (line) + ": " + source.substr (lineStart, i - lineStart));
        ++line;
        lineStart = i + 1;
    }
    return found;
}

std::vector<std::string> SourceScan::inProduct (const fs::path& root) const
{
    return inFolders (root, false);
}

std::vector<std::string> SourceScan::inTree (const fs::path& root) const
{
    return inFolders (root, true);
}

std::vector<std::string> SourceScan::inFolders (const fs::path& root, bool withTests) const
{
    const auto isAllowed = [this] (const std::string& relative)
    {
        // A folder needs its closing slash: "platform/" covers "platform/Clock.h" but not
        // "platformer/A.h", while an entry without one must equal the whole path.
        for (const auto& a : allowed)
            if (relative == a || (! a.empty() && a.back() == '/' && relative.rfind (a, 0) == 0))
                return true;
        return false;
    };

    std::vector<std::string> found;
    forEachSource (root, withTests, [&] (const std::string& relative, const std::string& source)
                   {
                       if (isAllowed (relative))
                           return;
                       for (auto& f : inSource (relative, source))
                           found.push_back (std::move (f)); });
    return found;
}

void forEachSource (const fs::path& root, bool withTests, const std::function<void (const std::string& relative, const std::string& source)>& each)
{
    // Every folder of the tree but hidden folders and build folders (which
    // hold JUCE's own sources among what they make), and the tests unless
    // asked, so that a new folder is scanned without being named here.
    std::vector<fs::path> folders;
    for (const auto& top : fs::directory_iterator (root))
    {
        const auto name = top.path().filename().string();
        // These tests apply to the top folders only; below them everything is walked, and files
        // lying directly in the root are not visited. A CMakeCache.txt marks a build folder.
        if (top.is_directory() && ! top.is_symlink() && (withTests || name != "tests") && name[0] != '.' && ! fs::exists (top.path() / "CMakeCache.txt"))
            folders.push_back (top.path());
    }
    std::sort (folders.begin(), folders.end());

    for (const auto& folder : folders)
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator (folder))
        {
            const auto ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".mm"))
                files.push_back (entry.path());
        }
        // Directory iteration has no set order; sorting keeps the findings in the same order on
        // each run.
        std::sort (files.begin(), files.end());
        for (const auto& file : files)
        {
            std::ifstream in (file, std::ios::binary);
            // The extra parentheses keep this from being parsed as a function declaration.
            const std::string source ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
            // Forward slashes on every platform, as the entries in `allowed` are written.
            each (fs::relative (file, root).generic_string(), source);
        }
    }
}

std::string joinFindings (const std::vector<std::string>& findings)
{
    std::string report;
    for (const auto& f : findings)
        report += f + "\n";
    return report;
}
} // namespace qvtest
