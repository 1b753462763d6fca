/*
 * Reads a score's bar list once into lookup tables and answers tick and location questions from
 * them by hash lookup or binary search. The constructor builds two views: one in list order
 * (starts, reach, firstIndex) and one in bar number order (below). getRealLocation needs both: it
 * counts ticks by bar number, then looks that count up in list order.
 */
#include "tools/tb/model/BarTable.h"

#include <algorithm>
#include <limits>

namespace tb
{
BarTable::BarTable (const Score& score)
{
    std::vector<std::pair<int, int>> byNumber;
    starts.push_back (0);
    for (const auto& bar : score.findBarList())
    {
        const int number = bar.getProperty (ids::barNumber);
        const int length = bar.getProperty (ids::length);
        // try_emplace keeps the first index when a bar number occurs again.
        firstIndex.try_emplace (number, numbers.size());
        numbers.push_back (number);
        const Bar b (bar);
        meters.push_back (b.hasMeter() ? std::make_pair (b.getNumerator(), b.getDenominator()) : std::make_pair (0, 0));
        anyMeter = anyMeter || b.hasMeter();
        starts.push_back (starts.back() + length);
        reach.push_back (reach.empty() ? starts.back() : std::max (reach.back(), starts.back()));
        byNumber.emplace_back (number, length);
        last = std::max (last, number);
    }

    const auto found = firstIndex.find (last);
    // An empty list, or one with only negative numbers, has no bar numbered last, so the list size
    // stands in.
    firstLast = found == firstIndex.end() ? numbers.size() : found->second;

    std::stable_sort (byNumber.begin(), byNumber.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::int64 sum = 0;
    for (const auto& [number, length] : byNumber)
    {
        // Bars that share a number get one entry: numbers 1, 2, 2, 3 with lengths 1024, 1024, 512,
        // 1024 give 0, 1024 and 2560.
        if (below.empty() || below.back().first != number)
            below.emplace_back (number, sum);
        sum += length;
    }
    // Gives a bar above the highest number the length of the whole list.
    below.emplace_back (std::numeric_limits<int>::max(), sum);
}

std::optional<size_t> BarTable::indexOf (int n) const
{
    const auto found = firstIndex.find (n);
    if (found == firstIndex.end())
        return std::nullopt;
    return found->second;
}

int BarTable::locationToTicks (const Poser& p) const
{
    const auto found = firstIndex.find (p.bar);
    // A bar number that is not in the list counts from the end of the whole list.
    const auto before = found == firstIndex.end() ? starts.back() : starts[found->second];
    return static_cast<int> (before + p.pos);
}

Poser BarTable::getRealLocation (int bar, int pos) const
{
    // The bars numbered below `bar`, wherever they stand in the list.
    const auto at = std::lower_bound (below.begin(), below.end(), bar, [] (const auto& entry, int n) { return entry.first < n; });
    const auto ticks = (at == below.end() ? below.back().second : at->second) + pos;

    // Score::ticksToLocation: the first bar that reaches past the count, or
    // the first numbered `last`, whichever comes first.
    const auto past = static_cast<size_t> (std::upper_bound (reach.begin(), reach.end(), ticks) - reach.begin());
    // With bars 1 and 2 of 1024 ticks each, bar 1 pos 1100 becomes bar 2 pos 76. Bar 2 pos 1500
    // runs past both, and firstLast keeps it in bar 2 at 1500.
    const auto i = std::min (past, firstLast);
    if (i < numbers.size())
        return Poser::at (numbers[i], static_cast<int> (ticks - starts[i]));
    return Poser::at (numbers.empty() ? 1 : last, static_cast<int> (ticks - starts.back()));
}
} // namespace tb
