#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** Readers of the host's score context: staves and barline joins named as a
    musician names them, change sentences between two contexts, printed and
    internal bar numbers, loosely typed numbers and tuplet arithmetic.
    Missing members read as empty or 0; nothing here throws. Message thread. */
namespace cvt::cmd
{
/** Integers, 64-bit integers, booleans (true = 1), and doubles without a
    fractional part; nothing for anything else or a value outside int. */
std::optional<int> toInt (const juce::var& value);
/** Integers, 64-bit integers and doubles; nothing for booleans and the rest. */
std::optional<double> toNumber (const juce::var& value);

/** The staff entries of the instrument holding the staff, in list order
    (shared with the context: changing them changes the context). */
juce::Array<juce::var> instrumentStaves (const juce::var& context, int staffNum);
/** The staff's label, else its base name; "staff N" when the staff is not listed. */
juce::String staffName (const juce::var& context, int staffNum);
/** The base name of the instrument's first normal staff, else `staffName`. */
juce::String instrumentName (const juce::var& context, int staffNum);
/** Sets `label` on every staff entry (and `staffInInstrument`,
    `stavesInInstrument` on normal staves) in place. */
void addStaffLabels (juce::var& context);

/** "bar 5" or "bars 5-8", with the printed labels of the internal bars. */
juce::String barRange (const juce::var& context, int fromBar, int toBar);
/** The barline groups as (from, to) staff pairs, from <= to, both at least 1, sorted. */
std::vector<std::pair<int, int>> barlineGroups (const juce::var& context);
/** One staff, one whole instrument, or "A to B". */
juce::String staffRangeName (const juce::var& context, int fromStaff, int toStaff);
/** Replaces `barlineGroups` by its sorted form, each group labelled. */
void addBarlineGroupLabels (juce::var& context);
/** Sets `label` on every bracket entry ("Violin I to Viola bracket"). */
void addBracketLabels (juce::var& context);

/** "Added ...; Removed ..." between two labelled contexts, or empty. */
juce::String describeStaffChanges (const juce::var& before, const juce::var& after);
/** "Barlines now joined: ..." when the joins changed, or empty. */
juce::String describeBarlineChanges (const juce::var& before, const juce::var& after);

/** The printed label of an internal bar; the number itself outside `printedBars`. */
juce::String printedBar (const juce::var& context, int bar);
/** The internal bar whose printed label is `printed`, or why there is none:
    no bar or several bars carry it. Unchanged without `printedBars`. */
lang::Outcome<int> printedToInternal (const juce::var& context, int printed);

/** How much of the bar a tuplet of `count` notes of `unit` quarters occupies. */
double tupletPlayedQuarters (int count, double unit);
double tupletCapacityQuarters (int count, double unit);
/** `count` objects {position, duration} in quarters from the tuplet start,
    before any tuplet scaling; empty when count <= 0 or unit <= 0. */
juce::var equalTupletNotes (int count, double unit);
} // namespace cvt::cmd
