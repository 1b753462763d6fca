/*
 * Builds the controller list and converts between controller numbers, their text ids and note
 * names. The list takes each id from controlNumToId and appends a short name where the table has
 * one, so the text before the bracket is what controlIdToNum reads back. Pitch bend shares the
 * number space through a negative number that no controller from 0 to 127 can collide with.
 */
#include "music/MidiUtils.h"

namespace utils::midi
{
namespace
{
    // Has to fit in an int8 to pass through controlNumToId, and to stay below 0 so that the sorted
    // map lists it first.
    constexpr int pitchBend = -2;

    // Short names of the controllers that have one. They are kept letter for
    // letter, the misspelt "Bightness" included: these are the names users
    // already know from the tool's menus.
    constexpr std::pair<int, const char*> shortNames[] = {
        { pitchBend, "Pitch Bend" },
        { 0, "BankSel MSB" },
        { 1, "Modulation" },
        { 2, "Breath" },
        { 4, "Foot" },
        { 5, "Portamento" },
        { 6, "DataEnt MSB" },
        { 7, "Volume" },
        { 8, "Balance" },
        { 10, "Pan" },
        { 11, "Expression" },
        { 16, "Gen Purp 1" },
        { 17, "Gen Purp 2" },
        { 18, "Gen Purp 3" },
        { 19, "Gen Purp 4" },
        { 32, "BankSel LSB" },
        { 33, "Modulation LSB" },
        { 34, "Breath LSB" },
        { 36, "Foot LSB" },
        { 37, "Porta LSB" },
        { 38, "Data Ent LSB" },
        { 39, "Volume LSB" },
        { 40, "Balance LSB" },
        { 42, "Pan LSB" },
        { 43, "Exp LSB" },
        { 64, "Sustain" },
        { 65, "Porta On/Off" },
        { 66, "Sostenuto" },
        { 67, "Soft Pedal" },
        { 68, "Legato FS" },
        { 69, "Hold 2" },
        { 70, "Sound Var" },
        { 71, "Timber/Harmonic" },
        { 72, "Release Time" },
        { 73, "Attack Time" },
        { 74, "Bightness" },
        { 80, "Gen Purp 5" },
        { 81, "Gen Purp 6" },
        { 82, "Gen Purp 7" },
        { 83, "Gen Purp 8" },
        { 84, "Porta Ctrl" },
        { 91, "ExtEff 1 Depth" },
        { 92, "ExtEff 2 Depth" },
        { 93, "ExtEff 3 Depth" },
        { 94, "ExtEff 4 Depth" },
        { 95, "ExtEff 5 Depth" },
        { 96, "Data Incr" },
        { 97, "Data Decr" },
        { 98, "NRPN LSB" },
        { 99, "NRPN MSB" },
        { 100, "RPN LSB" },
        { 101, "RPN MSB" },
        { 120, "AllSndOff" },
        { 121, "ResetAllCtrl" },
        { 122, "Local Ctrl" },
        { 123, "AllNoteOff" },
        { 124, "Omni Mode Off" },
        { 125, "Omni Mode On" },
        { 126, "Mono Mode On" },
        { 127, "Poly Mode On" },
    };
} // namespace

std::map<int, juce::String> getMidiControlNums()
{
    std::map<int, juce::String> controls;

    controls[pitchBend] = controlNumToId (pitchBend);
    // The counter is an int because an int8 can never exceed 127, so the loop would not end; only
    // the argument is narrowed.
    for (int number = 0; number <= 127; ++number)
        controls[number] = controlNumToId ((juce::int8) number);

    // Runs after every id is in place, because the names are appended to them. Each number in the
    // table already has an entry by now, so the subscript adds none; a number without a row, such
    // as 3, keeps its bare id.
    for (const auto& [number, name] : shortNames)
        controls[number] << " (" << name << ")";

    return controls;
}

int controlIdToNum (juce::String id)
{
    // The match is exact, so "b" is read as a number and gives 0.
    return id == "B" ? pitchBend : id.getIntValue();
}

juce::String controlNumToId (juce::int8 num)
{
    return num == pitchBend ? juce::String ("B") : juce::String ((int) num);
}

juce::String pitchToNoteName (juce::int8 note)
{
    static constexpr const char* noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Division truncates toward zero: 58 gives 4 and remainder 10, hence "A#3", while -13 gives -1
    // and remainder -1.
    const auto octaves = note / 12;
    const auto remainder = note - 12 * octaves;

    // A negative remainder would index before the table, so the letter is left out: -13 becomes
    // "-2", but -12, with remainder 0, becomes "C-2".
    return juce::String (remainder >= 0 ? noteNames[remainder] : "") + juce::String (octaves - 1);
}
} // namespace utils::midi
