#pragma once

#include "tools/tb/model/Score.h"

#include <optional>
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

    /** Ticks from the passage's start, as ticksDiff counts them. */
    int locationToTicks (const Poser& p) const;

    /** Whether any bar holds a time signature. */
    bool hasMeters() const { return anyMeter; }

    /** The bars in list order: the list index of a bar number's first bar
        (none when no bar has it), and each bar's number, length, ticks
        before it and time signature (0 / 0 when it holds none). */
    std::optional<size_t> indexOf (int n) const;
    size_t size() const { return numbers.size(); }
    int numberAt (size_t i) const { return numbers[i]; }
    int lengthAt (size_t i) const { return static_cast<int> (starts[i + 1] - starts[i]); }
    juce::int64 startAt (size_t i) const { return starts[i]; }
    std::pair<int, int> meterAt (size_t i) const { return meters[i]; }

private:

    std::vector<int> numbers; // in list order
    std::vector<std::pair<int, int>> meters; // in list order; 0 / 0 for none
    bool anyMeter = false;
    std::vector<juce::int64> starts; // ticks before each bar in list order; one more, the whole list
    std::vector<juce::int64> reach; // the furthest end of any bar up to each, so that it only grows
    std::unordered_map<int, size_t> firstIndex; // a bar number's first bar in list order
    std::vector<std::pair<int, juce::int64>> below; // by bar number: the lengths of the bars numbered below it
    int last = 0; // Score::findLastBarNumber
    size_t firstLast = 0; // the first bar numbered `last`, or the size of the list
};
} // namespace tb
