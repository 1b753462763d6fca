// The README and the pages of docs/ say what the tree holds. These tests hold
// every statement of theirs that the tree itself can answer: each path a page
// names is a file or folder of the tree (or a file name the code writes), each
// identifier is one the code declares, each test label is one a test carries,
// the layout table has a row for every library, the layer sentence names every
// library of engine/, and the counts the pages give are the tree's counts.
// What a page says in prose alone (why, how fast, what a user sees) is for its
// reader to judge.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const fs::path root { QV_SOURCE_ROOT };

std::string readFile (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

bool startsWith (const std::string& text, const std::string& start)
{
    return text.rfind (start, 0) == 0;
}

// A folder of the checkout that holds no source: build output, the
// repository's own files, the editors' folders.
bool isOutsideTheTree (const std::string& name)
{
    return startsWith (name, "build") || name == ".git" || name == ".cache" || name == ".vscode" || name == ".idea";
}

// The sources whose words count as the code's: product, tests, build and
// scripts, and the host plug-in texts.
bool isSource (const fs::path& file)
{
    static const std::set<std::string> extensions { ".cpp", ".h", ".cmake", ".sh", ".py", ".plg", ".qml", ".js", ".patch" };
    const auto name = file.filename().string();
    return extensions.count (file.extension().string()) > 0 || name == "CMakeLists.txt" || name == "Makefile"
           || name == "layers.txt" || name == "run";
}

struct Tree
{
    std::set<std::string> files; // relative paths
    std::set<std::string> folders; // relative paths, each ending in "/"
    std::set<std::string> words; // every identifier-like word of the sources
    std::string sourceText; // every source, one after another

    static const Tree& get()
    {
        static const Tree tree = walk();
        return tree;
    }

    bool holdsPath (const std::string& path) const
    {
        if (endsWith (path, "/"))
            return std::any_of (folders.begin(), folders.end(), [&] (const std::string& folder)
                                { return folder == path || endsWith (folder, "/" + path); });

        for (const auto& candidate : { path, path + ".h", path + ".cpp" })
        {
            const auto matches = [&] (const std::string& entry)
            {
                return entry == candidate || endsWith (entry, "/" + candidate);
            };

            if (std::any_of (files.begin(), files.end(), matches)
                || std::any_of (folders.begin(), folders.end(), [&] (const std::string& folder)
                                { return matches (folder.substr (0, folder.size() - 1)); }))
                return true;
        }

        return false;
    }

private:
    static Tree walk()
    {
        Tree tree;
        std::ostringstream text;
        const std::regex word { "[A-Za-z_][A-Za-z0-9_]*" };

        for (auto entry = fs::recursive_directory_iterator (root); entry != fs::recursive_directory_iterator(); ++entry)
        {
            const auto relative = fs::relative (entry->path(), root).generic_string();

            if (entry->is_directory())
            {
                if (isOutsideTheTree (entry->path().filename().string()))
                    entry.disable_recursion_pending();
                else
                    tree.folders.insert (relative + "/");
                continue;
            }

            tree.files.insert (relative);

            if (entry->is_regular_file() && isSource (entry->path()))
            {
                const auto source = readFile (entry->path());
                text << source << '\n';

                for (auto it = std::sregex_iterator (source.begin(), source.end(), word); it != std::sregex_iterator(); ++it)
                    tree.words.insert (it->str());
            }
        }

        tree.sourceText = text.str();
        return tree;
    }
};

struct Page
{
    std::string name; // as the tree names it: "README.md", "docs/tools.md"
    std::string text; // without its fenced code blocks
};

std::vector<Page> pages()
{
    std::vector<fs::path> files { root / "README.md" };

    for (const auto& entry : fs::directory_iterator (root / "docs"))
        if (entry.path().extension() == ".md")
            files.push_back (entry.path());

    std::sort (files.begin(), files.end());

    std::vector<Page> result;

    for (const auto& file : files)
    {
        std::istringstream lines (readFile (file));
        std::string line, text;
        bool fenced = false;

        while (std::getline (lines, line))
        {
            if (startsWith (line, "```"))
                fenced = ! fenced;
            else if (! fenced)
                text += line + '\n';
        }

        result.push_back ({ fs::relative (file, root).generic_string(), text });
    }

    return result;
}

// Every span of code a page writes (`...`), a line end inside one read as a blank.
std::vector<std::string> codeSpans (const std::string& text)
{
    std::vector<std::string> spans;
    const std::regex span { "`([^`]+)`" };

    for (auto it = std::sregex_iterator (text.begin(), text.end(), span); it != std::sregex_iterator(); ++it)
    {
        auto content = (*it)[1].str();
        std::replace (content.begin(), content.end(), '\n', ' ');
        spans.push_back (content);
    }

    return spans;
}

// Names the pages give of things outside the tree, which the code names
// nowhere because it does not use them: a command the kit does without, and
// the host's engraving rules the assistant's plug-in does not translate.
const std::set<std::string> outsideNames { "pgrep", "InstrumentNamesNewSections", "InstrumentNamesSubsequentSystems", "DoubleTremoloStyle" };

bool isIdentifier (const std::string& span)
{
    static const std::regex identifier { "[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*(\\(\\))?" };
    return std::regex_match (span, identifier) && ! endsWith (span, "_") && ! endsWith (span, "::");
}

// A span that names a file or folder: no blank, no placeholder (`<code>`,
// `{a,b}`, `*`, `$VAR`, `BUILD/...`), not a command's option, a place of the
// build output or of the user's machine, and either a path or a file name.
bool isPath (const std::string& span)
{
    static const std::regex placeholder { "[<>{}*$ |=,;'\"()\\[\\]]" };
    static const std::regex fileName { ".*\\.(cpp|h|md|sh|txt|json|jsonl|plg|qml|xml|py|cmake|patch|mid|pdf|md5)$" };

    if (span.empty() || std::regex_search (span, placeholder))
        return false;

    for (const auto* start : { "http", "-", "build", "BUILD", "DIR", "/", "~", "." })
        if (startsWith (span, start))
            return false;

    return span.find ('/') != std::string::npos || std::regex_match (span, fileName);
}

std::vector<std::string> split (const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in (text);

    while (std::getline (in, part, separator))
        parts.push_back (part);

    return parts;
}

bool isNumber (const std::string& text)
{
    return ! text.empty() && std::all_of (text.begin(), text.end(), [] (char c)
                                          { return c >= '0' && c <= '9'; });
}

// Why a path a page names is not the tree's, or "" when it is: a file or
// folder of the tree (its path or its end, a class named by its path without
// the extension), a file the code writes (its name in a source), or a
// benchmark's case (its name, then its numeric arguments).
std::string pathFault (const std::string& span)
{
    const auto& tree = Tree::get();
    const auto path = span.substr (0, span.find (':')); // "file.cpp:12" names a line

    if (tree.holdsPath (path))
        return {};

    const auto parts = split (path, '/');

    if (parts.size() > 1 && std::all_of (parts.begin() + 1, parts.end(), isNumber) && tree.words.count (parts.front()) > 0)
        return {};

    for (auto at = tree.sourceText.find (path + "\""); at != std::string::npos; at = tree.sourceText.find (path + "\"", at + 1))
        if (at > 0 && (tree.sourceText[at - 1] == '"' || tree.sourceText[at - 1] == '/'))
            return {};

    return "no file or folder " + path;
}

std::set<std::string> testLabels()
{
    std::set<std::string> labels;
    const std::regex labelsArgument { "LABELS\\s+([^)\\n]*)" };
    const std::regex label { "[a-z][a-z0-9-]*" };

    for (const auto& file : Tree::get().files)
    {
        if (! endsWith (file, "CMakeLists.txt") && ! endsWith (file, ".cmake"))
            continue;

        const auto text = readFile (root / file);

        for (auto it = std::sregex_iterator (text.begin(), text.end(), labelsArgument); it != std::sregex_iterator(); ++it)
        {
            const auto argument = (*it)[1].str();

            for (auto name = std::sregex_iterator (argument.begin(), argument.end(), label); name != std::sregex_iterator(); ++name)
                labels.insert (name->str());
        }
    }

    return labels;
}

struct Fault
{
    std::string page, span, why;
};

std::string describe (const std::vector<Fault>& faults)
{
    std::string text;

    for (const auto& fault : faults)
        text += fault.page + ": `" + fault.span + "`: " + fault.why + "\n";

    return text;
}

// The libraries a CMakeLists.txt of the product declares, by folder.
std::map<std::string, std::string> productLibraries()
{
    std::map<std::string, std::string> libraries; // folder ("engine/text/") -> library
    const std::regex declaration { "qv_add_library\\s*\\(\\s*([A-Za-z0-9_]+)" };

    for (const auto& file : Tree::get().files)
    {
        if (! endsWith (file, "CMakeLists.txt") || startsWith (file, "tests/") || startsWith (file, "tools/"))
            continue;

        const auto text = readFile (root / file);
        std::smatch match;

        if (std::regex_search (text, match, declaration))
            libraries[file.substr (0, file.size() - std::string ("CMakeLists.txt").size())] = match[1].str();
    }

    return libraries;
}

const Page& page (const std::vector<Page>& all, const std::string& name)
{
    const auto found = std::find_if (all.begin(), all.end(), [&] (const Page& p)
                                     { return p.name == name; });
    EXPECT_NE (found, all.end()) << name;
    return *found;
}

int numberFromWords (const std::string& text)
{
    if (isNumber (text))
        return std::stoi (text);

    static const std::map<std::string, int> units {
        { "one", 1 }, { "two", 2 }, { "three", 3 }, { "four", 4 }, { "five", 5 }, { "six", 6 }, { "seven", 7 }, { "eight", 8 }, { "nine", 9 }, { "ten", 10 }, { "eleven", 11 }, { "twelve", 12 }, { "thirteen", 13 }, { "fourteen", 14 }, { "fifteen", 15 }, { "sixteen", 16 }, { "seventeen", 17 }, { "eighteen", 18 }, { "nineteen", 19 }, { "twenty", 20 }, { "thirty", 30 }, { "forty", 40 }, { "fifty", 50 }
    };

    int value = 0;

    for (const auto& part : split (text, '-'))
    {
        const auto found = units.find (part);

        if (found == units.end())
            return -1;

        value += found->second;
    }

    return value;
}

std::size_t countFiles (const std::string& folder, const std::function<bool (const fs::path&)>& counted)
{
    std::size_t count = 0;

    for (const auto& entry : fs::directory_iterator (root / folder))
        if (counted (entry.path()))
            ++count;

    return count;
}

// The rows of a table a CMakeLists.txt sets, one quoted row a line.
std::size_t rowsOf (const std::string& file, const std::string& tableStart)
{
    const auto text = readFile (root / file);
    const auto start = text.find (tableStart);

    if (start == std::string::npos)
        return 0;

    std::istringstream lines (text.substr (start, text.find (')', start) - start));
    std::string line;
    std::size_t rows = 0;

    while (std::getline (lines, line))
        if (startsWith (line, "    \""))
            ++rows;

    return rows;
}
} // namespace

TEST (Docs, everyPathAPageNamesIsInTheTree)
{
    std::vector<Fault> faults;

    for (const auto& p : pages())
        for (const auto& span : codeSpans (p.text))
            if (isPath (span))
                if (const auto why = pathFault (span); ! why.empty())
                    faults.push_back ({ p.name, span, why });

    EXPECT_TRUE (faults.empty()) << describe (faults);
}

TEST (Docs, everyIdentifierAPageNamesIsTheCodes)
{
    const auto& words = Tree::get().words;
    std::vector<Fault> faults;

    for (const auto& p : pages())
        for (const auto& span : codeSpans (p.text))
        {
            if (! isIdentifier (span) || outsideNames.count (span) > 0)
                continue;

            auto name = span.substr (0, span.find ('('));

            for (std::size_t from = 0, next; from < name.size(); from = next + 2)
            {
                next = std::min (name.find ("::", from), name.size());
                auto part = name.substr (from, next - from);

                if (! part.empty() && part.front() == '~')
                    part.erase (0, 1);

                if (words.count (part) == 0)
                    faults.push_back ({ p.name, span, "the code has no " + part });
            }
        }

    EXPECT_TRUE (faults.empty()) << describe (faults);
}

TEST (Docs, everyLabelAPageNamesIsATestsLabel)
{
    const auto labels = testLabels();
    const std::regex named { "labels? ((`[a-z][a-z0-9-]*`(, | and | or |,? )?)+)" };
    const std::regex quoted { "`([^`]+)`" };
    std::vector<Fault> faults;

    for (const auto& p : pages())
        for (auto it = std::sregex_iterator (p.text.begin(), p.text.end(), named); it != std::sregex_iterator(); ++it)
        {
            const auto list = (*it)[1].str();

            for (auto name = std::sregex_iterator (list.begin(), list.end(), quoted); name != std::sregex_iterator(); ++name)
                if (labels.count ((*name)[1].str()) == 0)
                    faults.push_back ({ p.name, (*name)[1].str(), "no test carries this label" });
        }

    EXPECT_TRUE (faults.empty()) << describe (faults);
}

TEST (Docs, theLayoutTableHasARowForEveryLibraryAndEveryTool)
{
    const auto all = pages();
    const auto& readme = page (all, "README.md");

    std::map<std::string, std::string> rows; // folder -> library, as the table gives them
    const std::regex row { "\\n\\| `([^`]+)` \\| (`([^`]*)`)?[^|]*\\|" };

    for (auto it = std::sregex_iterator (readme.text.begin(), readme.text.end(), row); it != std::sregex_iterator(); ++it)
        rows[(*it)[1].str()] = (*it)[3].str();

    for (const auto& [folder, library] : productLibraries())
    {
        ASSERT_EQ (rows.count (folder), 1u) << "the layout table has no row for " << folder;
        EXPECT_EQ (rows[folder], library) << folder;
    }

    for (const auto& [folder, library] : rows)
    {
        if (folder.find ('<') == std::string::npos)
        {
            EXPECT_TRUE (Tree::get().folders.count (folder) > 0) << "the layout table's " << folder << " is not a folder";
        }
    }

    const auto toolsRow = readme.text.find ("| `tools/<code>/` |");
    ASSERT_NE (toolsRow, std::string::npos);
    const auto toolsText = readme.text.substr (toolsRow, readme.text.find ('\n', toolsRow) - toolsRow);

    for (const auto& entry : fs::directory_iterator (root / "tools"))
    {
        if (entry.is_directory() && fs::exists (entry.path() / "CMakeLists.txt"))
        {
            EXPECT_NE (toolsText.find ("`" + entry.path().filename().string() + "`"), std::string::npos)
                << "the tools row leaves out tools/" << entry.path().filename().string();
        }
    }
}

TEST (Docs, theLayerSentenceNamesEveryLibraryOfTheEngine)
{
    const auto all = pages();
    const auto& readme = page (all, "README.md");
    const auto start = readme.text.find ("The layers, lowest first");
    ASSERT_NE (start, std::string::npos);
    const auto sentence = readme.text.substr (start, readme.text.find ("\n\n", start) - start);

    for (const auto& [folder, library] : productLibraries())
    {
        if (startsWith (folder, "engine/") || folder == "ui/" || folder == "platform/" || folder == "music/" || folder == "lang/" || folder == "app/")
        {
            EXPECT_NE (sentence.find ("`" + folder.substr (0, folder.size() - 1) + "`"), std::string::npos)
                << "the layer sentence leaves out " << folder;
        }
    }
}

TEST (Docs, theCountsThePagesGiveAreTheTrees)
{
    struct Claim
    {
        const char* page;
        const char* phrase; // the count, then what it counts
        std::function<std::size_t()> count;
    };

    const auto isScore = [] (const fs::path& file)
    { return file.extension() == ".musicxml" || file.extension() == ".xml" || file.extension() == ".mxl"; };
    const auto scores = [isScore]
    { return countFiles ("tests/hosts/musicxml/scores", isScore); };

    const Claim claims[] = {
        { "README.md", "([a-z-]+) MusicXML files", scores },
        { "docs/testing.md", "([a-z-]+) MusicXML files", scores },
        { "docs/commands.md", "the ([0-9]+) libFuzzer targets", []
          { return rowsOf ("tests/fuzz/CMakeLists.txt", "set(QV_FUZZ_TARGETS"); } },
    };

    const auto all = pages();

    for (const auto& claim : claims)
    {
        const auto& text = page (all, claim.page).text;
        std::smatch match;
        ASSERT_TRUE (std::regex_search (text, match, std::regex (claim.phrase))) << claim.page << ": " << claim.phrase;
        EXPECT_EQ (numberFromWords (match[1].str()), static_cast<int> (claim.count())) << claim.page << ": " << match[0].str();
    }
}
