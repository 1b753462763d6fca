#pragma once

#include "tools/tb/model/Score.h"

#include <unordered_map>
#include <vector>

namespace tb
{
/** The passage's bars read once, giving the answers of Score's location
    operations without walking the bars for each: the walking line asks one
    of them for every quarter it writes. A snapshot: it does not follow later
    changes of the bar list. */
class BarTable
{
public:
    explicit BarTable (const Score& score);

    /** Score::findBar (n) finds a bar. */
    bool hasBar (int n) const { return firstIndex.count (n) != 0; }

    /** Score::getRealLocation, a missing bar list read as the empty list
        that it would create. */
    Poser getRealLocation (int bar, int pos) const;

    /** Score::ticksDiff. */
    int ticksDiff (const Poser& a, const Poser& b) const { return locationToTicks (a) - locationToTicks (b); }

private:
    int locationToTicks (const Poser& p) const;

    std::vector<int> numbers; // in list order
    std::vector<juce::int64> starts; // ticks before each bar in list order; one more, the whole list
    std::vector<juce::int64> reach; // the furthest end of any bar up to each, so that it only grows
    std::unordered_map<int, size_t> firstIndex; // a bar number's first bar in list order
    std::vector<std::pair<int, juce::int64>> below; // by bar number: the lengths of the bars numbered below it
    int last = 0; // Score::findLastBarNumber
    size_t firstLast = 0; // the first bar numbered `last`, or the size of the list
};
} // namespace tb
