/*
 * Turns the host's reply into the passage tree: bars with their meters first, then staves, their
 * bars and the chords in them. Numbers are checked while the tree is being filled, so a refusal
 * has to empty what was already added. The helpers answer nothing for a value out of bounds, and
 * load turns that into a failure with a readable reason. Nodes are attached to their parent before
 * they are filled, which works because the wrappers share their tree node.
 */
#include "tools/tb/model/ScoreLoader.h"

#include "engine/values/LeadingInt.h"
#include "tools/tb/model/ChordLists.h"
#include "tools/tb/model/PayloadKeys.h"
#include "tools/tb/model/TbLimits.h"

#include <cmath>

namespace tb
{
namespace
{
// A text such as "12a" gives 12, and a missing member gives 0.
int toInt (const juce::var& v)
{
    return v.isString() ? v.toString().getIntValue() : (int) v;
}

// A tick count as the integer it is: a number's whole part, a text's leading
// integer (as toInt reads it); nothing when its size passes maxPassageTicks,
// however many digits it has.
std::optional<juce::int64> ticksOf (const juce::var& v)
{
    const auto bound = limits::maxPassageTicks.value;
    if (v.isString())
    {
        const auto digits = values::scanLeadingDigits (v.toString(), values::LeadingSign::minusOnly);
        // Compared unsigned, before the cast: a magnitude past the int64 range could otherwise
        // turn negative and pass as small.
        if (digits.magnitude > static_cast<juce::uint64> (bound))
            return std::nullopt;
        const auto magnitude = static_cast<juce::int64> (digits.magnitude);
        return digits.negative ? -magnitude : magnitude;
    }
    if (v.isDouble())
    {
        const double d = v;
        // The fraction is dropped below, so 16777216.9 still counts as 16777216 and passes, while
        // 16777217.0 does not. The finite test is needed for NaN, for which the comparison is
        // false; the range test keeps the cast defined.
        if (! std::isfinite (d) || std::abs (d) >= static_cast<double> (bound) + 1.0)
            return std::nullopt;
        return static_cast<juce::int64> (d);
    }
    const auto n = static_cast<juce::int64> (v); // 0 for anything but a number or a boolean
    // Testing both ends avoids negating the smallest int64, which has no positive counterpart.
    if (n > bound || n < -bound)
        return std::nullopt;
    return n;
}

// meter = numerator denominator; a whole numerator from 1 (below a million,
// so that a bar's beats are counted in an int) over a power of two from 1
// (a whole note) to 64. Nothing for any other pair.
std::optional<std::pair<int, int>> meterOf (const juce::var& bar)
{
    const auto numerator = bar[keys::numerator], denominator = bar[keys::denominator];
    auto whole = [] (const juce::var& v) -> std::optional<int> {
        // Texts, booleans and missing members are refused here, where toInt would read them as
        // numbers.
        if (! (v.isInt() || v.isInt64() || v.isDouble()))
            return std::nullopt;
        const double d = v;
        if (! std::isfinite (d) || d != std::floor (d) || d < 1.0 || d > 1.0e6)
            return std::nullopt;
        return static_cast<int> (d);
    };
    const auto n = whole (numerator), d = whole (denominator);
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4, so a
    // meter over 6 is refused.
    if (! n || ! d || *d > 64 || (*d & (*d - 1)) != 0)
        return std::nullopt;
    return std::make_pair (*n, *d);
}

// Builds the reason around the bound: "bars of" and " in all" give "bars of more than 16777216
// ticks in all".
juce::String ticksPastBound (const juce::String& what, const juce::String& where = {})
{
    return limits::maxPassageTicks.errorText (what + " more than " + juce::String (limits::maxPassageTicks.value) + " ticks" + where);
}
} // namespace

lang::Outcome<bool> ScoreLoader::load (const juce::var& reply)
{
    score.clear();
    // Answers the value false, not a failure; failures are kept for replies that break a bound or
    // carry an impossible meter.
    if (reply.getDynamicObject() == nullptr)
        return false;

    // Clears again because bars and staves read before the fault are already in the tree.
    const auto refuse = [this] (const juce::String& why)
    {
        score.clear();
        return lang::Outcome<bool>::failure (why);
    };

    // A missing list, or one that is no array, is skipped, and load still answers true.
    if (const auto* bars = reply[keys::barList].getArray())
    {
        // Lengths of either sign count, so that no sum of bars, in any order,
        // passes the bound.
        juce::int64 passage = 0;
        for (const auto& element : *bars)
        {
            if (element.getDynamicObject() == nullptr)
                continue;
            const auto length = ticksOf (element[keys::length]);
            if (! length)
                return refuse (ticksPastBound ("a bar of"));
            // Lengths of 10,000,000 and -9,000,000 count as 19,000,000 and are refused, although
            // they sum to 1,000,000. Checking after each bar also keeps this total far from
            // overflow.
            passage += std::abs (*length);
            if (passage > limits::maxPassageTicks.value)
                return refuse (ticksPastBound ("bars of", " in all"));
            Bar bar;
            bar.setLength (static_cast<int> (*length));
            bar.setBarNumber (toInt (element[keys::barNumber]));
            // One member alone is enough to require a valid meter, so a numerator without a
            // denominator refuses the reply. With neither, no meter is set.
            if (element.hasProperty (keys::numerator) || element.hasProperty (keys::denominator))
            {
                const auto meter = meterOf (element);
                if (! meter)
                    return refuse ("bar " + element[keys::barNumber].toString() + " has the time signature " + element[keys::numerator].toString() + "/"
                                   + element[keys::denominator].toString() + ", which no bar can have");
                bar.setMeter (meter->first, meter->second);
            }
            score.addBar (bar);
        }
    }

    if (const auto* staves = reply[keys::staffList].getArray())
    {
        for (const auto& element : *staves)
        {
            if (element.getDynamicObject() == nullptr)
                continue;
            Staff staff;
            staff.setStaffNum (toInt (element[keys::staffNum]));
            // Added before its bars are read; the staff filled below is the same node the score
            // now holds.
            score.addStaff (staff);
            if (const auto* staffBars = element[keys::staffBarList].getArray())
            {
                for (const auto& barElement : *staffBars)
                {
                    StaffBar staffBar;
                    staff.addStaffBar (staffBar);
                    // The staff bar is passed by value, yet its chords land in the tree, since the
                    // copy shares the node. A returned text means refusal.
                    if (const auto refused = loadStaffBar (barElement, staffBar))
                        return refuse (*refused);
                }
            }
        }
    }
    return true;
}

std::optional<juce::String> ScoreLoader::loadStaffBar (const juce::var& element, StaffBar staffBar)
{
    // For any other kind of value the property stays unset, and Staff::findStaffBar then reads the
    // bar as number 0.
    const auto number = element[keys::barNumber];
    if (number.isInt() || number.isInt64())
        staffBar.setBarNumber ((int) number);

    if (const auto* chords = element[keys::chordList].getArray())
    {
        for (const auto& c : *chords)
        {
            // A chord without "pos" lands at 0, the start of its bar.
            const auto pos = ticksOf (c[keys::pos]);
            if (! pos)
                return ticksPastBound ("a chord", " from the start of its bar");
            const auto* pitches = c[keys::pitchList].getArray();
            const auto* suffixes = c[keys::suffixList].getArray();
            // Both sizes are checked before either list is converted; exactly 64 entries still
            // pass.
            const auto entries = limits::maxChordEntries.value;
            if (pitches != nullptr && pitches->size() > entries)
                return limits::maxChordEntries.errorText ("a chord of more than " + juce::String (entries) + " pitches");
            if (suffixes != nullptr && suffixes->size() > entries)
                return limits::maxChordEntries.errorText ("a chord of more than " + juce::String (entries) + " suffixes");

            auto tree = juce::ValueTree (ids::CHORD);
            tree.setProperty (ids::name, c[keys::name].toString(), nullptr);
            tree.setProperty (ids::chromaticBass, toInt (c[keys::chromaticBass]), nullptr);
            tree.setProperty (ids::diatonicBass, toInt (c[keys::diatonicBass]), nullptr);
            tree.setProperty (ids::diatonicRoot, toInt (c[keys::diatonicRoot]), nullptr);
            tree.setProperty (ids::chromaticRoot, toInt (c[keys::chromaticRoot]), nullptr);
            tree.setProperty (ids::barId, toInt (element[keys::barNumber]), nullptr);
            tree.setProperty (ids::pos, static_cast<int> (*pos), nullptr);
            // A missing list leaves the property unset, whereas an empty one stores an empty text.
            if (pitches != nullptr)
                tree.setProperty (ids::pitchList, ChordPitchList (*pitches).toString(), nullptr);
            if (suffixes != nullptr)
            {
                std::vector<juce::String> texts;
                for (const auto& s : *suffixes)
                    texts.push_back (s.toString());
                // The texts pass through ids and back, so a suffix outside the table is stored as
                // an empty text: between two known ones it leaves two commas in a row.
                tree.setProperty (ids::suffixList, ChordSuffixList::fromSibeliusStringList (texts).toString(), nullptr);
            }
            staffBar.addChord (Chord (tree));
        }
    }
    return std::nullopt;
}
} // namespace tb
