#include "tools/zlt/payload/ScorePayload.h"

#include "engine/text/TextUtils.h"
#include "tools/zlt/payload/PayloadKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace zlt
{
namespace
{
    int saturate (juce::int64 value)
    {
        return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value));
    }

    const juce::DynamicObject* asObject (const juce::var& value)
    {
        return value.getDynamicObject();
    }

    int intMember (const juce::DynamicObject& object, const juce::Identifier& key)
    {
        return varToInt (object.getProperty (key));
    }

    // Unknown bar numbers are no row at all: their staff bar is skipped.
    const ScorePayloadBarInfo* rowOf (int barNumber, const ScorePayloadBarTable& table, const ScorePayloadBarIndex& index)
    {
        const auto found = index.find (barNumber);

        if (found == index.end() || found->second < 0 || found->second >= static_cast<int> (table.size()))
            return nullptr;

        return &table[static_cast<size_t> (found->second)];
    }

    /** Calls fn (row, item) for each object in the list under listKey of each
        staff bar whose bar number has a row. */
    template <typename Fn>
    void forEachStaffBarItem (const juce::var& staffBarList,
                              const ScorePayloadBarTable& table,
                              const ScorePayloadBarIndex& index,
                              const juce::Identifier& listKey,
                              Fn&& fn)
    {
        const auto* staffBars = staffBarList.getArray();

        if (staffBars == nullptr)
            return;

        for (const auto& staffBarValue : *staffBars)
        {
            const auto* staffBar = asObject (staffBarValue);

            if (staffBar == nullptr)
                continue;

            const auto* row = rowOf (intMember (*staffBar, keys::barNumber), table, index);

            if (row == nullptr)
                continue;

            const auto* items = staffBar->getProperty (listKey).getArray();

            if (items == nullptr)
                continue;

            for (const auto& itemValue : *items)
                if (const auto* item = asObject (itemValue))
                    fn (*row, *item);
        }
    }

    /** Calls fn (note, pitch) for each object of a note list whose pitch is a
        MIDI note number. */
    template <typename Fn>
    void forEachPlayableNote (const juce::Array<juce::var>& noteList, Fn&& fn)
    {
        for (const auto& noteValue : noteList)
        {
            const auto* note = asObject (noteValue);

            if (note == nullptr)
                continue;

            const auto pitch = intMember (*note, keys::pitch);

            if (pitch < 0 || pitch > 127)
                continue;

            fn (*note, pitch);
        }
    }

    /** command := ... ("C" controller | "B" ...) "," value; the first "C"
        anywhere makes a controller, else the first "B" a pitch bend. */
    void appendCommand (std::vector<juce::MidiMessage>& events, const juce::String& text, double time)
    {
        const auto comma = text.indexOfChar (',');

        if (comma < 0)
            return;

        const auto value = text::readLenientInt (text.substring (comma + 1).trim());
        const auto c = text.indexOfChar ('C');

        if (c >= 0)
        {
            const auto number = c < comma ? text::readLenientInt (text.substring (c + 1, comma).trim()) : 0;

            if (number < 0 || number > 127)
                return;

            events.push_back (juce::MidiMessage::controllerEvent (1, number, juce::jlimit (0, 127, value)).withTimeStamp (time));
            return;
        }

        if (text.indexOfChar ('B') < 0)
            return;

        // Score texts give the bend as a 7-bit value; larger ones are raw.
        const auto bend = (value >= 0 && value <= 127) ? value * 129 : juce::jlimit (0, 16383, value);
        events.push_back (juce::MidiMessage::pitchWheel (1, bend).withTimeStamp (time));
    }
} // namespace

int varToInt (const juce::var& value)
{
    if (value.isInt())
        return static_cast<int> (value);

    if (value.isInt64())
        return static_cast<int> (static_cast<std::uint32_t> (static_cast<juce::int64> (value)));

    if (value.isDouble())
    {
        const auto d = static_cast<double> (value);

        if (std::isnan (d))
            return 0;

        return static_cast<int> (juce::jlimit<double> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::trunc (d)));
    }

    if (value.isString())
        return text::readLenientInt (value.toString());

    return 0;
}

bool varToBool (const juce::var& value)
{
    if (value.isBool())
        return static_cast<bool> (value);

    if (value.isInt() || value.isInt64() || value.isDouble())
        return static_cast<double> (value) != 0.0;

    return false;
}

bool isExportScorePayload (const juce::var& payload)
{
    const auto* object = asObject (payload);

    if (object == nullptr)
        return false;

    const auto* bars = object->getProperty (keys::barList).getArray();
    return bars != nullptr && ! bars->isEmpty();
}

bool holdsMoreNotesThan (const juce::var& payload, int limit)
{
    juce::int64 count = 0;
    const auto add = [&] (const juce::var& holder) {
        if (const auto* notes = holder[keys::noteList].getArray())
            count += notes->size();
        return count > limit;
    };
    if (const auto* staves = payload[keys::staffList].getArray())
        for (const auto& staff : *staves)
        {
            if (add (staff))
                return true;
            if (const auto* bars = staff[keys::staffBarList].getArray())
                for (const auto& bar : *bars)
                    if (const auto* pots = bar[keys::potList].getArray())
                        for (const auto& pot : *pots)
                            if (add (pot))
                                return true;
        }
    return false;
}

lang::Outcome<ScorePayloadBars> buildScorePayloadBarTable (const juce::var& barList)
{
    using Laid = lang::Outcome<ScorePayloadBars>;
    const auto* bars = barList.getArray();

    if (bars == nullptr)
        return Laid::failure ("Score payload is missing the bar list.");

    ScorePayloadBars laid;
    auto& table = laid.table;
    auto& index = laid.index;

    // The sum is kept in 64 bits: lengths come from outside, and a start
    // beyond the 32-bit range saturates rather than wrapping.
    juce::int64 sum = 0;

    for (const auto& element : *bars)
    {
        const auto* bar = asObject (element);

        if (bar == nullptr)
            continue;

        ScorePayloadBarInfo row;
        row.barNumber = intMember (*bar, keys::barNumber);
        row.length = intMember (*bar, keys::length);

        // meter := numerator "/" denominator, the "/" after the first character
        const auto meter = bar->getProperty (keys::meter).toString();
        const auto slash = meter.indexOfChar ('/');

        if (slash > 0)
        {
            row.numerator = text::readLenientInt (meter.substring (0, slash));
            row.denominator = text::readLenientInt (meter.substring (slash + 1));
        }

        row.startTicks = saturate (sum);
        row.startMidiTicks = row.startTicks * midiTicksPerPayloadTick;

        index[row.barNumber] = static_cast<int> (table.size());
        table.push_back (row);
        sum += row.length;
    }

    if (table.empty())
        return Laid::failure ("Score payload contains no bars in the selection.");

    laid.totalMidiTicks = static_cast<double> (saturate (sum)) * midiTicksPerPayloadTick;
    return laid;
}

std::vector<ScorePayloadNote> parseStaffNotes (const juce::var& staffBarList,
                                               const ScorePayloadBarTable& table,
                                               const ScorePayloadBarIndex& index)
{
    std::vector<ScorePayloadNote> notes;

    forEachStaffBarItem (staffBarList, table, index, keys::potList, [&notes] (const ScorePayloadBarInfo& row, const juce::DynamicObject& pot) {
        const auto* noteList = pot.getProperty (keys::noteList).getArray();

        if (noteList == nullptr || noteList->isEmpty())
            return;

        const auto start = saturate (juce::int64 { row.startTicks } + intMember (pot, keys::position));
        const auto duration = intMember (pot, keys::duration);
        const auto voice = intMember (pot, keys::voice);

        forEachPlayableNote (*noteList, [&] (const juce::DynamicObject& note, int pitch) {
            notes.push_back ({ start, duration, pitch, voice, varToBool (note.getProperty (keys::tied)) });
        });
    });

    return notes;
}

std::vector<ScorePayloadNote> resolveTies (const std::vector<ScorePayloadNote>& notes)
{
    // The largest gap, either way, between a tied note's end and its
    // continuation: hosts round tuplet positions by a tick or two.
    constexpr juce::int64 tieTolerance = 2;

    std::vector<ScorePayloadNote> output;
    std::map<std::pair<int, int>, size_t> openTies;

    for (const auto& note : notes)
    {
        const auto key = std::make_pair (note.voice, note.pitch);
        const auto open = openTies.find (key);

        if (open != openTies.end())
        {
            const auto position = open->second;
            openTies.erase (open);

            auto& openNote = output[position];
            const auto gap = juce::int64 { note.start } - (juce::int64 { openNote.start } + openNote.duration);

            if (gap >= -tieTolerance && gap <= tieTolerance)
            {
                openNote.duration = saturate (juce::int64 { note.start } + note.duration - openNote.start);
                openNote.tied = note.tied;

                if (note.tied)
                    openTies[key] = position;

                continue;
            }
        }

        output.push_back (note);

        if (note.tied)
            openTies[key] = output.size() - 1;
    }

    return output;
}

void forEachNoteInStaffBarList (const juce::var& staffBarList,
                                const ScorePayloadBarTable& table,
                                const ScorePayloadBarIndex& index,
                                const ScorePayloadNoteCallback& callback)
{
    if (! callback)
        return;

    for (const auto& note : resolveTies (parseStaffNotes (staffBarList, table, index)))
        callback (note.start * midiTicksPerPayloadTick,
                  (static_cast<double> (note.start) + note.duration) * midiTicksPerPayloadTick,
                  note.pitch);
}

void forEachNoteInFlatImportStaffList (const juce::var& staffList, const ScorePayloadNoteCallback& callback)
{
    const auto* staves = staffList.getArray();

    if (staves == nullptr || ! callback)
        return;

    for (const auto& staffValue : *staves)
    {
        const auto* staff = asObject (staffValue);

        if (staff == nullptr)
            continue;

        const auto* noteList = staff->getProperty (keys::noteList).getArray();

        if (noteList == nullptr)
            continue;

        forEachPlayableNote (*noteList, [&callback] (const juce::DynamicObject& note, int pitch) {
            const auto start = static_cast<double> (intMember (note, keys::relativeTicks));
            const auto duration = juce::jmax (1, intMember (note, keys::duration));
            callback (start, start + duration, pitch);
        });
    }
}

void appendInTimeOrder (juce::MidiMessageSequence& track, std::vector<juce::MidiMessage>& events)
{
    // One sort, then every event lands at the end of the track: added in
    // the payload's order, each would search back through the track for its
    // place, which grows with the square of a staff's events.
    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b) {
        return a.getTimeStamp() < b.getTimeStamp();
    });

    for (const auto& event : events)
        track.addEvent (event);
}

std::vector<int> channelsOfNotes (const std::vector<ScorePayloadNote>& notes)
{
    std::vector<int> channels (notes.size(), 1);
    // Each pitch's notes by start: every pair that sounds together in two
    // voices is found among the notes still sounding when the later starts.
    std::map<int, std::vector<size_t>> byPitch;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].duration > 0)
            byPitch[notes[i].pitch].push_back (i);
    for (auto& [pitch, indices] : byPitch)
    {
        std::stable_sort (indices.begin(), indices.end(), [&notes] (size_t a, size_t b) { return notes[a].start < notes[b].start; });
        std::vector<size_t> sounding;
        for (const auto i : indices)
        {
            const auto& note = notes[i];
            sounding.erase (std::remove_if (sounding.begin(), sounding.end(), [&] (size_t j) {
                                return juce::int64 { notes[j].start } + notes[j].duration <= note.start;
                            }),
                            sounding.end());
            for (const auto j : sounding)
                if (notes[j].voice != note.voice)
                    for (const auto k : { i, j })
                        if (notes[k].voice > 1)
                            channels[k] = juce::jlimit (1, 16, notes[k].voice);
            sounding.push_back (i);
        }
    }
    return channels;
}

void appendStaffBarsToMidiTrack (juce::MidiMessageSequence& track,
                                 const juce::var& staffBarList,
                                 const ScorePayloadBarTable& table,
                                 const ScorePayloadBarIndex& index)
{
    std::vector<juce::MidiMessage> events;

    const auto notes = resolveTies (parseStaffNotes (staffBarList, table, index));
    const auto channels = channelsOfNotes (notes);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        events.push_back (juce::MidiMessage::noteOn (channels[i], note.pitch, static_cast<juce::uint8> (100)).withTimeStamp (note.start * midiTicksPerPayloadTick));
        events.push_back (juce::MidiMessage::noteOff (channels[i], note.pitch, static_cast<juce::uint8> (0))
                              .withTimeStamp ((static_cast<double> (note.start) + note.duration) * midiTicksPerPayloadTick));
    }

    // A staff's controllers and bends reach every voice that sounds on a
    // channel of its own.
    std::set<int> otherChannels (channels.begin(), channels.end());
    otherChannels.erase (1);
    forEachStaffBarItem (staffBarList, table, index, keys::commandList, [&events, &otherChannels] (const ScorePayloadBarInfo& row, const juce::DynamicObject& command) {
        const auto time = intMember (command, keys::position) * midiTicksPerPayloadTick + row.startMidiTicks;
        const auto before = events.size();
        appendCommand (events, command.getProperty (keys::text).toString(), time);
        if (events.size() == before)
            return;
        const auto added = events.back();
        for (const auto channel : otherChannels)
        {
            auto copy = added;
            copy.setChannel (channel);
            events.push_back (copy);
        }
    });

    appendInTimeOrder (track, events);
}
} // namespace zlt
