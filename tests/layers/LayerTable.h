#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace layers
{
/** One row of the table of layers: a library, a program, a JUCE module or
    boost, the folder or file its sources live in, and the rows it may use. */
struct LayerRow
{
    std::string name;
    std::string place; // relative to the repository root; empty for "-"
    std::vector<std::string> uses;
    int line = 0; // 1-based line of the table
};

/** A fault of the table itself. */
struct TableError
{
    int line = 0; // 1-based line of the table
    std::string message;
};

/** The allowed edges between the libraries of the tree, read from text.

    table := { line }
    line  := [ row ] [ "#" comment ]
    row   := name place { use }          (fields separated by blanks or tabs)
    place := "-" | path relative to the repository root

    A row may use itself, the rows it names and, transitively, the libraries
    those may use. JUCE modules and boost (rows without a place) are not
    passed on from library to library: a library may use those its own row
    names and what they build on. A faulty row is reported and left out, so
    that the rest still reads. */
class LayerTable
{
public:
    static LayerTable parse (std::string_view text);

    const std::vector<LayerRow>& getRows() const { return rows; }
    const std::vector<TableError>& getErrors() const { return errors; }

    /** The index of the row with this name. */
    std::optional<std::size_t> findRow (const std::string& name) const;

    /** The row owning a path relative to the root: the one whose place is the
        longest prefix of the path, compared folder by folder. */
    std::optional<std::size_t> ownerOf (std::string_view relativePath) const;

    /** Whether sources of row `from` may include headers of row `to`. */
    bool mayUse (std::size_t from, std::size_t to) const;

private:
    void addRow (LayerRow row);
    void resolveUses();

    std::vector<LayerRow> rows;
    std::vector<TableError> errors;
    std::unordered_map<std::string, std::size_t> byName;
    std::unordered_map<std::string, std::size_t> byPlace;
    std::vector<std::vector<bool>> reaches; // [from][to], the transitive closure of the uses
};
} // namespace layers
