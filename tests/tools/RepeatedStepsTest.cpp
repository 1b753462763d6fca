// No step of six lines or more is written twice among the tools' product
// classes, checked on their sources: a step two tools share is written once,
// in the shell or a helper both call. (That no tool calls the shell's file
// and window helpers is the compiler's to say: tests/tools/contract.)

#include "tests/support/SourceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string sourceOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

//==============================================================================
// Repeated steps: windows of six code lines (comments, strings, blank and
// brace-only lines, access labels and includes left out) whose shapes, with
// every name but a few keywords made one, are equal, and whose words agree in
// three places of four or more, in two different files.
constexpr size_t stepLines = 6;
constexpr double sameWords = 0.75;

struct CodeLine
{
    int number;
    std::string text;
};

std::vector<CodeLine> codeLinesOf (const std::string& source)
{
    static const std::set<std::string> skipped { "{", "}", "};", "public:", "private:", "protected:" };
    std::vector<CodeLine> lines;
    std::istringstream in (qvtest::codeOnly (source));
    std::string raw;
    for (int number = 1; std::getline (in, raw); ++number)
    {
        std::string text;
        for (const char c : raw)
            if (! std::isspace ((unsigned char) c) || (! text.empty() && text.back() != ' '))
                text += std::isspace ((unsigned char) c) ? ' ' : c;
        while (! text.empty() && text.back() == ' ')
            text.pop_back();
        if (! text.empty() && skipped.count (text) == 0 && text.rfind ("#include", 0) != 0)
            lines.push_back ({ number, text });
    }
    return lines;
}

bool isWordChar (char c) { return std::isalnum ((unsigned char) c) || c == '_'; }

// The line with every name but the keywords written "I"; numbers stay.
std::string shapeOf (const std::string& line)
{
    static const std::set<std::string> keywords { "if", "else", "return", "const", "auto", "void", "bool", "int", "for", "while", "this",
                                                  "nullptr", "true", "false", "juce", "String", "File", "var", "override", "static" };
    std::string shape;
    for (size_t i = 0; i < line.size();)
    {
        if (! isWordChar (line[i]))
        {
            shape += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && isWordChar (line[end]))
            ++end;
        const auto word = line.substr (i, end - i);
        shape += std::isdigit ((unsigned char) word[0]) || keywords.count (word) != 0 ? word : "I";
        i = end;
    }
    return shape;
}

std::vector<std::string> wordsOf (const std::vector<CodeLine>& lines, size_t from)
{
    std::vector<std::string> words;
    for (size_t k = from; k < from + stepLines; ++k)
    {
        const auto& text = lines[k].text;
        for (size_t i = 0; i < text.size();)
        {
            if (! isWordChar (text[i]))
            {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < text.size() && isWordChar (text[end]))
                ++end;
            words.push_back (text.substr (i, end - i));
            i = end;
        }
    }
    return words;
}

struct Step
{
    std::string fileA, fileB;
    int lineA, lineB;
};

/** The steps repeated between two of the sources (relative name, text). */
std::vector<Step> repeatedSteps (const std::vector<std::pair<std::string, std::string>>& sources)
{
    std::vector<std::vector<CodeLine>> lines;
    std::map<std::string, std::vector<std::pair<size_t, size_t>>> windows; // shapes -> (source, first line)
    for (size_t s = 0; s < sources.size(); ++s)
    {
        lines.push_back (codeLinesOf (sources[s].second));
        const auto& rows = lines.back();
        for (size_t k = 0; k + stepLines <= rows.size(); ++k)
        {
            std::string shapes;
            for (size_t j = k; j < k + stepLines; ++j)
                shapes += shapeOf (rows[j].text) + "\n";
            windows[shapes].emplace_back (s, k);
        }
    }

    std::vector<Step> steps;
    for (const auto& [shapes, places] : windows)
        for (size_t a = 0; a < places.size(); ++a)
            for (size_t b = a + 1; b < places.size(); ++b)
            {
                const auto [sa, ka] = places[a];
                const auto [sb, kb] = places[b];
                if (sa == sb)
                    continue;
                const auto wa = wordsOf (lines[sa], ka), wb = wordsOf (lines[sb], kb);
                size_t same = 0;
                for (size_t i = 0; i < std::min (wa.size(), wb.size()); ++i)
                    same += wa[i] == wb[i] ? 1 : 0;
                if ((double) same >= sameWords * (double) std::max<size_t> (wa.size(), 1))
                    steps.push_back ({ sources[sa].first, sources[sb].first, lines[sa][ka].number, lines[sb][kb].number });
            }
    return steps;
}

// The product classes: the sources directly in each tool's folder.
std::vector<std::pair<std::string, std::string>> productClassSources()
{
    std::vector<std::pair<std::string, std::string>> sources;
    const fs::path root (QV_SOURCE_DIR);
    for (const auto& tool : fs::directory_iterator (root / "tools"))
        if (tool.is_directory())
            for (const auto& entry : fs::directory_iterator (tool.path()))
                if (entry.is_regular_file() && entry.path().extension() == ".cpp")
                    sources.emplace_back (fs::relative (entry.path(), root).generic_string(), sourceOf (entry.path()));
    std::sort (sources.begin(), sources.end());
    return sources;
}

std::string describe (const std::vector<Step>& steps)
{
    std::string text;
    for (const auto& s : steps)
        text += s.fileA + ":" + std::to_string (s.lineA) + " ~ " + s.fileB + ":" + std::to_string (s.lineB) + "\n";
    return text;
}
} // namespace

//==============================================================================
TEST (RepeatedSteps, NoStepIsRepeatedAmongTheProductClasses)
{
    const auto offending = repeatedSteps (productClassSources());
    EXPECT_TRUE (offending.empty()) << "write the step once and call it from both:\n" << describe (offending);
}

// A scan that sees nothing passes whatever the tools do: it is shown what it
// must find and what it must leave.
TEST (RepeatedSteps, TheScanTellsACopyFromItsLookAlikes)
{
    const std::string step = "void A::open (const Summons& summons)\n{\n    follow();\n    take (summons);\n    show();\n}\n"
                             "void A::take (const Summons& summons)\n{\n    stop();\n    seed (summons);\n}\n";
    const std::string renamed = "void B::open (const Summons& summons)\n{\n    follow();\n    take (summons);\n    show();\n}\n"
                                "void B::take (const Summons& summons)\n{\n    stop();\n    seed (summons);\n}\n";
    const std::string other = "void C::open (const Summons& s)\n{\n    if (s.firstOpen)\n        read();\n    show (s);\n    raise();\n    log (s);\n    done();\n}\n";
    EXPECT_FALSE (repeatedSteps ({ { "tools/a/A.cpp", step }, { "tools/b/B.cpp", renamed } }).empty());
    EXPECT_TRUE (repeatedSteps ({ { "tools/a/A.cpp", step }, { "tools/c/C.cpp", other } }).empty());
    EXPECT_TRUE (repeatedSteps ({ { "tools/a/A.cpp", step + "\n" + step } }).empty()); // within one file
    EXPECT_TRUE (repeatedSteps ({ { "tools/a/A.cpp", step }, { "tools/b/B.cpp", "// A copy in a comment is no step.\n" } }).empty());
}
