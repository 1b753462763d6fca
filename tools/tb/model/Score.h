#pragma once

#include "tools/tb/model/Bar.h"
#include "tools/tb/model/Staff.h"

#include <optional>

namespace tb
{
/** A location in the passage: a bar number and ticks from its start. A
    clear location carries bar = pos = -1. */
struct Poser
{
    bool clear = true;
    int bar = -1;
    int pos = -1;

    static Poser at (int bar, int pos) { return { false, bar, pos }; }
    bool isClear() const { return clear; }
};

/** The passage the host sent: its bars and its staves. Ticks count 256 per
    quarter note. */
class Score
{
public:
    static inline const juce::Identifier& type = ids::SCORE;

    Score() : tree (type) {}
    explicit Score (juce::ValueTree t) : tree (std::move (t)) {}

    /** Created when missing. */
    juce::ValueTree getBarList();
    juce::ValueTree getStaffList();
    juce::ValueTree findBarList() const { return tree.getChildWithName (ids::BAR_LIST); }

    void addBar (Bar bar);
    void addStaff (Staff staff);

    /** The first bar numbered n. */
    std::optional<Bar> findBar (int n) const;

    /** The largest bar number of the list (from 0); 0 without a list. */
    int findLastBarNumber() const;

    /** Removes every child. */
    void clear() { tree.removeAllChildren (nullptr); }

    /** Ticks from the start of the passage: the lengths of the bars before
        the first bar numbered `bar` (all of them when none is), plus pos. */
    int locationToTicks (int bar, int pos) const;
    int locationToTicks (const Poser& p) const { return locationToTicks (p.bar, p.pos); }

    /** The bar and offset of a tick count. A count past the end stays in the
        last bar, a negative one in the first bar. */
    Poser ticksToLocation (int ticks) const;

    /** The location normalised: an offset past its bar lands in the proper
        later bar. Creates the bar list when missing. */
    Poser getRealLocation (int bar, int pos);

    /** locationToTicks (a) - locationToTicks (b). */
    int ticksDiff (const Poser& a, const Poser& b) const { return locationToTicks (a) - locationToTicks (b); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tb
