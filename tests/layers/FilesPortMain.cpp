// qv_files_port <root>: the tools reach the user's files through the one
// port of their shell. Two rules, over the product code under <root> (every
// folder but tests/):
//  - no chooser of files but the shell's own (engine/product/ShellFiles):
//    a tool or a view that makes a juce::FileChooser, or any of JUCE's
//    browsers of files, chooses by hand;
//  - no view (a source under tools/<code>/, then a folder ui/, window/ or
//    lanes/ at any depth) names a juce::File or asks the disk: it holds
//    paths and asks its tool's files port (ToolFiles). The calls are found
//    by name, so a file reached through `auto` is seen as well.
// One line per offence, "file:line: text: rule: ...", and the end is 1 when
// there is any; else a summary line.

#include "tests/support/SourceScan.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct Rule
{
    std::regex pattern;
    const char* says;
};

// JUCE's choosers and browsers of files.
const Rule chooser { std::regex (R"(\b(FileChooser|FileChooserDialogBox|FileBrowserComponent|FilenameComponent|FileTreeComponent|FileListComponent|DirectoryContentsList)\b)"),
                     "a file chooser outside the shell: ask the tool's files port (chooseFile)" };

// What asks the disk about a file or walks a folder, and the file type itself.
const Rule diskInAView { std::regex (R"(\b(existsAsFile|isDirectory|existsAsDirectory|hasWriteAccess|hasReadAccess|isSymbolicLink|getLastModificationTime|getCreationTime|findChildFiles|getNumberOfChildFiles|containsSubDirectories|getFileIdentifier|getBytesFreeOnVolume|RangedDirectoryIterator|DirectoryIterator)\s*\(|\bpaths\s*::\s*(isFile|midiFile)\b|\bjuce\s*::\s*File\b|\bFile\s*::)"),
                         "a view asks the disk: ask the tool's files port (isFile, isFolder) or pass the answer in" };

// The shell's port, the one place that may make a chooser.
const char* const shellFiles[] = { "engine/product/ShellFiles.cpp", "engine/product/ShellFiles.h" };

const std::regex viewSource (R"(^tools/[^/]+/(.+/)?(ui|window|lanes)/.+$)");

std::string trimmed (const std::string& text)
{
    const auto start = text.find_first_not_of (" \t");
    const auto end = text.find_last_not_of (" \t\r");
    return start == std::string::npos ? std::string() : text.substr (start, end - start + 1);
}

void scan (const std::string& relative, const std::string& source, const Rule& rule, std::vector<std::string>& found)
{
    const auto code = qvtest::codeOnly (source);
    size_t lineStart = 0;
    for (int line = 1; lineStart <= code.size(); ++line)
    {
        auto end = code.find ('\n', lineStart);
        if (end == std::string::npos)
            end = code.size();
        if (std::regex_search (code.substr (lineStart, end - lineStart), rule.pattern))
            found.push_back (relative + ":" + std::to_string (line) + ": " + trimmed (source.substr (lineStart, end - lineStart)) + ": rule: " + rule.says);
        lineStart = end + 1;
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: qv_files_port <root>\n";
        return 2;
    }
    const fs::path root (argv[1]);

    std::vector<std::string> found;
    int files = 0, views = 0;
    // Every folder of the product, whatever it is named.
    qvtest::forEachSource (root, false, [&] (const std::string& relative, const std::string& source)
    {
        ++files;
        if (std::find (std::begin (shellFiles), std::end (shellFiles), relative) == std::end (shellFiles))
            scan (relative, source, chooser, found);
        if (std::regex_match (relative, viewSource))
        {
            ++views;
            scan (relative, source, diskInAView, found);
        }
    });

    for (const auto& f : found)
        std::cout << f << "\n";
    if (! found.empty())
        return 1;
    std::cout << "files port: " << files << " files, " << views << " of views, no chooser outside the shell, no view asking the disk\n";
    return 0;
}
