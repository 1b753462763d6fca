/*
 * Rebuilds a MuseScore snapshot as an export payload. The bars are read and sorted by tick first;
 * then each staff's notes are matched to a bar by binary search, grouped into chords in an ordered
 * map and written out bar by bar. All staves share the one bar list, which must be sorted and not
 * empty before staffObject runs. Entries that cannot be used are skipped, while a snapshot without
 * a usable bar gives the failure object.
 */
#include "tools/zlt/musescore/MuseScoreSnapshot.h"

#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>

namespace zlt
{
namespace
{
    struct BarInfo
    {
        int barNumber = 0;
        int tick = 0;
        // Kept beside the scaled length because notes are tested against the bar's end in snapshot
        // ticks, before any rounding.
        int lengthTicks = 0; // snapshot ticks
        juce::String meter;
        int length = 0; // ticks of 256 to a quarter
    };

    struct PotNote
    {
        int pitch = 0;
        bool tied = false;
    };

    // One chord, its position counted from the start of its bar and its notes in the order the
    // snapshot lists them.
    struct Pot
    {
        int barNumber = 0, position = 0, duration = 0, voice = 1;
        std::vector<PotNote> notes;
    };

    using PotKey = std::tuple<int, int, int, int>; // bar number, position, voice, duration

    // juce::var counts arrays as objects too.
    bool isObject (const juce::var& v) { return v.getDynamicObject() != nullptr; }

    juce::var failure (const juce::String& error)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (keys::success, false);
        object->setProperty (keys::error, error);
        return object;
    }

    // Snapshot ticks to ticks of 256 to a quarter, halves away from zero.
    int toPayloadTicks (juce::int64 ticks, int division)
    {
        // With a division of 480, 240 ticks give 128 and 1 tick gives 0.53, rounded to 1. The
        // clamp comes before the cast because casting a double outside the range of int is
        // undefined.
        const auto scaled = std::round ((double) ticks * 256.0 / (double) division);
        return (int) juce::jlimit (-2147483648.0, 2147483647.0, scaled);
    }

    juce::var potObject (const Pot& pot, int potNum)
    {
        juce::Array<juce::var> notes;
        for (const auto& note : pot.notes)
        {
            auto* n = new juce::DynamicObject();
            n->setProperty (keys::pitch, note.pitch);
            n->setProperty (keys::tied, note.tied);
            notes.add (n);
        }
        auto* object = new juce::DynamicObject();
        object->setProperty (keys::position, pot.position);
        object->setProperty (keys::duration, pot.duration);
        object->setProperty (keys::voice, pot.voice);
        object->setProperty (keys::noteList, notes);
        object->setProperty (keys::potNum, potNum);
        return object;
    }

    juce::var staffObject (const juce::var& staff, int count, const std::vector<BarInfo>& bars, int division)
    {
        const auto idx = staff[keys::staffIdx];
        // A zero-based staffIdx becomes a one-based number, so 2 gives staff 3. When it is void or
        // negative, the running count of staves stands in.
        const int staffNum = ! idx.isVoid() && varToInt (idx) >= 0 ? varToInt (idx) + 1 : count;
        auto name = staff[keys::name].toString().trim();
        if (name.isEmpty())
            name = "Staff " + juce::String (staffNum);

        // The key's order is also the output order: within a bar, chords come by position, then
        // voice, then duration.
        std::map<PotKey, Pot> pots;
        if (const auto* notes = staff[keys::noteList].getArray())
            for (const auto& note : *notes)
            {
                if (! isObject (note))
                    continue;
                const int pitch = varToInt (note[keys::pitch]);
                const int tick = varToInt (note[keys::tick]);
                // The tick test also protects the search below: for a tick before the first bar,
                // upper_bound returns begin() and std::prev would step outside the vector.
                if (pitch < 0 || pitch > 127 || tick < bars.front().tick)
                    continue;
                // Finds the last bar starting at or before the tick. With bars at 0 and 1920, tick
                // 1919 lands in the first and 1920 in the second.
                const auto bar = std::prev (std::upper_bound (bars.begin(), bars.end(), tick,
                                                              [] (int t, const BarInfo& b) { return t < b.tick; }));
                // Drops a note that falls in a gap after its bar or past the last one. A bar
                // without a positive length has no end to test, so it takes notes up to the next
                // bar's start. The sum is formed in 64 bits so that it cannot overflow.
                if (bar->lengthTicks > 0 && (juce::int64) tick >= (juce::int64) bar->tick + bar->lengthTicks)
                    continue;
                // Snapshot voices 0 to 3 become 1 to 4, and values outside are pulled to the
                // nearest, so 7 becomes 4.
                const int voice = juce::jlimit (0, 3, varToInt (note[keys::voice])) + 1;
                const int position = toPayloadTicks ((juce::int64) tick - bar->tick, division);
                const int duration = toPayloadTicks (varToInt (note[keys::durationTicks]), division);
                // Tested after scaling, so a note that rounds to nothing goes too: 1 tick at a
                // division of 1024 is 0.25, hence 0.
                if (duration < 1)
                    continue;
                // The first note with this key creates the chord and later ones join it, so the
                // assignments below only repeat equal values. Two notes of the same pitch are both
                // kept.
                auto& pot = pots[{ bar->barNumber, position, voice, duration }];
                pot.barNumber = bar->barNumber;
                pot.position = position;
                pot.voice = voice;
                pot.duration = duration;
                pot.notes.push_back ({ pitch, varToBool (note[keys::tied]) });
            }

        juce::Array<juce::var> staffBars;
        for (const auto& bar : bars)
        {
            juce::Array<juce::var> potList;
            // INT_MIN in the other fields makes the search start at the bar's first chord. Chord
            // numbers restart at 1 in each bar.
            for (auto it = pots.lower_bound ({ bar.barNumber, INT_MIN, INT_MIN, INT_MIN });
                 it != pots.end() && std::get<0> (it->first) == bar.barNumber; ++it)
                potList.add (potObject (it->second, potList.size() + 1));
            // A bar without chords is left out of the staff, though the payload's own bar list
            // still names it.
            if (potList.isEmpty())
                continue;
            auto* staffBar = new juce::DynamicObject();
            staffBar->setProperty (keys::barNumber, bar.barNumber);
            staffBar->setProperty (keys::potList, potList);
            staffBar->setProperty (keys::commandList, juce::Array<juce::var>());
            staffBars.add (staffBar);
        }

        auto* header = new juce::DynamicObject();
        header->setProperty (keys::staffNum, staffNum);
        header->setProperty (keys::fullInstrumentName, name);
        header->setProperty (keys::shortInstrumentName, name);
        header->setProperty (keys::styleId, juce::String());
        auto* object = new juce::DynamicObject();
        object->setProperty (keys::header, header);
        object->setProperty (keys::staffBarList, staffBars);
        return object;
    }
} // namespace

juce::var museScoreSnapshotToExportPayload (const juce::var& snapshot)
{
    if (! isObject (snapshot))
        return failure ("Empty MuseScore snapshot.");
    const auto* barList = snapshot[keys::barList].getArray();
    if (barList == nullptr || barList->isEmpty())
        return failure ("MuseScore snapshot has no bars.");

    // A missing or unusable division falls back to the default, which also keeps toPayloadTicks
    // from dividing by zero.
    int division = varToInt (snapshot[keys::division]);
    if (division < 1)
        division = museScoreDivision;

    std::vector<BarInfo> bars;
    for (const auto& bar : *barList)
    {
        if (! isObject (bar))
            continue;
        BarInfo info;
        info.barNumber = varToInt (bar[keys::barNumber]);
        info.tick = varToInt (bar[keys::tick]);
        info.lengthTicks = varToInt (bar[keys::lengthTicks]);
        info.meter = bar[keys::meter].toString();
        if (info.meter.isEmpty())
            info.meter = "4/4";
        info.length = toPayloadTicks (info.lengthTicks, division);
        bars.push_back (info);
    }
    // Reached when the list had entries but none was an object; staffObject reads bars.front() and
    // needs at least one.
    if (bars.empty())
        return failure ("MuseScore snapshot has no bars.");
    // The binary search in staffObject depends on this order. Where two bars share a tick, the one
    // with the higher number comes last and receives the notes.
    std::stable_sort (bars.begin(), bars.end(), [] (const BarInfo& a, const BarInfo& b)
                      { return std::tie (a.tick, a.barNumber) < std::tie (b.tick, b.barNumber); });

    auto* payload = new juce::DynamicObject();
    payload->setProperty (keys::success, true);
    payload->setProperty (keys::title, snapshot[keys::title]);
    payload->setProperty (keys::fileName, snapshot[keys::fileName]);

    juce::Array<juce::var> barEntries;
    for (const auto& bar : bars)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty (keys::barNumber, bar.barNumber);
        entry->setProperty (keys::externalBarNumber, juce::String (bar.barNumber));
        entry->setProperty (keys::meter, bar.meter);
        entry->setProperty (keys::length, bar.length);
        barEntries.add (entry);
    }
    payload->setProperty (keys::barList, barEntries);

    juce::Array<juce::var> staves;
    // Counts staff objects only, so a skipped entry does not use up a number.
    int count = 0;
    if (const auto* staffList = snapshot[keys::staffList].getArray())
        for (const auto& staff : *staffList)
            if (isObject (staff))
                staves.add (staffObject (staff, ++count, bars, division));
    payload->setProperty (keys::staffList, staves);
    return payload;
}
} // namespace zlt
