#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace qln
{
/** The state of one finger hole. */
enum class QlnHolePosition
{
    open = 0,
    covered = 1,
    half = 2
};

/** One fingering: the state of each hole from the top of the chart. A hole
    without an entry is open. Text form: one character per hole, "1"
    covered, "H" half, "0" open; six characters, five-hole ones included. */
class QlnFingering
{
public:
    /** Every character counts, also past the sixth: "H" half, "1" covered,
        anything else open. The hole count is 6 whatever the text. */
    static QlnFingering fromString (const juce::String& text);
    juce::String toString() const;

    QlnHolePosition getHolePosition (int index) const;
    void setHolePosition (int index, QlnHolePosition position) { holes[index] = position; }

    int getHoleCount() const { return holeCount; }

    bool operator== (const QlnFingering&) const = default;

private:
    std::map<int, QlnHolePosition> holes;
    int holeCount = 6;
};

/** The flute's kind. Texts: "FiveHole", anything else reads SixHole. */
struct QlnFluteType
{
    enum Id
    {
        FiveHole = 0,
        SixHole = 1
    };
    Id id = SixHole;

    static QlnFluteType fromString (const juce::String& text) { return { text == "FiveHole" ? FiveHole : SixHole }; }
    juce::String toString() const { return id == FiveHole ? "FiveHole" : "SixHole"; }
    int getHoleCount() const { return id == FiveHole ? 5 : 6; }
};

/** Where a new part goes: "Above", anything else reads Below. */
struct NewPartPlace
{
    enum Id
    {
        Above = 0,
        Below = 1
    };
    Id id = Below;

    static NewPartPlace fromString (const juce::String& text) { return { text == "Above" ? Above : Below }; }
    juce::String toString() const { return id == Above ? "Above" : "Below"; }
};

/** The size of a new part: "Normal", anything else reads Small. */
struct NewPartSize
{
    enum Id
    {
        Normal = 0,
        Small = 1
    };
    Id id = Small;

    static NewPartSize fromString (const juce::String& text) { return { text == "Normal" ? Normal : Small }; }
    juce::String toString() const { return id == Normal ? "Normal" : "Small"; }
};

/** Which way to transpose: "Concert", anything else reads NakaiTab. */
struct TransposeDirection
{
    enum Id
    {
        Concert = 0,
        NakaiTab = 1
    };
    Id id = NakaiTab;

    static TransposeDirection fromString (const juce::String& text) { return { text == "Concert" ? Concert : NakaiTab }; }
    juce::String toString() const { return id == Concert ? "Concert" : "NakaiTab"; }
};
} // namespace qln
