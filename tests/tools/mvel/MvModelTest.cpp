/*
 * Tests Morvel's model without a window or a host: key texts, the state tree, the "Apply" argument
 * and the rules behind the knob and the quality buttons. Nearly all of it works on one MvState,
 * whose properties a test sets, passes through a model function and reads back. The payload from
 * the host fills the keys, the knob and buttons choose a key or an interval, and buildApplyArg
 * turns the outcome into the message for the plug-in. Missing or odd properties fall back to key
 * mode and C major.
 */
#include "tools/mvel/model/MvApplyArg.h"
#include "tools/mvel/model/MvKnobOptions.h"

#include <gtest/gtest.h>

using namespace mvel;

namespace
{
MvState stateWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    MvState state;
    for (const auto& [name, value] : properties)
        state.getTree().setProperty (name, value, nullptr);
    return state;
}

// A missing property also reads as an empty text, so tests for removal ask hasProperty instead.
juce::String prop (const MvState& state, const juce::Identifier& id) { return state.getTree()[id].toString(); }
} // namespace

TEST (MvKey, TextForms)
{
    struct Case
    {
        const char* name;
        mv::Key::Type type;
        const char* text;
    };
    // The name is a letter with at most one accidental; what follows is dropped, so "Gbb" gives Gb
    // and "Ex" gives E. An empty name gives C.
    const Case names[] = {
        { "Bb", mv::Key::Major, "Bb_Major" },
        { "F#", mv::Key::Minor, "F#_Minor" },
        { "C", mv::Key::Major, "C_Major" },
        { "Ex", mv::Key::Minor, "E_Minor" },
        { "Gbb", mv::Key::Major, "Gb_Major" },
        { "", mv::Key::Major, "C_Major" },
    };
    for (const auto& c : names)
        EXPECT_EQ (mv::Key::fromName (c.name, c.type).toString(), c.text) << c.name;

    // Only the exact word "Minor" makes a minor key: "Eb_minor" comes out major, and so does the
    // text with "_x" at its end. A name without a type part is not used at all, so "Db" falls back
    // to C major.
    const std::pair<const char*, const char*> texts[] = {
        { "Bb_Minor", "Bb_Minor" },
        { "F#_Major", "F#_Major" },
        { "Eb_minor", "Eb_Major" },
        { "Db", "C_Major" },
        { "", "C_Major" },
        { "A#_Minor_x", "A#_Major" },
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ (mv::Key::fromString (text).toString(), expected) << text;
}

TEST (MvState, OpenPayloadWithItsTrailingComma)
{
    struct Case
    {
        const char* payload;
        const char* key;
        const char* type;
    };
    const Case cases[] = {
        { R"({"srcKeyName":"Bb","srcKeyIsMajor":1,})", "Bb_Major", "Major" },
        { R"({"srcKeyName":"F#","srcKeyIsMajor":0,})", "F#_Minor", "Minor" },
        { R"({"srcKeyName":"Eq major","srcKeyIsMajor":1,})", "E_Major", "Major" },
    };
    for (const auto& c : cases)
    {
        // Both properties are set beforehand to show what an opening clears and what it keeps: the
        // chosen interval goes, while the transposing mode stays.
        auto state = stateWith ({ { "selectedInterval", "Maj3" }, { "transposingMode", "Interval" } });
        juce::var payload;
        // The trailing comma is not strict JSON, yet the payload must parse as it is sent.
        ASSERT_TRUE (juce::JSON::parse (c.payload, payload).wasOk()) << c.payload;
        state.takeOpenPayload (payload);
        EXPECT_EQ (prop (state, mv::IDs::sourceKey), c.key);
        EXPECT_EQ (prop (state, mv::IDs::selectedKey), c.key);
        EXPECT_EQ (prop (state, mv::IDs::knobKeyType), c.type);
        EXPECT_FALSE (state.getTree().hasProperty (mv::IDs::selectedInterval));
        EXPECT_EQ (state.getTransposingMode(), MvState::TransposingMode::Interval);
    }
}

TEST (MvState, ApplyReplySetsTheSourceKeyOnly)
{
    auto state = stateWith ({ { "selectedKey", "D_Major" }, { "sourceKey", "C_Major" }, { "knobKeyType", "Major" } });
    // Neither false nor an empty value holds a key, and both must leave the state untouched.
    state.takeApplyReply (false);
    state.takeApplyReply ({});
    EXPECT_EQ (prop (state, mv::IDs::sourceKey), "C_Major");

    state.takeApplyReply (juce::JSON::parse (R"({"srcKeyName": "Ab", "srcKeyIsMajor": false})"));
    EXPECT_EQ (prop (state, mv::IDs::sourceKey), "Ab_Minor");
    EXPECT_EQ (prop (state, mv::IDs::knobKeyType), "Minor");
    // The user's choice survives the reply. Only the source key and the knob's key type follow the
    // host, so the type may now differ from that of the selected key.
    EXPECT_EQ (prop (state, mv::IDs::selectedKey), "D_Major");
}

TEST (MvApplyArg, ArgumentsInOrder)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, juce::var>> state;
        ApplySubAction sub;
        const char* json;
    };
    // In interval mode itvDegree is the interval's number less one, signed: "-Min3" gives "-2". A
    // unison's degree is 0 and can't show a direction, so "-Aug1" relies on itvUpward being "0".
    // Type "4" stands for both Min3 and Dim3, and itvQuality tells them apart. A key name is
    // worked out only for a signature, from the source key: Bb and Maj2 give C.
    const Case cases[] = {
        { "key mode, minor",
          { { "selectedKey", "Eb_Minor" }, { "knobKeyType", "Minor" } },
          ApplySubAction::TransposeMusic,
          R"({"subAction": "TransposeMusic", "trWrittenSig": "0", "autoPlay": "0", "mode": "K", "destKeyName": "Eb", "destKeyType": "Minor", "itvType": "", "itvDegree": "", "itvUpward": "", "itvQuality": ""})" },
        { "key mode without a key sends C; options on",
          { { "transposingMode", "Sideways" }, { "autoPlay", true }, { "transposeWrittenSignatures", 1 } },
          ApplySubAction::Play,
          R"({"subAction": "Play", "trWrittenSig": "1", "autoPlay": "1", "mode": "K", "destKeyName": "C", "destKeyType": "Major", "itvType": "", "itvDegree": "", "itvUpward": "", "itvQuality": ""})" },
        { "key mode signature",
          { { "selectedKey", "F#_Major" }, { "knobKeyType", "Major" }, { "autoPlay", false } },
          ApplySubAction::InsertSignature,
          R"({"subAction": "InsertSignature", "trWrittenSig": "0", "autoPlay": "0", "mode": "K", "destKeyName": "F#", "destKeyType": "Major", "itvType": "", "itvDegree": "", "itvUpward": "", "itvQuality": ""})" },
        { "interval down a minor third",
          { { "transposingMode", "Interval" }, { "selectedInterval", "-Min3" }, { "selectedKey", "D_Major" } },
          ApplySubAction::TransposeMusic,
          R"({"subAction": "TransposeMusic", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": "4", "itvDegree": "-2", "itvUpward": "0", "itvQuality": "Min"})" },
        { "interval signature from the source key",
          { { "transposingMode", "Interval" }, { "selectedInterval", "Maj2" }, { "sourceKey", "Bb_Major" } },
          ApplySubAction::InsertSignature,
          R"({"subAction": "InsertSignature", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "C", "destKeyType": "", "itvType": "5", "itvDegree": "1", "itvUpward": "1", "itvQuality": "Maj"})" },
        { "interval signature a major third up from A",
          { { "transposingMode", "Interval" }, { "selectedInterval", "Maj3" }, { "sourceKey", "A_Major" } },
          ApplySubAction::InsertSignature,
          R"({"subAction": "InsertSignature", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "C#", "destKeyType": "", "itvType": "5", "itvDegree": "2", "itvUpward": "1", "itvQuality": "Maj"})" },
        { "interval mode without an interval",
          { { "transposingMode", "Interval" } },
          ApplySubAction::InsertSignature,
          R"({"subAction": "InsertSignature", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": "", "itvDegree": "", "itvUpward": "", "itvQuality": ""})" },
        { "unison and augmented",
          { { "transposingMode", "Interval" }, { "selectedInterval", "-Aug1" } },
          ApplySubAction::Play,
          R"({"subAction": "Play", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": "6", "itvDegree": "0", "itvUpward": "0", "itvQuality": "Aug"})" },
        { "a diminished third shares the minor third's code, not its name",
          { { "transposingMode", "Interval" }, { "selectedInterval", "Dim3" } },
          ApplySubAction::TransposeMusic,
          R"({"subAction": "TransposeMusic", "trWrittenSig": "0", "autoPlay": "0", "mode": "I", "destKeyName": "", "destKeyType": "", "itvType": "4", "itvDegree": "2", "itvUpward": "1", "itvQuality": "Dim"})" },
    };
    // The whole text is compared, so the order of the properties counts as well as their values,
    // and flags and numbers must be sent as strings.
    for (const auto& c : cases)
        EXPECT_EQ (juce::JSON::toString (buildApplyArg (stateWith (c.state), c.sub), true), c.json) << c.name;
}

TEST (MvKnobOptions, DragPointsToOptions)
{
    struct Case
    {
        double degrees, distance;
        int option; // -1: none
    };
    // Up to a distance of 10 the drag picks nothing. Beyond it the angle is divided by 24 and
    // rounded: 90 degrees gives 3.75 and so option 4, 80 gives 3.33 and so option 3. 359 degrees
    // rounds to 15, which wraps to option 0. The border between options 3 and 4 lies at 84
    // degrees.
    const Case cases[] = {
        { 0, 10, -1 },
        { 123, 5, -1 },
        { 0, 11, 0 },
        { 90, 60, 4 },
        { 80, 60, 3 },
        { 200, 60, 8 },
        { 270, 60, 11 },
        { 359, 60, 0 },
        { 354.5, 60, 0 },
        { 340, 60, 14 },
        { 84.2, 1000, 4 },
        { 83.8, 1000, 3 },
    };
    for (const auto& c : cases)
    {
        // Clockwise from the top, screen y downward.
        const double a = juce::degreesToRadians (c.degrees);
        // Offsets are whole pixels, which at a distance of 60 can shift the angle by about half a
        // degree. The cases at 84.2 and 83.8 degrees therefore use a distance of 1000, where the
        // rounding is too small to carry them over the border.
        const int dx = (int) std::lround (c.distance * std::sin (a));
        const int dy = (int) std::lround (-c.distance * std::cos (a));
        const auto option = MvKnobOptions::optionForOffset (dx, dy);
        EXPECT_EQ (option.value_or (-1), c.option) << c.degrees << " degrees at " << c.distance;
    }
}

TEST (MvKnobOptions, SelectionInBothModes)
{
    struct Case
    {
        const char* lastPressed; // nullptr: none
        int option;
        const char* interval; // nullptr: removed
    };
    // Options 1 to 7 go up by that number and 8 to 14 go down by 15 less the option, so 12 is a
    // third down. The quality comes from the last interval pressed if the new number allows it:
    // after Min6, option 2 gives Min2, but option 5 gives Per5. With nothing pressed it is major
    // or perfect.
    const Case cases[] = {
        { nullptr, 3, "Maj3" },
        { nullptr, 4, "Per4" },
        { nullptr, 12, "-Maj3" },
        { nullptr, 14, "-Per1" },
        { "Min6", 5, "Per5" },
        { "Min6", 2, "Min2" },
        { "Aug4", 7, "Aug7" },
        { "Dim3", 11, "-Dim4" },
        { nullptr, 0, nullptr },
    };
    for (const auto& c : cases)
    {
        // No case picks option 6, so the Maj6 set here must change every time; for option 0 it
        // must be removed.
        auto state = stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "Maj6" } });
        if (c.lastPressed != nullptr)
            state.getTree().setProperty (mv::IDs::lastPressedInterval, c.lastPressed, nullptr);
        MvKnobOptions::select (state, c.option);
        SCOPED_TRACE (c.option);
        if (c.interval == nullptr)
            EXPECT_FALSE (state.getTree().hasProperty (mv::IDs::selectedInterval));
        else
            EXPECT_EQ (prop (state, mv::IDs::selectedInterval), c.interval);
        // Reading the state back must give the option just selected, or the handle would jump away
        // from where it was dragged.
        EXPECT_EQ (MvKnobOptions::selectedIn (state), c.option);
    }

    auto minor = stateWith ({ { "knobKeyType", "Minor" }, { "sourceKey", "F#_Major" } });
    MvKnobOptions::select (minor, 6);
    // The type comes from knobKeyType, not from the source key, which is major here.
    EXPECT_EQ (prop (minor, mv::IDs::selectedKey), "F#_Minor");
    juce::StringArray labels;
    for (int i = 0; i < MvKnobOptions::numOptions; ++i)
        labels.add (MvKnobOptions::labelOf (i, MvState::TransposingMode::Key, mv::Key::Minor));
    // The keys go up in fifths from C to C# at option 7, start again at Cb and end on F. The order
    // is the same for minor, so the knob has Cbm but no G#m.
    EXPECT_EQ (labels.joinIntoString (" "), "Cm Gm Dm Am Em Bm F#m C#m Cbm Gbm Dbm Abm Ebm Bbm Fm");
    EXPECT_EQ (MvKnobOptions::labelOf (0, MvState::TransposingMode::Interval, mv::Key::Major), ".");
    EXPECT_EQ (MvKnobOptions::labelOf (9, MvState::TransposingMode::Interval, mv::Key::Major), "-6");
    // The source key is F# major while the knob shows minor keys; the match goes by the name
    // alone.
    EXPECT_TRUE (MvKnobOptions::isSourceKey (minor, 6));
    EXPECT_FALSE (MvKnobOptions::isSourceKey (minor, 7));

    // Keys the knob does not hold leave the handle; nor is their disc shown.
    auto offKnob = stateWith ({ { "selectedKey", "A#_Minor" }, { "sourceKey", "G#_Major" } });
    EXPECT_FALSE (MvKnobOptions::selectedIn (offKnob).has_value());
    for (int i = 0; i < MvKnobOptions::numOptions; ++i)
        EXPECT_FALSE (MvKnobOptions::isSourceKey (offKnob, i));
    // A state without any key counts as C, option 0, unlike a key that the knob does not hold,
    // which gives no option.
    EXPECT_EQ (MvKnobOptions::selectedIn (MvState()), 0);
}

TEST (MvKnobOptions, AutoApplyOnlyFromTheSecondDragEvent)
{
    MvDragMemory memory;
    // An event applies only if its option differs from that of the event before: the first 3 has
    // none before it, the second repeats it, and 4 is a change.
    const std::pair<int, bool> events[] = { { 3, false }, { 3, false }, { 4, true }, { 4, false }, { 0, true }, { 0, false } };
    for (const auto& [option, applies] : events)
        EXPECT_EQ (memory.onDrag (option), applies) << option;

    // The first event ever, even on another option than 0, never applies.
    MvDragMemory fresh;
    // The memory must start out empty and not at option 0, or this first event would count as a
    // change.
    EXPECT_FALSE (fresh.onDrag (5));
}

TEST (MvQualityButtons, EnabledByDegreeAndPressed)
{
    using music::Interval;
    auto state = stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "Maj3" } });
    // A third can be minor or major but not perfect, and for a fifth it is the other way round.
    // The direction plays no part, as "-Per5" shows below.
    EXPECT_FALSE (MvQualityButtons::isEnabled (state, Interval::Per));
    EXPECT_TRUE (MvQualityButtons::isEnabled (state, Interval::Min));
    EXPECT_TRUE (MvQualityButtons::isPressed (state, Interval::Maj));

    MvQualityButtons::press (state, Interval::Dim);
    // The press keeps the number and changes the quality. It also records the interval as last
    // pressed, which is where later knob selections take their quality from.
    EXPECT_EQ (prop (state, mv::IDs::selectedInterval), "Dim3");
    EXPECT_EQ (prop (state, mv::IDs::lastPressedInterval), "Dim3");

    auto fifth = stateWith ({ { "transposingMode", "Interval" }, { "selectedInterval", "-Per5" } });
    EXPECT_TRUE (MvQualityButtons::isEnabled (fifth, Interval::Per));
    EXPECT_FALSE (MvQualityButtons::isEnabled (fifth, Interval::Maj));

    // No transposingMode is set here, so the state is in key mode and the interval it holds must
    // not enable a button.
    auto keyMode = stateWith ({ { "selectedInterval", "Maj3" } });
    auto none = stateWith ({ { "transposingMode", "Interval" } });
    for (auto quality : MvQualityButtons::rows)
    {
        EXPECT_FALSE (MvQualityButtons::isEnabled (keyMode, quality));
        EXPECT_FALSE (MvQualityButtons::isEnabled (none, quality));
    }
    // With no interval chosen there is no number to give a quality to, so the press must leave
    // nothing behind for later selections.
    MvQualityButtons::press (none, Interval::Aug);
    EXPECT_FALSE (none.getTree().hasProperty (mv::IDs::lastPressedInterval));
}
