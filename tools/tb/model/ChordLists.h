#pragma once

#include "music/Interval.h"

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace tb
{
/** A chord's chromatic pitches in order. Text form: decimals joined by ","
    without blanks; the empty list is the empty text. */
class ChordPitchList
{
public:
    ChordPitchList() = default;
    explicit ChordPitchList (std::vector<int> pitchesToUse) : pitches (std::move (pitchesToUse)) {}

    /** Each element as an int (a decimal text gives its value). */
    explicit ChordPitchList (const juce::Array<juce::var>& values);

    /** pitch-list = [ token { "," token } ]; a token gives its leading
        integer, 0 when it has none. */
    static ChordPitchList fromString (const juce::String& text);
    juce::String toString() const;

    const std::vector<int>& get() const { return pitches; }

private:
    std::vector<int> pitches;
};

/** The chord suffixes the host names, and the intervals each adds. */
struct ChordSuffix
{
    /** 0 stands for a text outside the table; 1 to 42 in table order. */
    using Id = int;

    /** The text-to-id map, built once on first use. */
    static const std::unordered_map<std::string, Id>& getSibeliusMap();

    /** Exact, case-sensitive lookup; 0 when the text is not in the table. */
    static Id fromSibeliusString (const juce::String& text);

    /** The text of the id; empty for 0 and any id outside the table. */
    static juce::String toSibeliusString (Id id);

    /** The intervals the suffix adds above the root, in order. */
    static std::vector<music::Interval> getIntervals (Id id);

    /** How the tone an alteration names is spelled from the root ("#5" an
        augmented fifth, "b9" a minor ninth, "#11" an augmented eleventh),
        for the suffixes that add no interval of their own; none for the rest. */
    static std::vector<music::Interval> getSpellingIntervals (Id id);

    /** One interval above the root for each of the twelve semitones, as a
        chord tone that no suffix names is spelled: minor second, major
        second, minor third, major third, perfect fourth, diminished fifth,
        perfect fifth, minor sixth, major sixth, minor seventh, major seventh. */
    static const std::vector<music::Interval>& getDefaultSpellingIntervals();
};

/** An ordered list of suffix ids. Text form: their texts joined by
    kSeparator; an unknown suffix keeps its place as an empty text. */
class ChordSuffixList
{
public:
    static constexpr const char* kSeparator = ",";

    ChordSuffixList() = default;
    explicit ChordSuffixList (std::vector<ChordSuffix::Id> idsToUse) : ids (std::move (idsToUse)) {}

    /** Each text looked up unchanged. */
    static ChordSuffixList fromSibeliusStringList (const std::vector<juce::String>& texts);

    /** suffix-list = token { "," token }; each token trimmed and
        lower-cased before the lookup. */
    static ChordSuffixList fromString (const juce::String& text);
    juce::String toString() const;

    const std::vector<ChordSuffix::Id>& get() const { return ids; }

private:
    std::vector<ChordSuffix::Id> ids;
};
} // namespace tb
