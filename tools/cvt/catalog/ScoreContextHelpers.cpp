/*
 * Reads and annotates the host's score context, a juce::var tree holding staves, barline groups,
 * brackets and printed bar numbers. Lookups start from a staff number, and staves belong to one
 * instrument when they share instrumentTopStaffNum; the naming functions build on those two steps.
 * The add functions write labels back into the caller's context through its shared objects.
 * addStaffLabels has to run before the barline and bracket labelling, because range names are
 * built from the staff labels. The describe functions compare two contexts by those labels, so
 * both sides need them first.
 */
#include "tools/cvt/catalog/ScoreContextHelpers.h"

#include "tools/cvt/model/PayloadKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cvt::cmd
{
namespace
{
    // Missing, fractional and out-of-range values all read as 0, the same as a real 0, so code
    // that needs a real staff or bar number tests for at least 1.
    int intOr0 (const juce::var& value) { return toInt (value).value_or (0); }

    // Points into the context itself and is null when the staff list is absent or no array, so
    // callers test it before use.
    const juce::Array<juce::var>* staffEntries (const juce::var& context) { return context[keys::staffList].getArray(); }

    // The first entry with the number wins. The returned var shares its object with the context,
    // and it is void when nothing matches, which is why callers ask isObject().
    juce::var findStaff (const juce::var& context, int staffNum)
    {
        if (auto* list = staffEntries (context))
            for (const auto& entry : *list)
                if (entry.isObject() && intOr0 (entry[keys::staffNum]) == staffNum)
                    return entry;
        return {};
    }

    bool isOssia (const juce::var& entry) { return entry[keys::kind].toString() == "ossia"; }

    juce::String baseName (const juce::var& entry)
    {
        auto name = entry[keys::fullInstrumentName].toString().trim();
        // The names were trimmed first, so one made of blanks counts as empty too and falls
        // through to the short name, then to "Staff 3".
        if (name.isEmpty())
            name = entry[keys::shortInstrumentName].toString().trim();
        if (name.isEmpty())
            name = "Staff " + juce::String (intOr0 (entry[keys::staffNum]));
        return name;
    }

    /** Staff numbers of the non-ossia staves of the instrument holding the staff. */
    juce::Array<int> normalList (const juce::var& context, int staffNum)
    {
        juce::Array<int> numbers;
        // Numbers keep the order of the staff list. Callers rely on it: they take the first and
        // last number as the ends of the instrument and an index as the staff's position.
        for (const auto& entry : instrumentStaves (context, staffNum))
            if (! isOssia (entry))
                numbers.add (intOr0 (entry[keys::staffNum]));
        return numbers;
    }

    /** A staff label without the bar range of an ossia. */
    juce::String labelKey (const juce::String& label)
    {
        // The search text fits both ", bar 2" and ", bars 2-4". "Ossia above Flute, bars 2-4"
        // becomes "Ossia above Flute", so changing only an ossia's bars is not reported as a staff
        // added and another removed.
        const auto cut = label.indexOf (", bar");
        return cut < 0 ? label : label.substring (0, cut);
    }

    juce::StringArray staffKeys (const juce::Array<juce::var>& entries)
    {
        // Every entry yields a key, even one without a label, so key i always belongs to entry i;
        // describeStaffChanges indexes both with the same number. The local name does not hide the
        // namespace in keys::label, since lookup before :: ignores variables.
        juce::StringArray keys;
        for (const auto& entry : entries)
            keys.add (labelKey (entry[keys::label].toString()));
        return keys;
    }

    bool sameTexts (const juce::StringArray& a, const juce::StringArray& b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // Position counts from 1. The organ test must come before the last-staff test, or the third
    // organ staff would be called "lower". Two staves give upper and lower; four give upper, staff
    // 2, staff 3, lower.
    juce::String partWord (int position, int count, const juce::String& name)
    {
        if (position == 1)
            return "upper";
        if (count == 3 && position == 3 && name.containsIgnoreCase ("organ"))
            return "pedals";
        if (position == count)
            return "lower";
        if (count == 3)
            return "middle";
        return "staff " + juce::String (position);
    }
} // namespace

std::optional<int> toInt (const juce::var& value)
{
    if (value.isBool())
        return (bool) value ? 1 : 0;
    if (value.isInt())
        return (int) value;
    if (value.isInt64() || value.isDouble())
    {
        // A double holds every int exactly, and a 64-bit value large enough to be rounded is far
        // outside int anyway, so one check serves both types: 12.0 gives 12, while 12.5 and 3e9
        // give nothing.
        const auto d = value.isInt64() ? (double) (juce::int64) value : (double) value;
        // A value that int cannot hold is no bar or staff number; converting it would be undefined.
        if (! std::isfinite (d) || d != std::floor (d) || d < (double) std::numeric_limits<int>::min() || d > (double) std::numeric_limits<int>::max())
            return std::nullopt;
        return (int) d;
    }
    return std::nullopt;
}

std::optional<double> toNumber (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
        return (double) value;
    return std::nullopt;
}

juce::Array<juce::var> instrumentStaves (const juce::var& context, int staffNum)
{
    juce::Array<juce::var> staves;
    const auto held = findStaff (context, staffNum);
    if (! held.isObject())
        return staves;
    const auto top = intOr0 (held[keys::instrumentTopStaffNum]);
    // The list can be dereferenced without a test: an entry was found above, so it exists.
    for (const auto& entry : *staffEntries (context))
        if (entry.isObject() && intOr0 (entry[keys::instrumentTopStaffNum]) == top)
            staves.add (entry);
    return staves;
}

juce::String staffName (const juce::var& context, int staffNum)
{
    const auto entry = findStaff (context, staffNum);
    if (! entry.isObject())
        return "staff " + juce::String (staffNum);
    const auto label = entry[keys::label].toString();
    return label.isNotEmpty() ? label : baseName (entry);
}

// Uses base names rather than labels, so addStaffLabels can call it while labels are being
// rewritten. Only an instrument without a normal staff falls back to staffName.
juce::String instrumentName (const juce::var& context, int staffNum)
{
    for (const auto& entry : instrumentStaves (context, staffNum))
        if (! isOssia (entry))
            return baseName (entry);
    return staffName (context, staffNum);
}

void addStaffLabels (juce::var& context)
{
    auto* list = staffEntries (context);
    if (list == nullptr)
        return;

    for (auto& entry : *list)
    {
        auto* staff = entry.getDynamicObject();
        if (staff == nullptr)
            continue;
        const auto n = intOr0 (entry[keys::staffNum]);
        const auto name = instrumentName (context, n);
        const auto normal = normalList (context, n);

        if (isOssia (entry))
        {
            // With normal staves 3 and 4, an ossia on staff 2 is "above" and one on staff 5 is
            // "below".
            const auto* side = normal.isEmpty() || n < normal.getFirst() ? "above " : "below ";
            auto label = "Ossia " + juce::String (side) + name;
            const auto from = intOr0 (entry[keys::ossiaFromBar]);
            const auto to = intOr0 (entry[keys::ossiaToBar]);
            if (from > 0 && to >= from)
                label << ", " << barRange (context, from, to);
            staff->setProperty (keys::label, label);
            continue;
        }

        staff->removeProperty (keys::ossiaFromBar);
        staff->removeProperty (keys::ossiaToBar);
        const auto position = normal.indexOf (n) + 1;
        staff->setProperty (keys::staffInInstrument, position);
        staff->setProperty (keys::stavesInInstrument, normal.size());
        staff->setProperty (keys::label, normal.size() > 1 ? name + " (" + partWord (position, normal.size(), name) + ")" : name);
    }

    // Like-named single-staff instruments are told apart by number: Flute, Flute (2).
    juce::StringArray names;
    // Runs parallel to names: entry i holds the staff numbers of the instruments called names[i],
    // so both must grow together.
    std::vector<juce::Array<int>> topsByName;
    for (const auto& entry : *list)
    {
        if (! entry.isObject() || isOssia (entry))
            continue;
        const auto n = intOr0 (entry[keys::staffNum]);
        // Only instruments with one normal staff are numbered; two pianos both keep "Piano
        // (upper)" and "Piano (lower)".
        if (n != intOr0 (entry[keys::instrumentTopStaffNum]) || normalList (context, n).size() != 1)
            continue;
        const auto name = baseName (entry);
        auto index = names.indexOf (name);
        if (index < 0)
        {
            names.add (name);
            topsByName.emplace_back();
            index = names.size() - 1;
        }
        topsByName[(size_t) index].add (n);
    }
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& tops = topsByName[(size_t) i];
        // The first instrument keeps its plain label, so numbering starts at 2, and tops[k - 1] is
        // the k-th one. Flutes on staves 1, 2 and 5 become Flute, Flute (2) and Flute (3). Ossia
        // labels stay as the first pass wrote them.
        for (int k = 2; k <= tops.size(); ++k)
            for (const auto& entry : instrumentStaves (context, tops[k - 1]))
                if (! isOssia (entry))
                    entry.getDynamicObject()->setProperty (keys::label, names[i] + " (" + juce::String (k) + ")");
    }
}

juce::String barRange (const juce::var& context, int fromBar, int toBar)
{
    if (fromBar == toBar)
        return "bar " + printedBar (context, fromBar);
    return "bars " + printedBar (context, fromBar) + "-" + printedBar (context, toBar);
}

std::vector<std::pair<int, int>> barlineGroups (const juce::var& context)
{
    std::vector<std::pair<int, int>> pairs;
    if (auto* groups = context[keys::barlineGroups].getArray())
    {
        for (const auto& group : *groups)
        {
            const auto from = intOr0 (group[keys::fromStaffNum]);
            const auto to = intOr0 (group[keys::toStaffNum]);
            // Drops groups with a missing staff number and turns (5, 3) into (3, 5). The sort
            // below makes comparisons independent of the host's order.
            if (from >= 1 && to >= 1)
                pairs.emplace_back (std::min (from, to), std::max (from, to));
        }
    }
    std::sort (pairs.begin(), pairs.end());
    return pairs;
}

juce::String staffRangeName (const juce::var& context, int fromStaff, int toStaff)
{
    if (fromStaff == toStaff)
        return staffName (context, fromStaff);
    const auto normal = normalList (context, fromStaff);
    // The range is a whole instrument only if both ends match and no number between them is
    // absent: staves 3 and 4 pass for 3 to 4, but 3 and 5 fail for 3 to 5. The 64-bit subtraction
    // cannot overflow.
    if (! normal.isEmpty() && normal.getFirst() == fromStaff && normal.getLast() == toStaff && (juce::int64) normal.size() == (juce::int64) toStaff - fromStaff + 1)
        return instrumentName (context, fromStaff);
    return staffName (context, fromStaff) + " to " + staffName (context, toStaff);
}

void addBarlineGroupLabels (juce::var& context)
{
    auto* o = context.getDynamicObject();
    if (o == nullptr || ! context[keys::barlineGroups].isArray())
        return;
    // The groups are built anew, so only the two staff numbers and the label survive; any other
    // member of a group is lost.
    juce::Array<juce::var> labelled;
    for (const auto& [from, to] : barlineGroups (context))
    {
        auto* group = new juce::DynamicObject();
        group->setProperty (keys::fromStaffNum, from);
        group->setProperty (keys::toStaffNum, to);
        group->setProperty (keys::label, staffRangeName (context, from, to));
        labelled.add (juce::var (group));
    }
    o->setProperty (keys::barlineGroups, labelled);
}

void addBracketLabels (juce::var& context)
{
    auto* brackets = context[keys::brackets].getArray();
    if (brackets == nullptr)
        return;
    for (auto& bracket : *brackets)
        if (auto* b = bracket.getDynamicObject())
            b->setProperty (keys::label, staffRangeName (context, intOr0 (bracket[keys::fromStaffNum]), intOr0 (bracket[keys::toStaffNum])) + " " + bracket[keys::kind].toString());
}

juce::String describeStaffChanges (const juce::var& before, const juce::var& after)
{
    const auto* was = staffEntries (before);
    const auto* now = staffEntries (after);
    if (was == nullptr || now == nullptr)
        return {};
    const auto wasKeys = staffKeys (*was);
    auto pool = staffKeys (*now);
    if (sameTexts (wasKeys, pool))
        return {};

    // Keys compare by text, so a staff that merely lost its number (Flute (2)
    // becoming Flute) reads as the other one having gone.
    juce::StringArray removed, added;
    // Each present staff can cancel only one former staff. When a second piano joins the first,
    // one "Piano (upper)" is matched and the other is reported as added. A mere reordering matches
    // everything and yields an empty text.
    std::vector<bool> taken ((size_t) pool.size(), false);
    for (int i = 0; i < wasKeys.size(); ++i)
    {
        bool found = false;
        for (int j = 0; j < pool.size() && ! found; ++j)
        {
            if (! taken[(size_t) j] && pool[j] == wasKeys[i])
            {
                taken[(size_t) j] = true;
                found = true;
            }
        }
        if (! found)
            removed.add ((*was)[i][keys::label].toString());
    }
    for (int j = 0; j < pool.size(); ++j)
        if (! taken[(size_t) j])
            added.add ((*now)[j][keys::label].toString());

    juce::StringArray sentences;
    if (! added.isEmpty())
        sentences.add ("Added " + added.joinIntoString ("; ") + ".");
    if (! removed.isEmpty())
        sentences.add ("Removed " + removed.joinIntoString ("; ") + ".");
    return sentences.joinIntoString ("\n");
}

juce::String describeBarlineChanges (const juce::var& before, const juce::var& after)
{
    if (! before[keys::barlineGroups].isArray() || ! after[keys::barlineGroups].isArray())
        return {};

    const auto signature = [] (const juce::var& context)
    {
        juce::StringArray parts;
        for (const auto& [from, to] : barlineGroups (context))
            if (from < to)
                parts.add (labelKey (findStaff (context, from)[keys::label].toString()) + "|" + labelKey (findStaff (context, to)[keys::label].toString()));
        return parts;
    };
    if (sameTexts (signature (before), signature (after)))
        return {};

    juce::StringArray names;
    // Staff numbers come from the host: sums and spans are taken in 64 bits.
    juce::int64 covered = 0;
    // Groups (1, 4) and (5, 6) cover 4 + 2 = 6 staves; in a score with 8 staff entries that is
    // fewer than all, so the closing sentence is added.
    for (const auto& [from, to] : barlineGroups (after))
    {
        if (from >= to)
            continue;
        names.add (staffRangeName (after, from, to));
        covered += (juce::int64) to - from + 1;
    }
    if (names.isEmpty())
        return "Barlines now: every staff has its own barline.";
    auto sentence = "Barlines now joined: " + names.joinIntoString ("; ") + ".";
    const auto* staves = staffEntries (after);
    if (covered < (staves != nullptr ? staves->size() : 0))
        sentence << " Every other staff has its own barline.";
    return sentence;
}

juce::String printedBar (const juce::var& context, int bar)
{
    if (auto* printed = context[keys::printedBars].getArray())
        if (bar >= 1 && bar <= printed->size())
            return (*printed)[bar - 1].toString();
    return juce::String (bar);
}

lang::Outcome<int> printedToInternal (const juce::var& context, int printed)
{
    const auto* bars = context[keys::printedBars].getArray();
    if (bars == nullptr || bars->isEmpty())
        return printed;
    // Printed labels are compared as text, so 12 does not match "12a". With labels 1, 2, 1, asking
    // for 2 gives internal bar 2, while asking for 1 fails and names internal bars 1 and 3.
    const juce::String wanted (printed);
    juce::StringArray matches;
    for (int i = 0; i < bars->size(); ++i)
        if ((*bars)[i].toString() == wanted)
            matches.add (juce::String (i + 1));
    if (matches.size() == 1)
        return matches[0].getIntValue();
    if (matches.isEmpty())
        return lang::Outcome<int>::failure ("printed bar " + wanted + " does not exist in the score (see printedBarRuns)");
    return lang::Outcome<int>::failure ("printed bar " + wanted + " appears " + juce::String (matches.size()) + " times (internal bars "
                                        + matches.joinIntoString (", ") + "); ask the user which one, or use barNumbering \"internal\"");
}

double tupletPlayedQuarters (int count, double unit) { return count * unit; }
double tupletCapacityQuarters (int count, double unit) { return count * unit; }

juce::var equalTupletNotes (int count, double unit)
{
    juce::Array<juce::var> notes;
    if (count > 0 && unit > 0)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* note = new juce::DynamicObject();
            // Multiplying avoids the rounding that a running sum would gather. Three notes of 0.5
            // start at 0, 0.5 and 1.
            note->setProperty (keys::position, i * unit);
            note->setProperty (keys::duration, unit);
            notes.add (juce::var (note));
        }
    }
    return notes;
}
} // namespace cvt::cmd
