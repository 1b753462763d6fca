#pragma once

#include "engine/values/NamedEnum.h"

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
    enum Id : int
    {
        FiveHole = 0,
        SixHole = 1
    };
    Id id = SixHole;

    struct Names
    {
        using Value = Id;
        static constexpr const char* names[] = { "FiveHole", "SixHole" };
        static constexpr Value fallback = SixHole;
    };

    static QlnFluteType fromString (const juce::String& text) { return { values::EnumText<Names>::fromString (text) }; }
    juce::String toString() const { return values::EnumText<Names>::toString (id); }
    int getHoleCount() const { return id == FiveHole ? 5 : 6; }
};

/** Where a new part goes: "Above", anything else reads Below. */
struct NewPartPlace
{
    enum Id : int
    {
        Above = 0,
        Below = 1
    };
    Id id = Below;

    struct Names
    {
        using Value = Id;
        static constexpr const char* names[] = { "Above", "Below" };
        static constexpr Value fallback = Below;
    };

    static NewPartPlace fromString (const juce::String& text) { return { values::EnumText<Names>::fromString (text) }; }
    juce::String toString() const { return values::EnumText<Names>::toString (id); }
};

/** The size of a new part: "Normal", anything else reads Small. */
struct NewPartSize
{
    enum Id : int
    {
        Normal = 0,
        Small = 1
    };
    Id id = Small;

    struct Names
    {
        using Value = Id;
        static constexpr const char* names[] = { "Normal", "Small" };
        static constexpr Value fallback = Small;
    };

    static NewPartSize fromString (const juce::String& text) { return { values::EnumText<Names>::fromString (text) }; }
    juce::String toString() const { return values::EnumText<Names>::toString (id); }
};

/** Which way to transpose: "Concert", anything else reads NakaiTab. */
struct TransposeDirection
{
    enum Id : int
    {
        Concert = 0,
        NakaiTab = 1
    };
    Id id = NakaiTab;

    struct Names
    {
        using Value = Id;
        static constexpr const char* names[] = { "Concert", "NakaiTab" };
        static constexpr Value fallback = NakaiTab;
    };

    static TransposeDirection fromString (const juce::String& text) { return { values::EnumText<Names>::fromString (text) }; }
    juce::String toString() const { return values::EnumText<Names>::toString (id); }
};
} // namespace qln
