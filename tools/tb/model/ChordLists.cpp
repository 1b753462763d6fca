/*
 * Converts chord pitch lists and suffix lists to and from text, and gives the intervals behind
 * each suffix. One static table carries it: a suffix's id is its row's position counted from 1,
 * and 0 means unknown. Text becomes ids through getSibeliusMap, and ids lead back into the table
 * for text or chord tones. Spelling intervals are kept apart from chord tones, in a second map
 * keyed by the same texts.
 */
#include "tools/tb/model/ChordLists.h"

namespace tb
{
namespace
{
using music::Interval;

// A suffix's text and the intervals it adds above the root, the root itself not included. The text
// must be lower case, since ChordSuffixList::fromString lowers its tokens before the lookup.
struct SuffixRow
{
    const char* text;
    std::vector<Interval> intervals;
};

Interval iv (int degree, Interval::Type type) { return { Interval::Degree (degree), type }; }

// Row n - 1 is id n.
const std::vector<SuffixRow>& suffixTable()
{
    using T = Interval::Type;
    const auto M3 = iv (3, T::Maj), m3 = iv (3, T::Min), P5 = iv (5, T::Per), d5 = iv (5, T::Dim), A5 = iv (5, T::Aug);
    const auto m7 = iv (7, T::Min), M7 = iv (7, T::Maj), d7 = iv (7, T::Dim), M9 = iv (9, T::Maj), P11 = iv (11, T::Per);
    const auto M13 = iv (13, T::Maj), M2 = iv (2, T::Maj), P4 = iv (4, T::Per), M6 = iv (6, T::Maj);

    // The order is the numbering: a row put in the middle shifts the id of each row after it. A
    // row with an empty list adds no chord tones; for the alterations, 6 and alt,
    // getSpellingIntervals still names how their tones are spelled.
    static const std::vector<SuffixRow> rows {
        { "maj", { M3, P5 } },
        { "m", { m3, P5 } },
        { "dim", { m3, d5 } },
        { "aug", { M3, A5 } },
        { "5", { P5 } },
        { "7", { M3, P5, m7 } },
        { "maj7", { M3, P5, M7 } },
        { "dim7", { m3, d5, d7 } },
        { "halfdim", { m3, d5, m7 } },
        { "9", { M3, P5, m7, M9 } },
        { "maj9", { M3, P5, M7, M9 } },
        { "dim9", { m3, d5, d7, M9 } },
        { "11", { M3, P5, m7, M9, P11 } },
        { "maj11", { M3, P5, M7, M9, P11 } },
        { "dim11", { m3, d5, d7, M9, P11 } },
        { "13", { M3, P5, m7, M9, M13 } },
        { "maj13", { M3, P5, M7, M9, M13 } },
        { "dim13", { m3, d5, d7, M9, M13 } },
        { "b5", {} },
        { "#5", {} },
        { "b6", {} },
        { "6", {} },
        { "b9", {} },
        { "#9", {} },
        { "#4", {} },
        { "#11", {} },
        { "b13", {} },
        { "add2", { M2 } },
        { "add4", { P4 } },
        { "add9", { M9 } },
        { "add13", { M13 } },
        { "6/9", { M6, M9 } },
        { "add6/9", { M6, M9 } },
        { "sus2", { M2, P5 } },
        { "sus4", { P4, P5 } },
        { "sus9", { M9, P5 } },
        { "sus2/4", { M2, P4, P5 } },
        { "omit3", {} },
        { "omit5", {} },
        { "alt", {} },
        { "nc", {} },
        { "/", {} },
    };
    return rows;
}
} // namespace

ChordPitchList::ChordPitchList (const juce::Array<juce::var>& values)
{
    for (const auto& v : values)
        pitches.push_back (v.isString() ? v.toString().getIntValue() : (int) v);
}

ChordPitchList ChordPitchList::fromString (const juce::String& text)
{
    ChordPitchList list;
    if (text.isEmpty())
        return list;
    // A token that does not start with a number reads as 0 and keeps its place in the list.
    for (const auto& token : juce::StringArray::fromTokens (text, ",", ""))
        list.pitches.push_back (token.getIntValue());
    return list;
}

juce::String ChordPitchList::toString() const
{
    juce::StringArray parts;
    for (auto p : pitches)
        parts.add (juce::String (p));
    return parts.joinIntoString (",");
}

//==============================================================================
const std::unordered_map<std::string, ChordSuffix::Id>& ChordSuffix::getSibeliusMap()
{
    // Built from the table on the first call and then shared, so ids and rows cannot drift apart.
    static const auto map = [] {
        std::unordered_map<std::string, Id> m;
        const auto& rows = suffixTable();
        for (size_t i = 0; i < rows.size(); ++i)
            m.emplace (rows[i].text, (Id) i + 1);
        return m;
    }();
    return map;
}

ChordSuffix::Id ChordSuffix::fromSibeliusString (const juce::String& text)
{
    const auto& map = getSibeliusMap();
    const auto found = map.find (text.toStdString());
    // The match is exact, case and spaces included. "7" stands in the sixth row and gives 6; a
    // text without a row gives 0, which no row uses.
    return found == map.end() ? 0 : found->second;
}

juce::String ChordSuffix::toSibeliusString (Id id)
{
    const auto& rows = suffixTable();
    // Ids start at 1, so the range check also turns away the 0 of an unknown suffix before the
    // index is taken one lower.
    return id >= 1 && id <= (Id) rows.size() ? juce::String (rows[(size_t) id - 1].text) : juce::String();
}

std::vector<music::Interval> ChordSuffix::getIntervals (Id id)
{
    const auto& rows = suffixTable();
    return id >= 1 && id <= (Id) rows.size() ? rows[(size_t) id - 1].intervals : std::vector<music::Interval> {};
}

std::vector<music::Interval> ChordSuffix::getSpellingIntervals (Id id)
{
    using T = Interval::Type;
    // The keys must equal the texts in suffixTable, because the id is turned back into its text
    // for this lookup. Suffixes whose chord tones already spell them, such as 7 or add9, have no
    // entry and give an empty list.
    static const std::unordered_map<std::string, std::vector<Interval>> altered {
        { "b5", { iv (5, T::Dim) } },
        { "#5", { iv (5, T::Aug) } },
        { "b6", { iv (6, T::Min) } },
        { "6", { iv (6, T::Maj) } },
        { "b9", { iv (9, T::Min) } },
        { "#9", { iv (9, T::Aug) } },
        { "#4", { iv (4, T::Aug) } },
        { "#11", { iv (11, T::Aug) } },
        { "b13", { iv (13, T::Min) } },
        // The altered dominant: sharp fifth, flat and sharp ninth, sharp eleventh.
        { "alt", { iv (5, T::Aug), iv (9, T::Min), iv (9, T::Aug), iv (11, T::Aug) } },
    };
    const auto found = altered.find (toSibeliusString (id).toStdString());
    return found == altered.end() ? std::vector<Interval> {} : found->second;
}

const std::vector<music::Interval>& ChordSuffix::getDefaultSpellingIntervals()
{
    using T = Interval::Type;
    // One interval for each semitone from 1 to 11 above the root, in rising order. Semitone 6 is a
    // flat fifth and 8 a flat sixth, so a sharp eleventh or sharp fifth has to be spelled earlier
    // by its suffix.
    static const std::vector<Interval> defaults {
        iv (2, T::Min), iv (2, T::Maj), iv (3, T::Min), iv (3, T::Maj), iv (4, T::Per), iv (5, T::Dim),
        iv (5, T::Per), iv (6, T::Min), iv (6, T::Maj), iv (7, T::Min), iv (7, T::Maj),
    };
    return defaults;
}

//==============================================================================
ChordSuffixList ChordSuffixList::fromSibeliusStringList (const std::vector<juce::String>& texts)
{
    ChordSuffixList list;
    // Texts are looked up as they stand, without the trimming and lowering that fromString does.
    for (const auto& t : texts)
        list.ids.push_back (ChordSuffix::fromSibeliusString (t));
    return list;
}

ChordSuffixList ChordSuffixList::fromString (const juce::String& text)
{
    ChordSuffixList list;
    if (text.isEmpty())
        return list;
    // An unknown token is kept as 0, so ids stay in step with the tokens: " Maj7" gives 7, and a
    // word outside the table gives 0.
    for (const auto& token : juce::StringArray::fromTokens (text, kSeparator, ""))
        list.ids.push_back (ChordSuffix::fromSibeliusString (token.trim().toLowerCase()));
    return list;
}

juce::String ChordSuffixList::toString() const
{
    juce::StringArray parts;
    // An id of 0 has no text to write, so an unknown suffix does not survive the trip from text to
    // ids and back.
    for (auto id : ids)
        parts.add (ChordSuffix::toSibeliusString (id));
    return parts.joinIntoString (kSeparator);
}
} // namespace tb
