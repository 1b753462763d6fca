#pragma once

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

// Scans of the product's own sources for calls that must not appear where
// they stand: each finding is "file:line: text", the line as written.
namespace qvtest
{
/** The text with comments and string literals blanked, line breaks kept, so
    that a comment or a message naming a call is not a use of it. */
std::string codeOnly (const std::string& source);

/** What a scan looks for: lines whose code holds one of `words` (a cheap
    first test) and matches `pattern`. */
struct SourceScan
{
    std::vector<std::string> words;
    std::regex pattern;

    /** Files (relative paths from the root, "engine/text/OutsideText.cpp")
        and folders (ending in "/", "platform/") that may hold the call. */
    std::set<std::string> allowed;

    /** The findings in one source text, named by its relative path. */
    std::vector<std::string> inSource (const std::string& relative, const std::string& source) const;

    /** The findings in every C++ source below `root` (every folder but
        tests/, hidden folders and build folders), but in the allowed files
        and folders. */
    std::vector<std::string> inProduct (const std::filesystem::path& root) const;

    /** The same with the tests' own sources too: for a rule the tests keep
        as the product does. */
    std::vector<std::string> inTree (const std::filesystem::path& root) const;

private:
    std::vector<std::string> inFolders (const std::filesystem::path& root, bool withTests) const;
};

/** Hands `each` every C++ source below `root` (".cpp", ".h", ".mm") with
    its relative path and its text, in path order: every folder but hidden
    folders, build folders and, unless `withTests`, tests/. */
void forEachSource (const std::filesystem::path& root, bool withTests,
                    const std::function<void (const std::string& relative, const std::string& source)>& each);

/** The findings one per line, for a failure's message. */
std::string joinFindings (const std::vector<std::string>& findings);
} // namespace qvtest
