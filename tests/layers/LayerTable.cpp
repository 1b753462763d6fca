/*
 * Turns the text of the layer table into rows and answers which row owns a path and which row may
 * use which. Parsing adds the rows one by one, indexing them by name and by place, and only then
 * resolves the names they use into a matrix of permitted pairs. Rows are known everywhere by their
 * index, so the two maps, the matrix and the row list must stay in step. Faults are collected as
 * errors with their line while parsing goes on.
 */
#include "tests/layers/LayerTable.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace layers
{
namespace
{
    std::vector<std::string> splitFields (std::string_view line)
    {
        std::vector<std::string> fields;
        std::size_t i = 0;

        while (i < line.size())
        {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;

            const auto start = i;

            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;

            // Trailing blanks leave an empty stretch at the end of the line, which must not become
            // a field.
            if (i > start)
                fields.emplace_back (line.substr (start, i - start));
        }

        return fields;
    }

    // Places are compared as text, so "engine/comm/", "./engine/comm" and
    // "engine//comm" must all become "engine/comm".
    std::optional<std::string> normalisePlace (const std::string& place)
    {
        const auto normal = std::filesystem::path (place).lexically_normal().generic_string();
        std::string_view text (normal);

        // Normalising keeps a trailing slash, so it is cut here. A lone "/" is kept for the test
        // below to refuse.
        while (text.size() > 1 && text.back() == '/')
            text.remove_suffix (1);

        // Runs after normalising, so detours are seen through: "a/../../b" has become "../b" and
        // is refused, and "a/.." has become "." and is refused as the root itself.
        if (text.empty() || text == "." || text.front() == '/' || text == ".." || text.starts_with ("../"))
            return std::nullopt;

        return std::string (text);
    }
} // namespace

LayerTable LayerTable::parse (std::string_view text)
{
    LayerTable table;
    int lineNumber = 0;

    while (! text.empty())
    {
        ++lineNumber;
        const auto end = text.find ('\n');
        auto line = text.substr (0, end);
        // The view shrinks past each line and its newline; a last line without a newline empties
        // it and ends the loop.
        text.remove_prefix (end == std::string_view::npos ? text.size() : end + 1);

        if (const auto hash = line.find ('#'); hash != std::string_view::npos)
            line = line.substr (0, hash);

        // Lets a table with CRLF line ends read the same; otherwise the last field would carry the
        // '\r' and match no name.
        if (! line.empty() && line.back() == '\r')
            line.remove_suffix (1);

        auto fields = splitFields (line);

        if (fields.empty())
            continue;

        if (fields.size() < 2)
        {
            table.errors.push_back ({ lineNumber, fields[0] + " has no place (a row is: name place uses...)" });
            continue;
        }

        LayerRow row { fields[0], fields[1] == "-" ? std::string() : fields[1], {}, lineNumber };
        row.uses.assign (fields.begin() + 2, fields.end());
        table.addRow (std::move (row));
    }

    // Waits until every row is in, so a row may name one that stands further down.
    table.resolveUses();
    return table;
}

// Makes all its checks before touching the maps, so a refused row leaves no trace in them. Rows
// that use a refused name are then reported by resolveUses as well, unless an earlier row holds
// that name.
void LayerTable::addRow (LayerRow row)
{
    if (const auto first = byName.find (row.name); first != byName.end())
    {
        errors.push_back ({ row.line, row.name + " is named twice (first on line " + std::to_string (rows[first->second].line) + ")" });
        return;
    }

    if (! row.place.empty())
    {
        const auto place = normalisePlace (row.place);

        if (! place)
        {
            errors.push_back ({ row.line, "place " + row.place + " is not inside the tree" });
            return;
        }

        if (const auto owner = byPlace.find (*place); owner != byPlace.end())
        {
            const auto& other = rows[owner->second];
            errors.push_back ({ row.line, "place " + row.place + " already belongs to " + other.name + " (line " + std::to_string (other.line) + ")" });
            return;
        }

        // The normalised spelling is kept, since ownerOf compares places as plain text.
        row.place = *place;
        byPlace.emplace (row.place, rows.size());
    }

    // The size before the push is the index the row is about to get, so both map entries must be
    // made before rows grows.
    byName.emplace (row.name, rows.size());
    rows.push_back (std::move (row));
}

void LayerTable::resolveUses()
{
    const auto count = rows.size();
    std::vector<std::vector<std::size_t>> uses (count);

    for (std::size_t i = 0; i < count; ++i)
    {
        for (const auto& name : rows[i].uses)
        {
            // An unknown name is reported and adds no edge, so the walks below meet valid indexes
            // only.
            if (const auto used = findRow (name))
                uses[i].push_back (*used);
            else
                errors.push_back ({ rows[i].line, rows[i].name + " uses " + name + ", which is no row of the table" });
        }
    }

    // One walk finds the cycles; a layer that reaches back to itself has no
    // direction, which is the very thing the table is there to keep.
    enum class Mark
    {
        // Open means the row is on the current path, done that everything below it has been
        // walked. Only an edge to an open row closes a cycle; one to a done row is just a second
        // way to the same library.
        unseen,
        open,
        done
    };
    std::vector<Mark> marks (count, Mark::unseen);
    std::vector<std::size_t> path;

    // A std::function because the lambda has to call itself by name.
    std::function<void (std::size_t)> visit = [&] (std::size_t row)
    {
        marks[row] = Mark::open;
        path.push_back (row);

        for (const auto used : uses[row])
        {
            if (marks[used] == Mark::open)
            {
                std::string cycle;

                // Starts at the repeated row, leaving out what merely led to it: with a, b, c on
                // the path and c using b, the report is "b -> c -> b" on the line of c. A row that
                // lists itself is reported as a cycle too.
                for (auto it = std::find (path.begin(), path.end(), used); it != path.end(); ++it)
                    cycle += rows[*it].name + " -> ";

                errors.push_back ({ rows[row].line, "cycle: " + cycle + rows[used].name });
            }
            else if (marks[used] == Mark::unseen)
            {
                visit (used);
            }
        }

        path.pop_back();
        marks[row] = Mark::done;
    };

    for (std::size_t i = 0; i < count; ++i)
        if (marks[i] == Mark::unseen)
            visit (i);

    // Say A uses B and the placeless M, B uses C, and M uses N. A then reaches itself, B, M and N,
    // but not C, because B has a place and passes nothing on.
    reaches.assign (count, std::vector<bool> (count, false));

    for (std::size_t from = 0; from < count; ++from)
    {
        std::vector<std::size_t> pending { from };

        while (! pending.empty())
        {
            const auto row = pending.back();
            pending.pop_back();

            // Skips a row reached by a second way, and makes the loop end even when the table
            // holds a cycle.
            if (reaches[from][row])
                continue;

            reaches[from][row] = true;

            // A library may use what its own row names, and the JUCE modules
            // those modules build on; what the libraries it uses may use is
            // theirs, not its own.
            for (const auto used : uses[row])
                if (row == from || rows[row].place.empty())
                    pending.push_back (used);
        }
    }
}

std::optional<std::size_t> LayerTable::findRow (const std::string& name) const
{
    if (const auto found = byName.find (name); found != byName.end())
        return found->second;

    return std::nullopt;
}

std::optional<std::size_t> LayerTable::ownerOf (std::string_view relativePath) const
{
    // Tries the full path, then drops one folder at a time: "engine/comm/X.h", "engine/comm",
    // "engine". The first hit is therefore the deepest place, and a place "engine/comm" cannot
    // claim "engine/command/X.h". The path must be spelt in normal form with forward slashes.
    std::string prefix (relativePath);

    for (;;)
    {
        if (const auto found = byPlace.find (prefix); found != byPlace.end())
            return found->second;

        const auto slash = prefix.rfind ('/');

        if (slash == std::string::npos)
            return std::nullopt;

        prefix.resize (slash);
    }
}

bool LayerTable::mayUse (std::size_t from, std::size_t to) const
{
    // Neither index is checked: both must come from findRow, ownerOf or the row list of this same
    // table. A row may use itself.
    return reaches[from][to];
}
} // namespace layers
