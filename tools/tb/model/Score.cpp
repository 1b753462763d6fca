/*
 * Keeps the passage's bars and staves as child lists of one tree and converts between bar
 * locations and running tick counts. The conversions walk the bars in list order and add up their
 * lengths, so their results rely on the list being in playing order.
 */
#include "tools/tb/model/Score.h"

namespace tb
{
juce::ValueTree Score::getBarList() { return tree.getOrCreateChildWithName (ids::BAR_LIST, nullptr); }
juce::ValueTree Score::getStaffList() { return tree.getOrCreateChildWithName (ids::STAFF_LIST, nullptr); }

void Score::addBar (Bar bar) { getBarList().appendChild (bar.getTree(), nullptr); }
void Score::addStaff (Staff staff) { getStaffList().appendChild (staff.getTree(), nullptr); }

std::optional<Bar> Score::findBar (int n) const
{
    for (const auto& bar : findBarList())
        if ((int) bar.getProperty (ids::barNumber) == n)
            return Bar (bar);
    return std::nullopt;
}

int Score::findLastBarNumber() const
{
    int last = 0;
    for (const auto& bar : findBarList())
        last = juce::jmax (last, (int) bar.getProperty (ids::barNumber));
    return last;
}

int Score::locationToTicks (int bar, int pos) const
{
    // The lengths fit an int for a passage filled by ScoreLoader, which bounds them to 2^24
    // together.
    int sum = 0;
    for (const auto& b : findBarList())
    {
        if ((int) b.getProperty (ids::barNumber) == bar)
            break;
        sum += (int) b.getProperty (ids::length);
    }
    return sum + pos;
}

Poser Score::ticksToLocation (int ticks) const
{
    const auto list = findBarList();
    if (! list.isValid())
        return Poser::at (1, 0);

    const auto last = findLastBarNumber();
    auto remaining = ticks;
    for (const auto& b : list)
    {
        const int number = b.getProperty (ids::barNumber);
        const int length = b.getProperty (ids::length);
        // With bars 1 and 2 of 1024 ticks, 1500 leaves 476 after bar 1 and gives bar 2, 476.
        // Exactly 1024 gives bar 2, 0, and 3000 stays in bar 2 at 1976.
        if (length > remaining || number == last)
            return Poser::at (number, remaining);
        remaining -= length;
    }
    // Reached only when the bars are out of order; the count stays where it ran out.
    return Poser::at (list.getNumChildren() == 0 ? 1 : last, list.getNumChildren() == 0 ? ticks : remaining);
}

Poser Score::getRealLocation (int bar, int pos)
{
    int before = 0;
    // Compares numbers instead of stopping at a match, so a bar number absent from the list still
    // counts just the lower-numbered bars.
    for (const auto& b : getBarList())
        if ((int) b.getProperty (ids::barNumber) < bar)
            before += (int) b.getProperty (ids::length);
    return ticksToLocation (before + pos);
}
} // namespace tb
