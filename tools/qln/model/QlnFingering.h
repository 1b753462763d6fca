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

struct QlnFluteTypeNames
{
    enum Value : int
    {
        FiveHole = 0,
        SixHole = 1
    };

    static constexpr const char* names[] = { "FiveHole", "SixHole" };
    static constexpr Value fallback = SixHole;
};

/** The flute's kind. Texts: "FiveHole", anything else reads SixHole. */
using QlnFluteType = values::NamedEnum<QlnFluteTypeNames>;

/** The holes of a flute of the kind: 5 or 6. */
inline int holeCountOf (QlnFluteType type) { return type == QlnFluteType::FiveHole ? 5 : 6; }

struct NewPartPlaceNames
{
    enum Value : int
    {
        Above = 0,
        Below = 1
    };

    static constexpr const char* names[] = { "Above", "Below" };
    static constexpr Value fallback = Below;
};

/** Where a new part goes: "Above", anything else reads Below. */
using NewPartPlace = values::NamedEnum<NewPartPlaceNames>;

struct NewPartSizeNames
{
    enum Value : int
    {
        Normal = 0,
        Small = 1
    };

    static constexpr const char* names[] = { "Normal", "Small" };
    static constexpr Value fallback = Small;
};

/** The size of a new part: "Normal", anything else reads Small. */
using NewPartSize = values::NamedEnum<NewPartSizeNames>;

struct TransposeDirectionNames
{
    enum Value : int
    {
        Concert = 0,
        NakaiTab = 1
    };

    static constexpr const char* names[] = { "Concert", "NakaiTab" };
    static constexpr Value fallback = NakaiTab;
};

/** Which way to transpose: "Concert", anything else reads NakaiTab. */
using TransposeDirection = values::NamedEnum<TransposeDirectionNames>;
} // namespace qln
