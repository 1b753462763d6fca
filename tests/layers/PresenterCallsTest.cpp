// The presenter is called only from the tools and the composition root (app/);
// the kit below them tells and asks the user through callbacks the
// application makes from it. In engine/, the only code that names it is
// KitServices, which carries it to the tools.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;

bool isIdentifierChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The lines on which `name` stands as a whole identifier outside comments
// and string and character literals.
std::vector<int> linesNaming (std::string_view text, std::string_view name)
{
    std::vector<int> found;
    int line = 1;
    std::size_t pos = 0;
    auto skipQuoted = [&] (char quote)
    {
        for (++pos; pos < text.size() && text[pos] != quote && text[pos] != '\n'; ++pos)
            if (text[pos] == '\\')
                ++pos;
        if (pos < text.size() && text[pos] == quote)
            ++pos;
    };

    while (pos < text.size())
    {
        const char c = text[pos];
        if (c == '\n')
        {
            ++line;
            ++pos;
        }
        else if (text.substr (pos, 2) == "//")
        {
            const auto end = text.find ('\n', pos);
            pos = end == std::string_view::npos ? text.size() : end;
        }
        else if (text.substr (pos, 2) == "/*")
        {
            const auto end = text.find ("*/", pos + 2);
            const auto stop = end == std::string_view::npos ? text.size() : end + 2;
            for (; pos < stop; ++pos)
                line += text[pos] == '\n' ? 1 : 0;
        }
        else if (c == '"' || c == '\'')
            skipQuoted (c);
        else if (isIdentifierChar (c))
        {
            const auto start = pos;
            while (pos < text.size() && isIdentifierChar (text[pos]))
                ++pos;
            if (text.substr (start, pos - start) == name)
                found.push_back (line);
        }
        else
            ++pos;
    }
    return found;
}

// "file:line: name" for every place below `root` that names the presenter,
// but for the files allowed to.
std::vector<std::string> presenterNamedIn (const fs::path& root, const std::set<std::string>& allowed)
{
    std::vector<std::string> places;
    for (const auto& entry : fs::recursive_directory_iterator (root))
    {
        const auto extension = entry.path().extension();
        if (! entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const auto relative = fs::relative (entry.path(), root.parent_path()).generic_string();
        if (allowed.contains (relative))
            continue;

        std::ifstream in (entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const auto* name : { "IPresenter", "presenter" })
            for (const int line : linesNaming (text.str(), name))
                places.push_back (relative + ":" + std::to_string (line) + ": " + name);
    }
    return places;
}
} // namespace

TEST (PresenterCalls, AreFoundInCodeButNotInCommentsOrLiterals)
{
    struct Case
    {
        const char* source;
        std::vector<int> lines;
    };
    const Case cases[] = {
        { "services.presenter->alert (message);", { 1 } },
        { "void f();\nstd::shared_ptr<platform::IPresenter> presenter;", { 2 } },
        { "// the presenter shows it\n/* presenter\n presenter */ int presenterCount = 0;", {} },
        { "tell (\"the presenter \\\" presenter\"); char c = '\\'';\npresenter.ask (q);", { 2 } },
        { "getServices().presenter", { 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        EXPECT_EQ (linesNaming (c.source, "presenter"), c.lines);
    }
}

TEST (PresenterCalls, NoEngineCodeButKitServicesNamesThePresenter)
{
    const auto engine = fs::path (QV_SOURCE_ROOT) / "engine";
    ASSERT_TRUE (fs::is_directory (engine));
    EXPECT_EQ (presenterNamedIn (engine, { "engine/product/KitServices.h" }), std::vector<std::string>());
}
