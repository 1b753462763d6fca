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

    A row may use itself and the rows it names, nothing that only those rows
    may use: each library lists every library its own sources include. JUCE
    modules and boost (rows without a place) pass on what they build on, so a
    library may use the modules its row names and the modules below them. A
    faulty row is reported and left out, so that the rest still reads. */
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
    std::vector<std::vector<bool>> reaches; // [from][to]: the row itself, its uses, the modules below its modules
};
} // namespace layers
