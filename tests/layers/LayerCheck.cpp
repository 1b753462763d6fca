#include "tests/layers/LayerCheck.h"

#include "tests/layers/IncludeScanner.h"
#include "tests/layers/LayerTable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace layers
{
namespace
{
    std::optional<std::string> readFile (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);

        if (! in)
            return std::nullopt;

        return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    }

    bool isSourceFile (const fs::path& file)
    {
        static const std::set<std::string> extensions { ".h", ".hpp", ".cpp", ".mm", ".in" };
        return extensions.contains (file.extension().string());
    }

    bool isHidden (const fs::path& entry)
    {
        return entry.filename().string().starts_with (".");
    }

    // Test code, build helpers and build output may reach anywhere, so they are
    // never read even if a place of the table lies below them.
    bool isProductFolder (const std::string& top)
    {
        return top != "tests" && top != "cmake" && ! top.starts_with ("build") && ! top.starts_with (".");
    }

    // The product sources, relative to the root, sorted.
    std::vector<std::string> findProductFiles (const fs::path& root, const LayerTable& table)
    {
        std::set<std::string> tops;

        for (const auto& row : table.getRows())
            if (! row.place.empty())
                if (const auto top = row.place.substr (0, row.place.find ('/')); isProductFolder (top))
                    tops.insert (top);

        std::vector<std::string> files;
        std::error_code error;

        for (const auto& top : tops)
        {
            const auto start = root / top;

            if (fs::is_regular_file (start, error))
            {
                if (isSourceFile (start))
                    files.push_back (top);

                continue;
            }

            for (fs::recursive_directory_iterator it (start, error), end; it != end; it.increment (error))
            {
                if (isHidden (it->path()))
                {
                    it.disable_recursion_pending();
                    continue;
                }

                if (it->is_regular_file (error) && isSourceFile (it->path()))
                    files.push_back (it->path().lexically_relative (root).generic_string());
            }
        }

        std::sort (files.begin(), files.end());
        return files;
    }

    // The table's name in reports: relative to the root when it lies inside.
    std::string tableName (const fs::path& root, const fs::path& table)
    {
        std::error_code error;
        const auto relative = fs::weakly_canonical (table, error).lexically_relative (fs::weakly_canonical (root, error));

        if (relative.empty() || *relative.begin() == "..")
            return table.generic_string();

        return relative.generic_string();
    }

    class TreeCheck
    {
    public:
        TreeCheck (const fs::path& rootToCheck, const LayerTable& tableToUse)
            : root (rootToCheck), table (tableToUse) {}

        void checkFile (const std::string& file, std::vector<Violation>& violations)
        {
            const auto owner = table.ownerOf (file);

            if (! owner)
            {
                violations.push_back ({ file, 0, {}, "belongs to no library of the table" });
                return;
            }

            if (file.ends_with (".in"))
                generated.insert (*owner);

            const auto source = readFile (root / file);

            if (! source)
            {
                violations.push_back ({ file, 0, {}, "cannot be read" });
                return;
            }

            for (const auto& include : scanIncludes (*source))
            {
                const auto target = include.quoted ? ownerOfQuoted (include.path) : ownerOfAngled (include.path);

                if (! target)
                    continue;

                if (! target->row)
                    violations.push_back ({ file, include.line, include.text(), target->fault });
                else if (! table.mayUse (*owner, *target->row))
                    violations.push_back ({ file, include.line, include.text(), "rule: " + table.getRows()[*owner].name + " may not use " + table.getRows()[*target->row].name });
                else
                    included[*owner].insert (*target->row);
            }
        }

        /** The libraries a row lists that none of its sources includes: an
            entry the table keeps for nothing widens the layer for no use.
            A program (a row whose place is one file) and a library with
            sources made at configure time (.in files) may list libraries
            for the link alone, and rows outside the product code are never
            read, so none of those is held to it. */
        void checkListedUses (const std::string& tableFile, std::vector<Violation>& violations)
        {
            const auto& rows = table.getRows();

            for (std::size_t i = 0; i < rows.size(); ++i)
            {
                std::error_code error;

                const auto& place = rows[i].place;

                if (place.empty() || ! isProductFolder (place.substr (0, place.find ('/'))) || generated.contains (i) || fs::is_regular_file (root / place, error))
                    continue;

                const auto found = included.find (i);

                for (const auto& name : rows[i].uses)
                {
                    const auto used = table.findRow (name);

                    if (used && ! rows[*used].place.empty() && (found == included.end() || ! found->second.contains (*used)))
                        violations.push_back ({ tableFile, rows[i].line, {}, rows[i].name + " lists " + name + ", which none of its sources includes" });
                }
            }
        }

    private:
        struct Target
        {
            std::optional<std::size_t> row; // or else the fault
            std::string fault;
        };

        // Project headers are named from the root, like "engine/comm/X.h".
        std::optional<Target> ownerOfQuoted (const std::string& path)
        {
            const auto normal = fs::path (path).lexically_normal().generic_string();

            if (normal.empty() || normal.front() == '/' || normal.starts_with ("../") || ! existsInTree (normal))
                return Target { std::nullopt, "is no file of the tree" };

            if (const auto row = table.ownerOf (normal))
                return Target { row, {} };

            return Target { std::nullopt, "belongs to no library of the table" };
        }

        // JUCE headers are named after their module, boost's after boost; the
        // standard library and the system are no layer of ours.
        std::optional<Target> ownerOfAngled (const std::string& path) const
        {
            std::string name;

            if (path.starts_with ("juce_") && path.find ('/') != std::string::npos)
                name = path.substr (0, path.find ('/'));
            else if (path.starts_with ("boost/"))
                name = "boost";
            else
                return std::nullopt;

            if (const auto row = table.findRow (name))
                return Target { row, {} };

            return Target { std::nullopt, name + " is no row of the table" };
        }

        bool existsInTree (const std::string& path)
        {
            const auto known = existing.find (path);

            if (known != existing.end())
                return known->second;

            std::error_code error;
            return existing[path] = fs::is_regular_file (root / path, error);
        }

        fs::path root;
        const LayerTable& table;
        std::unordered_map<std::string, bool> existing; // quoted paths already looked up
        std::unordered_map<std::size_t, std::set<std::size_t>> included; // [row]: the rows its sources include
        std::set<std::size_t> generated; // rows with sources made at configure time
    };
} // namespace

std::string toString (const Violation& violation)
{
    std::ostringstream out;
    out << violation.file;

    if (violation.line > 0)
        out << ':' << violation.line;

    out << ": ";

    if (! violation.include.empty())
        out << "#include " << violation.include << ": ";

    out << violation.rule;
    return out.str();
}

LayerReport checkLayers (const fs::path& root, const fs::path& tablePath)
{
    LayerReport report;
    const auto name = tableName (root, tablePath);
    const auto text = readFile (tablePath);

    if (! text)
    {
        report.violations.push_back ({ name, 0, {}, "the table of layers cannot be read" });
        return report;
    }

    const auto table = LayerTable::parse (*text);
    report.libraries = table.getRows().size();

    for (const auto& error : table.getErrors())
        report.violations.push_back ({ name, error.line, {}, error.message });

    std::error_code error;

    for (const auto& row : table.getRows())
        if (! row.place.empty() && ! fs::exists (root / row.place, error))
            report.violations.push_back ({ name, row.line, {}, "place " + row.place + " is no folder or file of the tree" });

    // Rules read from a broken table would only add noise.
    if (report.violations.empty())
    {
        TreeCheck check (root, table);
        const auto files = findProductFiles (root, table);
        report.files = files.size();

        for (const auto& file : files)
            check.checkFile (file, report.violations);

        check.checkListedUses (name, report.violations);
    }

    std::sort (report.violations.begin(), report.violations.end());
    return report;
}
} // namespace layers
