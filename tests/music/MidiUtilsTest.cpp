/*
 * Checks the list of MIDI controllers, the text ids that stand for them, and the naming of notes.
 * Pitch bend is no numbered controller, so it travels in the same map under -2 and has the id "B".
 * The list is checked for order and exact names, then each of its numbers is sent through both id
 * conversions and must come back unchanged. Note naming shares nothing with the list and is tested
 * by its octave arithmetic.
 */
#include "music/MidiUtils.h"

#include <gtest/gtest.h>

namespace midi = utils::midi;

TEST (MidiUtils, ControllerListHasPitchBendThenEveryControllerInOrder)
{
    const auto controls = midi::getMidiControlNums();
    // Controllers 0 to 127 plus pitch bend. The assertion ends the test on a wrong size, since
    // dereferencing begin() or rbegin() of an empty map is undefined.
    ASSERT_EQ (controls.size(), 129u);

    auto it = controls.begin();
    EXPECT_EQ (it->first, -2);
    EXPECT_EQ (it->second, "B (Pitch Bend)");

    // Counting up from 0 beside the iterator makes a gap fail at the first number after it.
    int expected = 0;
    for (++it; it != controls.end(); ++it)
        EXPECT_EQ (it->first, expected++);

    EXPECT_EQ (controls.rbegin()->first, 127);
    EXPECT_EQ (controls.rbegin()->second, "127 (Poly Mode On)");
}

TEST (MidiUtils, ControllerNamesLetterForLetter)
{
    // Names are compared character by character, abbreviations included, so a changed display name
    // has to be changed here as well.
    const std::map<int, juce::String> named {
        { -2, "B (Pitch Bend)" },
        { 0, "0 (BankSel MSB)" },
        { 1, "1 (Modulation)" },
        { 2, "2 (Breath)" },
        { 4, "4 (Foot)" },
        { 5, "5 (Portamento)" },
        { 6, "6 (DataEnt MSB)" },
        { 7, "7 (Volume)" },
        { 8, "8 (Balance)" },
        { 10, "10 (Pan)" },
        { 11, "11 (Expression)" },
        { 16, "16 (Gen Purp 1)" },
        { 17, "17 (Gen Purp 2)" },
        { 18, "18 (Gen Purp 3)" },
        { 19, "19 (Gen Purp 4)" },
        { 32, "32 (BankSel LSB)" },
        { 33, "33 (Modulation LSB)" },
        { 34, "34 (Breath LSB)" },
        { 36, "36 (Foot LSB)" },
        { 37, "37 (Porta LSB)" },
        { 38, "38 (Data Ent LSB)" },
        { 39, "39 (Volume LSB)" },
        { 40, "40 (Balance LSB)" },
        { 42, "42 (Pan LSB)" },
        { 43, "43 (Exp LSB)" },
        { 64, "64 (Sustain)" },
        { 65, "65 (Porta On/Off)" },
        { 66, "66 (Sostenuto)" },
        { 67, "67 (Soft Pedal)" },
        { 68, "68 (Legato FS)" },
        { 69, "69 (Hold 2)" },
        { 70, "70 (Sound Var)" },
        { 71, "71 (Timber/Harmonic)" },
        { 72, "72 (Release Time)" },
        { 73, "73 (Attack Time)" },
        { 74, "74 (Bightness)" },
        { 80, "80 (Gen Purp 5)" },
        { 81, "81 (Gen Purp 6)" },
        { 82, "82 (Gen Purp 7)" },
        { 83, "83 (Gen Purp 8)" },
        { 84, "84 (Porta Ctrl)" },
        { 91, "91 (ExtEff 1 Depth)" },
        { 92, "92 (ExtEff 2 Depth)" },
        { 93, "93 (ExtEff 3 Depth)" },
        { 94, "94 (ExtEff 4 Depth)" },
        { 95, "95 (ExtEff 5 Depth)" },
        { 96, "96 (Data Incr)" },
        { 97, "97 (Data Decr)" },
        { 98, "98 (NRPN LSB)" },
        { 99, "99 (NRPN MSB)" },
        { 100, "100 (RPN LSB)" },
        { 101, "101 (RPN MSB)" },
        { 120, "120 (AllSndOff)" },
        { 121, "121 (ResetAllCtrl)" },
        { 122, "122 (Local Ctrl)" },
        { 123, "123 (AllNoteOff)" },
        { 124, "124 (Omni Mode Off)" },
        { 125, "125 (Omni Mode On)" },
        { 126, "126 (Mono Mode On)" },
        { 127, "127 (Poly Mode On)" },
    };
    // A map silently drops a repeated key, so the size shows whether a row was entered twice. The
    // count of bare names below depends on it: 129 - 60 = 69.
    ASSERT_EQ (named.size(), 60u);

    int bare = 0;
    for (const auto& [number, name] : midi::getMidiControlNums())
    {
        SCOPED_TRACE (number);
        if (const auto found = named.find (number); found != named.end())
        {
            EXPECT_EQ (name, found->second);
        }
        else
        {
            // A controller without a name of its own shows just its number, as 3 gives "3".
            EXPECT_EQ (name, juce::String (number));
            ++bare;
        }
    }
    EXPECT_EQ (bare, 69);
}

TEST (MidiUtils, ControllerIdsReadAndWrite)
{
    struct Case
    {
        const char* id;
        int number;
    };
    // Only the exact text "B" means pitch bend. Anything else is read as a number: leading blanks
    // are skipped, reading stops at the first non-digit, and no digits give 0. So "b" and "B "
    // come out as controller 0, indistinguishable from a real "0". There is no range check, as
    // "300" shows.
    const Case reads[] = {
        { "B", -2 },
        { "64", 64 },
        { "b", 0 },
        { "", 0 },
        { "-2", -2 },
        { " 7", 7 },
        { "12abc", 12 },
        { "B ", 0 },
        { "Bx", 0 },
        { "300", 300 },
    };
    for (const auto& c : reads)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (midi::controlIdToNum (c.id), c.number);
    }

    // Only -2 becomes a letter; its neighbour -1 is written as a plain number.
    EXPECT_EQ (midi::controlNumToId (-2), "B");
    EXPECT_EQ (midi::controlNumToId (7), "7");
    EXPECT_EQ (midi::controlNumToId (0), "0");
    EXPECT_EQ (midi::controlNumToId (127), "127");
    EXPECT_EQ (midi::controlNumToId (-1), "-1");

    // Every offered controller survives the trip through its id.
    for (const auto& [number, name] : midi::getMidiControlNums())
        EXPECT_EQ (midi::controlIdToNum (midi::controlNumToId ((juce::int8) number)), number) << name;
}

TEST (MidiUtils, NoteNamesWithOctave)
{
    struct Case
    {
        int note;
        const char* name;
    };
    // The octave is the note divided by 12, less one: 58 / 12 is 4, so octave 3, and remainder 10
    // is A#. Division truncates toward zero, so -1 gives octave -1 with a negative remainder,
    // which has no letter, leaving just "-1". An exact multiple such as -12 still has remainder 0
    // and reads "C-2".
    const Case cases[] = {
        { 60, "C4" },
        { 58, "A#3" },
        { 0, "C-1" },
        { 127, "G9" },
        { 61, "C#4" },
        { 11, "B-1" },
        { 69, "A4" },
        { 12, "C0" },
        { -1, "-1" },
        { -12, "C-2" },
        { -13, "-2" },
        { -128, "-11" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        // The cast sets the range of notes to -128 to 127, and the table holds both ends.
        EXPECT_EQ (midi::pitchToNoteName ((juce::int8) c.note), c.name);
    }
}
