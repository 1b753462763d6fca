/*
 * Checks the helpers that turn a raw score context into staff labels, change sentences and bar
 * numbers for people to read. Most tests build a small context as JSON text, pass it through the
 * labelling steps and compare the resulting words. The change sentences need two labelled
 * contexts, before and after, because staves are compared by label. Bar numbers come in two kinds,
 * internal ones that count from 1 and printed ones that may repeat, and much of the expected text
 * depends on the step between them.
 */
#include "tools/cvt/catalog/ScoreContextHelpers.h"

#include <gtest/gtest.h>

namespace
{
namespace cmd = cvt::cmd;
using juce::var;

var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }

// An entry without a label gives an empty string, so it keeps its place in the list. The named
// list must exist, as its array is used without a check.
juce::StringArray labels (const var& context, const char* list = "staffList")
{
    juce::StringArray out;
    for (const auto& e : *context[list].getArray())
        out.add (e["label"].toString());
    return out;
}

/** A staff entry: staff number, instrument top staff, full name, kind. */
juce::String staff (int n, int top, const char* name, const char* kind = "normal", int from = 0, int to = 0)
{
    // The name goes into the JSON as it is, so it must not contain quotes or backslashes. Bars of
    // 0 mean that no range is given.
    return juce::String::formatted (R"({"staffNum": %d, "instrumentTopStaffNum": %d, "fullInstrumentName": "%s", "shortInstrumentName": "", "kind": "%s", "ossiaFromBar": %d, "ossiaToBar": %d})",
                                    n,
                                    top,
                                    name,
                                    kind,
                                    from,
                                    to);
}

var context (const juce::StringArray& staves, const char* extra = "")
{
    // The fourth and fifth bars both print as "4", so from bar 5 on the printed number is one
    // lower: internal bars 5 to 8 print as 4 to 7. The extra text lands after the staff list and
    // must begin with its own comma.
    return parse (("{\"printedBars\": [\"1\", \"2\", \"3\", \"4\", \"4\", \"5\", \"6\", \"7\"], \"staffList\": [" + staves.joinIntoString (", ") + "]" + extra + "}").toRawUTF8());
}

var labelled (var c)
{
    // Staves are labelled first, since the labels of groups and brackets are made of staff names.
    // The helpers change the object behind the var, and copies of a var share that object, so a
    // context passed in by name would be changed too.
    cmd::addStaffLabels (c);
    cmd::addBarlineGroupLabels (c);
    cmd::addBracketLabels (c);
    return c;
}

TEST (StaffLabels, PartWordsFollowTheNumberOfStaves)
{
    // Two staves are upper and lower, and three add a middle. The organ is the exception, with
    // pedals as its third staff. From four staves on, the inner ones are numbered by their place
    // in the instrument.
    const auto c = labelled (context ({ staff (1, 1, "Piano"), staff (2, 1, "Piano"), staff (3, 3, "Organ"), staff (4, 3, "Organ"), staff (5, 3, "Organ"), staff (6, 6, "Harp"), staff (7, 6, "Harp"), staff (8, 6, "Harp"), staff (9, 9, "Marimba"), staff (10, 9, "Marimba"), staff (11, 9, "Marimba"), staff (12, 9, "Marimba") }));
    EXPECT_EQ (labels (c), juce::StringArray ({ "Piano (upper)", "Piano (lower)", "Organ (upper)", "Organ (middle)", "Organ (pedals)", "Harp (upper)", "Harp (middle)", "Harp (lower)", "Marimba (upper)", "Marimba (staff 2)", "Marimba (staff 3)", "Marimba (lower)" }));
    const auto& lower = (*c["staffList"].getArray())[1];
    EXPECT_EQ ((int) lower["staffInInstrument"], 2);
    EXPECT_EQ ((int) lower["stavesInInstrument"], 2);
    // The staff was built with an ossiaFromBar of 0, and labelling removes the key from a normal
    // staff.
    EXPECT_FALSE (lower.hasProperty ("ossiaFromBar"));
}

TEST (StaffLabels, LikeNamedSingleStaffInstrumentsAreNumbered)
{
    // Staff 4 shares its top staff with staff 3 but is an ossia, so that instrument still counts
    // as having one staff and becomes Violin (3).
    const auto c = labelled (context ({ staff (1, 1, "Violin"), staff (2, 2, "Violin"), staff (3, 3, "Violin"), staff (4, 3, "Violin", "ossia", 5, 8), staff (5, 5, "Violin"), staff (6, 5, "Violin") }));
    // The ossia keeps the plain name; the two-staff Violin is not numbered.
    EXPECT_EQ (labels (c), juce::StringArray ({ "Violin", "Violin (2)", "Violin (3)", "Ossia below Violin, bars 4-7", "Violin (upper)", "Violin (lower)" }));
}

TEST (StaffLabels, OssiaLabelsCarryPrintedBars)
{
    // Internal bars 5 to 8 read as 4-7, a range of one bar uses the singular, and a range of zeros
    // leaves the bars out.
    struct Case
    {
        int from, to;
        const char* label;
    } cases[] = {
        { 5, 8, "Ossia above Flute, bars 4-7" },
        { 5, 5, "Ossia above Flute, bar 4" },
        { 0, 0, "Ossia above Flute" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.label);
        const auto c = labelled (context ({ staff (1, 1, "Flute", "ossia", k.from, k.to), staff (2, 1, "Flute") }));
        EXPECT_EQ (labels (c)[0], k.label);
        // An ossia keeps this key even when its value is 0, so it is the kind of staff and not the
        // number that decides.
        EXPECT_TRUE ((*c["staffList"].getArray())[0].hasProperty ("ossiaFromBar"));
    }
    // Above or below follows the order of the staves: here the ossia comes after the staff it
    // belongs to.
    const auto below = labelled (context ({ staff (1, 1, "Flute"), staff (2, 1, "Flute", "ossia") }));
    EXPECT_EQ (labels (below)[1], "Ossia below Flute");
}

TEST (StaffLabels, UnnamedAndUnlistedStaves)
{
    // A name of spaces counts as no name, and the label falls back to the staff number. A staff
    // that is not in the list gets the same words in lower case.
    const auto c = labelled (context ({ staff (1, 1, "  ") }));
    EXPECT_EQ (labels (c)[0], "Staff 1");
    EXPECT_EQ (cmd::staffName (c, 9), "staff 9");
    EXPECT_EQ (cmd::instrumentName (c, 9), "staff 9");
    auto notAList = parse (R"({"staffList": 3})");
    cmd::addStaffLabels (notAList); // nothing to label, and nothing breaks
    EXPECT_EQ (notAList["staffList"].toString(), "3");
}

TEST (BarlineGroups, SortedOrderedAndLabelled)
{
    // Reversed ends are swapped, so 3 to 2 becomes 2 to 3. The groups that start at staff 0 or
    // have no start are dropped, one staff alone is kept, and the rest are sorted by first staff.
    // Brackets keep the order they came in.
    const auto c = labelled (context ({ staff (1, 1, "Piano"), staff (2, 1, "Piano"), staff (3, 3, "Violin"), staff (4, 4, "Viola") },
                                      R"(, "barlineGroups": [{"fromStaffNum": 3, "toStaffNum": 2}, {"fromStaffNum": 2, "toStaffNum": 1}, {"fromStaffNum": 0, "toStaffNum": 4}, {"fromStaffNum": 4, "toStaffNum": 4}, {"toStaffNum": 3}],
                                          "brackets": [{"kind": "bracket", "fromStaffNum": 3, "toStaffNum": 4}, {"kind": "brace", "fromStaffNum": 1, "toStaffNum": 2}])"));
    // A group that covers a whole instrument takes its plain name, while one that cuts into it
    // names the staff, as in Piano (lower).
    EXPECT_EQ (juce::JSON::toString (c["barlineGroups"], true),
               R"([{"fromStaffNum": 1, "toStaffNum": 2, "label": "Piano"}, {"fromStaffNum": 2, "toStaffNum": 3, "label": "Piano (lower) to Violin"}, {"fromStaffNum": 4, "toStaffNum": 4, "label": "Viola"}])");
    EXPECT_EQ (labels (c, "brackets"), juce::StringArray ({ "Violin to Viola bracket", "Piano brace" }));
}

TEST (ChangeSentences, StavesComparedByLabelText)
{
    const auto twoFlutes = labelled (context ({ staff (1, 1, "Flute"), staff (2, 2, "Flute") }));
    const auto oneFlute = labelled (context ({ staff (1, 1, "Flute") }));
    EXPECT_EQ (cmd::describeStaffChanges (twoFlutes, oneFlute), "Removed Flute (2).");
    EXPECT_EQ (cmd::describeStaffChanges (oneFlute, oneFlute), "");

    const auto withOboe = labelled (context ({ staff (1, 1, "Flute"), staff (2, 2, "Oboe") }));
    EXPECT_EQ (cmd::describeStaffChanges (oneFlute, withOboe), "Added Oboe.");
    // Staff 2 is present in both contexts, but its label changed, so it counts as one staff added
    // and another removed, with additions first.
    EXPECT_EQ (cmd::describeStaffChanges (twoFlutes, withOboe), "Added Oboe.\nRemoved Flute (2).");
    // A context without a staff list gives no sentence, and its staves are not reported as
    // removed.
    EXPECT_EQ (cmd::describeStaffChanges (oneFlute, parse ("{}")), "");

    // An ossia whose bars changed is the same staff.
    const auto ossia58 = labelled (context ({ staff (1, 1, "Flute", "ossia", 5, 8), staff (2, 1, "Flute") }));
    // The labels differ, bars 4-7 against bars 4-5, but the bar range is left out of the
    // comparison.
    const auto ossia56 = labelled (context ({ staff (1, 1, "Flute", "ossia", 5, 6), staff (2, 1, "Flute") }));
    EXPECT_EQ (cmd::describeStaffChanges (ossia58, ossia56), "");
}

TEST (ChangeSentences, Barlines)
{
    const juce::StringArray staves { staff (1, 1, "Flute"), staff (2, 2, "Oboe"), staff (3, 3, "Horn") };
    // Staves 2 and 3 are in no group here, which means that each has its own barline.
    const auto separate = labelled (context (staves, R"(, "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 1}])"));
    const auto all = labelled (context (staves, R"(, "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 3}])"));
    const auto two = labelled (context (staves, R"(, "barlineGroups": [{"fromStaffNum": 1, "toStaffNum": 2}])"));
    EXPECT_EQ (cmd::describeBarlineChanges (separate, all), "Barlines now joined: Flute to Horn.");
    // The closing sentence is added when some staves lie outside the joined group, here the Horn.
    // It is missing above, where the group covers all three.
    EXPECT_EQ (cmd::describeBarlineChanges (separate, two), "Barlines now joined: Flute to Oboe. Every other staff has its own barline.");
    EXPECT_EQ (cmd::describeBarlineChanges (all, separate), "Barlines now: every staff has its own barline.");
    EXPECT_EQ (cmd::describeBarlineChanges (all, all), "");
    // A context with no barline groups at all says nothing about barlines, which is not the same
    // as every staff standing alone.
    EXPECT_EQ (cmd::describeBarlineChanges (all, context (staves)), "");
}

TEST (BarNumbers, PrintedAndInternal)
{
    const auto c = parse (R"({"printedBars": ["1", "2", "2", "3"]})");
    EXPECT_EQ (cmd::printedBar (c, 3), "2");
    // A bar beyond the list prints as its own number.
    EXPECT_EQ (cmd::printedBar (c, 9), "9");
    EXPECT_EQ (cmd::barRange (c, 4, 4), "bar 3");

    EXPECT_EQ (cmd::printedToInternal (c, 3).valueOr (0), 4);
    // Bars 2 and 3 both print as "2", so the lookup fails and names both instead of picking one.
    const auto twice = cmd::printedToInternal (c, 2);
    EXPECT_FALSE (twice.ok());
    EXPECT_EQ (twice.errorText(), "printed bar 2 appears 2 times (internal bars 2, 3); ask the user which one, or use barNumbering \"internal\"");
    const auto missing = cmd::printedToInternal (c, 9);
    EXPECT_FALSE (missing.ok());
    EXPECT_EQ (missing.errorText(), "printed bar 9 does not exist in the score (see printedBarRuns)");
    // Without printed bars there is nothing to translate, and the number is taken as internal.
    EXPECT_EQ (cmd::printedToInternal (parse ("{}"), 9).valueOr (0), 9);
}

TEST (LooseNumbers, ToIntAndToNumber)
{
    // A fraction is no integer and is not rounded. True counts as the integer 1 but not as a
    // number, and text is neither, even "4". 1 << 40 does not fit an int and is refused instead of
    // wrapped, while as a double it is exact.
    struct Case
    {
        var value;
        std::optional<int> asInt;
        std::optional<double> asNumber;
    } cases[] = {
        { 4.0, 4, 4.0 },
        { 4.5, std::nullopt, 4.5 },
        { true, 1, std::nullopt },
        { "4", std::nullopt, std::nullopt },
        { (juce::int64) 7, 7, 7.0 },
        { (juce::int64) 1 << 40, std::nullopt, (double) ((juce::int64) 1 << 40) },
        { 1e300, std::nullopt, 1e300 },
        { var(), std::nullopt, std::nullopt },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.value.toString());
        EXPECT_EQ (cmd::toInt (k.value), k.asInt);
        EXPECT_EQ (cmd::toNumber (k.value), k.asNumber);
    }
}

TEST (Tuplets, EqualNotes)
{
    // Each note starts where the one before it ends, in written lengths. The expected list is
    // parsed from text and printed again, so both sides get the same number formatting.
    EXPECT_EQ (juce::JSON::toString (cmd::equalTupletNotes (3, 0.5), true),
               juce::JSON::toString (parse (R"([{"position": 0.0, "duration": 0.5}, {"position": 0.5, "duration": 0.5}, {"position": 1.0, "duration": 0.5}])"), true));
    // No unit or no notes gives an empty list, not notes of zero length.
    EXPECT_EQ (cmd::equalTupletNotes (3, 0).size(), 0);
    EXPECT_EQ (cmd::equalTupletNotes (0, 0.5).size(), 0);
    // The first argument is the right side of the ratio here and the left side below, so for 3:2
    // the calls take 2 and 3: 2 * 0.5 = 1.0 played, 3 * 0.5 = 1.5 written.
    EXPECT_DOUBLE_EQ (cmd::tupletPlayedQuarters (2, 0.5), 1.0);
    EXPECT_DOUBLE_EQ (cmd::tupletCapacityQuarters (3, 0.5), 1.5);
}
} // namespace
