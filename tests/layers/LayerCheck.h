#pragma once

#include <compare>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace layers
{
/** One broken rule: an include that its library's row does not list, a
    source or include that no library owns, a listed library never included,
    or a fault of the table. */
struct Violation
{
    std::string file; // relative to the root; the table itself for its own faults
    int line = 0; // 1-based; 0 when the whole file is at fault
    std::string include; // the include as written ("a/b.h" or <a/b.h>); empty when none
    std::string rule; // what is broken

    auto operator<=> (const Violation&) const = default;
};

/** One line for a report: file[:line]: [#include x: ]rule */
std::string toString (const Violation& violation);

/** What checkLayers found. */
struct LayerReport
{
    std::vector<Violation> violations; // sorted
    std::size_t libraries = 0; // rows of the table
    std::size_t files = 0; // product sources read
};

/** Checks every #include of the product code under `root` against the table
    of layers. Product code is every .h, .hpp, .cpp, .mm and .in file below
    the top folders that places of the table name; tests/, cmake/, build
    folders and hidden folders never are. Each file is checked against its
    own library's row, which must list every library the file includes; a
    library the row lists but none of its sources includes is reported on
    the row's line. A faulty table is reported alone, without reading the
    tree. */
LayerReport checkLayers (const std::filesystem::path& root, const std::filesystem::path& table);
} // namespace layers
