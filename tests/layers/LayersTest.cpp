#include "tests/layers/IncludeScanner.h"
#include "tests/layers/LayerCheck.h"
#include "tests/layers/LayerTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const std::filesystem::path fixtures { QV_LAYERS_FIXTURES };

std::vector<std::string> linesOf (const layers::LayerReport& report)
{
    std::vector<std::string> lines;

    for (const auto& violation : report.violations)
        lines.push_back (layers::toString (violation));

    return lines;
}

std::vector<std::string> check (const std::string& tree)
{
    return linesOf (layers::checkLayers (fixtures / tree, fixtures / tree / "layers.txt"));
}
} // namespace

TEST (IncludeScanner, readsDirectivesButNothingInCommentsOrLiterals)
{
    struct Case
    {
        const char* what;
        std::string source;
        std::vector<std::string> expected; // line, then the include as written
    };

    const Case cases[] = {
        { "both forms, blanks around the hash", "#include \"a/b.h\"\n  #  include\t<juce_core/juce_core.h>\n", { "1 \"a/b.h\"", "2 <juce_core/juce_core.h>" } },
        { "line comments", "// #include \"no.h\"\n#include \"yes.h\" // #include \"no.h\"\n", { "2 \"yes.h\"" } },
        { "block comment over lines", "/* one\n#include \"no.h\"\n*/\n#include \"yes.h\"\n", { "4 \"yes.h\"" } },
        { "a comment before the hash is a blank", "/* why */ #include \"yes.h\"\n", { "1 \"yes.h\"" } },
        { "string literal", "auto s = \"#include \\\"no.h\\\"\";\n#include \"yes.h\"\n", { "2 \"yes.h\"" } },
        { "raw string with a delimiter", "auto s = R\"x(\n#include \"no.h\"\n)\"\n)x\";\n#include \"yes.h\"\n", { "5 \"yes.h\"" } },
        { "digit separators and a quote character", "int n = 1'000; char q = '\"';\n#include \"yes.h\"\n", { "2 \"yes.h\"" } },
        { "both branches of #if count", "#if 0\n#include \"a.h\"\n#else\n#include \"b.h\"\n#endif\n", { "2 \"a.h\"", "4 \"b.h\"" } },
        { "CRLF line ends", "#include \"a.h\"\r\n#include <b/c.h>\r\n", { "1 \"a.h\"", "2 <b/c.h>" } },
        { "spliced line keeps the count", "#define X \\\n  1\n#include \"a.h\"\n", { "3 \"a.h\"" } },
        { "not a directive", "x; #include \"no.h\"\n#define H \"no.h\"\n#include H\n#include \"open.h\n#pragma once\n", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<std::string> found;

        for (const auto& include : layers::scanIncludes (c.source))
            found.push_back (std::to_string (include.line) + " " + include.text());

        EXPECT_EQ (found, c.expected);
    }
}

TEST (LayerTable, theLongestPlaceOwnsAPathFolderByFolder)
{
    const auto table = layers::LayerTable::parse ("engine engine\n"
                                                  "comm   engine/comm\n"
                                                  "main   app/Main.cpp\n");
    ASSERT_TRUE (table.getErrors().empty());

    const std::pair<const char*, const char*> cases[] = {
        { "engine/Kit.cpp", "engine" },
        { "engine/comm/web-socket/Socket.cpp", "comm" },
        { "engine/commx/Probe.cpp", "engine" }, // a longer name is no sub-folder
        { "app/Main.cpp", "main" },
        { "app/Main.cpp.in", nullptr }, // a file place owns only itself
        { "app/Other.cpp", nullptr },
        { "enginex/Kit.cpp", nullptr },
    };

    for (const auto& [path, owner] : cases)
    {
        SCOPED_TRACE (path);
        const auto row = table.ownerOf (path);
        EXPECT_EQ (row.has_value(), owner != nullptr);

        if (row && owner)
        {
            EXPECT_EQ (table.getRows()[*row].name, owner);
        }
    }
}

// Direct uses, JUCE modules reached through the modules they build on,
// a trailing slash on a place, a folder that only looks like a sub-folder,
// literals and comments holding includes, and files that are never product
// code (tests/, hidden folders, other extensions).
TEST (LayerCheck, aCleanTreePasses)
{
    const auto report = layers::checkLayers (fixtures / "clean", fixtures / "clean" / "layers.txt");
    EXPECT_EQ (linesOf (report), std::vector<std::string> {});
    EXPECT_EQ (report.libraries, 14u);
    EXPECT_EQ (report.files, 11u);
}

TEST (LayerCheck, eachPlantedFaultIsNamedWithItsFileIncludeAndRule)
{
    const std::vector<std::string> expected {
        "app/Other.cpp: belongs to no library of the table", // the place app/Main.cpp is that file alone
        "engine/Kit.h:4: #include <juce_gui_basics/juce_gui_basics.h>: rule: lib_engine may not use juce_gui_basics", // lib_ui's module is not lib_engine's
        "engine/Kit.h:7: #include \"engine/comm/Link.h\": rule: lib_engine may not use lib_engine_comm", // inside #if
        "engine/comm/Link.cpp:1: #include \"Link.h\": is no file of the tree", // quoted paths start at the root
        "engine/comm/Link.cpp:3: #include \"tests/support/Helper.h\": belongs to no library of the table",
        "engine/commx/Probe.cpp:3: #include <boost/asio.hpp>: rule: lib_engine may not use boost", // commx is not comm
        "layers.txt:8: lib_model lists lib_music, which none of its sources includes", // Score.h includes no music
        "music/Pitch.h:3: #include \"ui/Widget.h\": rule: lib_music may not use lib_ui", // the back edge
        "tools/t/Stray.cpp: belongs to no library of the table",
        "tools/t/model/Score.h:4: #include <juce_gui_basics/juce_gui_basics.h>: rule: lib_model may not use juce_gui_basics",
        "tools/t/model/Score.h:5: #include <juce_audio_basics/juce_audio_basics.h>: juce_audio_basics is no row of the table",
    };

    EXPECT_EQ (check ("faults"), expected);
}

// Each library is held to its own row: an include that only a row below it
// lists fails until its own row lists it, and a listed library that none of
// its sources includes is reported on the row's line.
TEST (LayerCheck, eachLibraryIsHeldToItsOwnRow)
{
    struct Case
    {
        const char* table;
        std::vector<std::string> expected;
    };

    const Case cases[] = {
        { "layers.txt", { "tool/Tool.cpp:4: #include \"music/Pitch.h\": rule: lib_tool may not use lib_music" } },
        { "layers-listed.txt", {} },
        { "layers-stale.txt", { "layers-stale.txt:7: lib_view lists lib_music, which none of its sources includes" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        EXPECT_EQ (linesOf (layers::checkLayers (fixtures / "own-row", fixtures / "own-row" / c.table)), c.expected);
    }
}

TEST (LayerCheck, faultsOfTheTableNameTheirLineAndStopTheCheck)
{
    const std::vector<std::string> expected {
        "layers.txt:4: a is named twice (first on line 3)",
        "layers.txt:5: lonely has no place (a row is: name place uses...)",
        "layers.txt:6: b uses nowhere, which is no row of the table",
        "layers.txt:7: place lib/ already belongs to a (line 3)",
        "layers.txt:9: cycle: d -> e -> d",
        "layers.txt:10: place gone is no folder or file of the tree",
        "layers.txt:11: place ../outside is not inside the tree",
    };

    EXPECT_EQ (check ("table-errors"), expected);
    EXPECT_EQ (linesOf (layers::checkLayers (fixtures, fixtures / "missing.txt")),
               std::vector<std::string> { "missing.txt: the table of layers cannot be read" });
}
