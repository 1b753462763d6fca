#include "tools/tvr/cache/CachePlans.h"

#include <unordered_set>

namespace tvr::cachePlans
{
namespace
{
    /** The lines of a cache file with its absent rows put back among them,
        row by row as each is placed. */
    class FullOrder
    {
    public:
        FullOrder (const juce::StringArray& presentLines, const std::vector<AbsentRow>& absentRows)
            : present (presentLines), absent (absentRows), placed (absent.size(), 0)
        {
            // The absent rows that follow each line ("" the file's start), in
            // the store's order.
            for (int i = 0; i < (int) absent.size(); ++i)
                if (absent[(size_t) i].place)
                    followers[absent[(size_t) i].place->follows].push_back (i);
        }

        std::vector<FullLine> run()
        {
            std::vector<FullLine> out;
            out.reserve ((size_t) present.size() + absent.size());
            chainAfter ({}, out);
            for (int k = 0; k < present.size(); ++k)
            {
                out.push_back ({ present[k], k, -1 });
                chainAfter (present[k], out);
            }
            if (out.size() != (size_t) present.size() + absent.size())
                placeTheRest (out);
            return out;
        }

    private:
        const juce::StringArray& present;
        const std::vector<AbsentRow>& absent;
        std::unordered_map<juce::String, std::vector<int>> followers;
        std::vector<char> placed;

        // Each row that follows the line, then the rows that follow it in
        // turn, depth first, with a stack of our own: a chain may be
        // thousands long.
        void chainAfter (const juce::String& text, std::vector<FullLine>& into)
        {
            std::vector<std::pair<const std::vector<int>*, size_t>> stack;
            if (const auto f = followers.find (text); f != followers.end())
                stack.push_back ({ &f->second, 0 });
            while (! stack.empty())
            {
                auto& top = stack.back();
                if (top.second == top.first->size())
                {
                    stack.pop_back();
                    continue;
                }
                const auto i = (*top.first)[top.second++];
                if (std::exchange (placed[(size_t) i], 1) != 0)
                    continue;
                const auto& line = absent[(size_t) i].line;
                into.push_back ({ line, -1, i });
                if (const auto f = followers.find (line); f != followers.end())
                    stack.push_back ({ &f->second, 0 });
            }
        }

        // The row, unless placed already, and the chain that follows it.
        void emit (int i, std::vector<FullLine>& into)
        {
            if (std::exchange (placed[(size_t) i], 1) != 0)
                return;
            into.push_back ({ absent[(size_t) i].line, -1, i });
            chainAfter (absent[(size_t) i].line, into);
        }

        // Rows whose line before them is gone (the engine rewrote the file,
        // or a store of an older version): each first row of such a chain
        // goes before the line it preceded, the rest after it as they
        // followed.
        void placeTheRest (std::vector<FullLine>& out)
        {
            std::unordered_set<juce::String> unplacedLines;
            for (size_t i = 0; i < absent.size(); ++i)
                if (placed[i] == 0)
                    unplacedLines.insert (absent[i].line);
            std::vector<int> heads;
            std::unordered_map<juce::String, std::vector<int>> before;
            for (int i = 0; i < (int) absent.size(); ++i)
            {
                const auto& row = absent[(size_t) i];
                if (placed[(size_t) i] != 0 || ! row.place || unplacedLines.count (row.place->follows) > 0)
                    continue;
                heads.push_back (i);
                if (row.place->precedes.isNotEmpty())
                    before[row.place->precedes].push_back (i);
            }
            if (! before.empty())
            {
                std::vector<FullLine> merged;
                merged.reserve (out.capacity());
                for (auto& line : out)
                {
                    if (const auto b = before.find (line.text); b != before.end())
                    {
                        for (const auto i : b->second)
                            emit (i, merged);
                        before.erase (b);
                    }
                    merged.push_back (std::move (line));
                }
                out.swap (merged);
            }

            // Last: the rest of those, then the rows without a place, then
            // any that only follow each other, each in the store's order.
            for (const auto i : heads)
                emit (i, out);
            for (int i = 0; i < (int) absent.size(); ++i)
                if (! absent[(size_t) i].place)
                    emit (i, out);
            for (int i = 0; i < (int) absent.size(); ++i)
                emit (i, out);
        }
    };
} // namespace

std::vector<FullLine> fullOrder (const juce::StringArray& present, const std::vector<AbsentRow>& absent)
{
    return FullOrder (present, absent).run();
}
} // namespace tvr::cachePlans
