#include "tools/zlt/payload/ScorePayload.h"

#include "engine/text/TextUtils.h"
#include "tools/zlt/payload/PayloadKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <set>
#include <typeinfo>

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
        // A parsed payload's objects are all of one class, known by its
        // type at once; the cast's search through the classes is kept for
        // any other.
        const auto* object = value.getObject();
        if (object != nullptr && typeid (*object) == typeid (juce::DynamicObject))
            return static_cast<const juce::DynamicObject*> (object);
        return dynamic_cast<const juce::DynamicObject*> (object);
    }

    // The objects of a list a few entries ahead are asked for while this
    // one is read: a large payload's objects lie far apart in memory, and
    // its walk otherwise waits on each in turn.
    // Two steps: an object eight entries ahead, then the members of the
    // one four ahead, asked for by then.
    constexpr int readAhead = 8;

    void prefetchObjectAhead (const juce::Array<juce::var>& list, int i)
    {
        if (i + readAhead < list.size())
            if (const auto* ahead = list.getReference (i + readAhead).getObject())
                __builtin_prefetch (ahead);
        if (i + readAhead / 2 < list.size())
            if (const auto* ahead = asObject (list.getReference (i + readAhead / 2)))
                __builtin_prefetch (const_cast<juce::DynamicObject*> (ahead)->getProperties().begin()); // read only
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

    /** Calls fn (row, staffBar) for each staff bar whose bar number has a row. */
    template <typename Fn>
    void forEachStaffBar (const juce::var& staffBarList,
                          const ScorePayloadBarTable& table,
                          const ScorePayloadBarIndex& index,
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

            if (const auto* row = rowOf (intMember (*staffBar, keys::barNumber), table, index))
                fn (*row, *staffBar);
        }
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
        forEachStaffBar (staffBarList, table, index, [&] (const ScorePayloadBarInfo& row, const juce::DynamicObject& staffBar) {
            const auto* items = staffBar.getProperty (listKey).getArray();

            if (items == nullptr)
                return;

            for (int i = 0; i < items->size(); ++i)
            {
                prefetchObjectAhead (*items, i);
                if (const auto* item = asObject (items->getReference (i)))
                    fn (row, *item);
            }
        });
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
        anywhere makes a controller, else the first "B" a pitch bend. On
        channel 1; none when the text makes no event. */
    std::optional<StaffEvent> commandEvent (const juce::String& text, double time)
    {
        const auto comma = text.indexOfChar (',');

        if (comma < 0)
            return std::nullopt;

        // Each number read in place from the character after the letter or
        // the comma: a leading integer skips the blanks before it and ends
        // before the comma, so no copy of the text is made.
        const auto from = [&text] (int index) { return juce::StringRef (text.getCharPointer() + index); };
        const auto value = text::readLenientInt (from (comma + 1));
        const auto c = text.indexOfChar ('C');

        if (c >= 0)
        {
            const auto number = c < comma ? text::readLenientInt (from (c + 1)) : 0;

            if (number < 0 || number > 127)
                return std::nullopt;

            return StaffEvent { time, { 0xb0, static_cast<juce::uint8> (number), static_cast<juce::uint8> (juce::jlimit (0, 127, value)) } };
        }

        if (text.indexOfChar ('B') < 0)
            return std::nullopt;

        // Score texts give the bend as a 7-bit value; larger ones are raw.
        const auto bend = (value >= 0 && value <= 127) ? value * 129 : juce::jlimit (0, 16383, value);
        return StaffEvent { time, { 0xe0, static_cast<juce::uint8> (bend & 127), static_cast<juce::uint8> ((bend >> 7) & 127) } };
    }

    juce::uint8 onChannel (int status, int channel)
    {
        return static_cast<juce::uint8> (status | juce::jlimit (0, 15, channel - 1));
    }

    // The largest gap, either way, between a tied note's end and its
    // continuation: hosts round tuplet positions by a tick or two.
    constexpr juce::int64 tieTolerance = 2;

    // Notes added in the order they are read, a note that continues an open
    // tie of its voice and pitch lengthening that note in place of its own.
    class TieJoiner
    {
    public:
        explicit TieJoiner (std::vector<ScorePayloadNote>& notesToFill) : notes (notesToFill) {}

        void add (const ScorePayloadNote& note)
        {
            const auto key = std::make_pair (note.voice, note.pitch);

            if (const auto open = openTies.find (key); open != openTies.end())
            {
                const auto position = open->second;
                openTies.erase (open);

                auto& openNote = notes[position];
                const auto gap = juce::int64 { note.start } - (juce::int64 { openNote.start } + openNote.duration);

                if (gap >= -tieTolerance && gap <= tieTolerance)
                {
                    openNote.duration = saturate (juce::int64 { note.start } + note.duration - openNote.start);
                    openNote.tied = note.tied;

                    if (note.tied)
                        openTies[key] = position;

                    return;
                }
            }

            notes.push_back (note);

            if (note.tied)
                openTies[key] = notes.size() - 1;
        }

    private:
        std::vector<ScorePayloadNote>& notes;
        std::map<std::pair<int, int>, size_t> openTies;
    };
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
    const auto member = [] (const juce::var& holder, const juce::Identifier& key) -> const juce::Array<juce::var>* {
        const auto* object = asObject (holder);
        return object != nullptr ? object->getProperty (key).getArray() : nullptr;
    };
    const auto add = [&] (const juce::var& holder) {
        if (const auto* notes = member (holder, keys::noteList))
            count += notes->size();
        return count > limit;
    };
    if (const auto* staves = member (payload, keys::staffList))
        for (const auto& staff : *staves)
        {
            if (add (staff))
                return true;
            if (const auto* bars = member (staff, keys::staffBarList))
                for (const auto& bar : *bars)
                    if (const auto* pots = member (bar, keys::potList))
                        for (int i = 0; i < pots->size(); ++i)
                        {
                            prefetchObjectAhead (*pots, i);
                            if (add (pots->getReference (i)))
                                return true;
                        }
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
    std::vector<ScorePayloadNote> output;
    TieJoiner joiner (output);

    for (const auto& note : notes)
        joiner.add (note);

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
    const auto channelOf = [&notes] (size_t i) { return juce::jlimit (1, 16, notes[i].voice); };
    const auto endOf = [&notes] (size_t i) { return juce::int64 { notes[i].start } + notes[i].duration; };
    // Each pitch's notes by start: every pair that sounds together in two
    // voices is found among the notes still sounding when the later starts.
    std::map<int, std::vector<size_t>> byPitch;
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].duration > 0)
            byPitch[notes[i].pitch].push_back (i);
    for (auto& [pitch, indices] : byPitch)
    {
        std::stable_sort (indices.begin(), indices.end(), [&notes] (size_t a, size_t b) { return notes[a].start < notes[b].start; });
        // The notes still sounding, by their ends, and how many of each
        // voice; a pitch held by many notes at once costs no more than its
        // notes (compared pair by pair, 500,000 notes of one chord took
        // minutes).
        using Ending = std::pair<juce::int64, size_t>;
        std::priority_queue<Ending, std::vector<Ending>, std::greater<>> sounding;
        std::map<int, size_t> soundingOfVoice;
        size_t soundingNotes = 0;
        // Of each voice above the first, its notes not yet on their own
        // channel that may still sound.
        std::map<int, std::vector<size_t>> waiting;
        for (const auto i : indices)
        {
            const auto& note = notes[i];
            for (; ! sounding.empty() && sounding.top().first <= note.start; sounding.pop())
            {
                --soundingOfVoice[notes[sounding.top().second].voice];
                --soundingNotes;
            }
            if (soundingNotes > soundingOfVoice[note.voice]) // another voice sounds this pitch
            {
                if (note.voice > 1)
                    channels[i] = channelOf (i);
                for (auto& [voice, notesOfVoice] : waiting)
                {
                    if (voice == note.voice)
                        continue;
                    for (const auto j : notesOfVoice)
                        if (endOf (j) > note.start)
                            channels[j] = channelOf (j);
                    notesOfVoice.clear(); // sounding now on their channel, or ended for good
                }
            }
            sounding.push ({ endOf (i), i });
            ++soundingOfVoice[note.voice];
            ++soundingNotes;
            if (note.voice > 1 && channels[i] == 1)
                waiting[note.voice].push_back (i);
        }
    }
    return channels;
}

juce::int64 countStaffNotes (const juce::var& staffBarList,
                             const ScorePayloadBarTable& table,
                             const ScorePayloadBarIndex& index,
                             juce::int64 stopPast)
{
    // readStaffBars's merging of ties, keeping of each open tie only the
    // start and length of the note it would lengthen.
    std::map<std::pair<int, int>, std::pair<int, int>> openTies; // (voice, pitch) -> (start, duration)
    juce::int64 count = 0;

    forEachStaffBarItem (staffBarList, table, index, keys::potList, [&] (const ScorePayloadBarInfo& row, const juce::DynamicObject& pot) {
        const auto* noteList = count > stopPast ? nullptr : pot.getProperty (keys::noteList).getArray();

        if (noteList == nullptr || noteList->isEmpty())
            return;

        std::optional<std::array<int, 3>> placeOfPot; // start, duration, voice
        const auto place = [&] {
            if (! placeOfPot.has_value())
                placeOfPot = std::array<int, 3> { saturate (juce::int64 { row.startTicks } + intMember (pot, keys::position)),
                                                  intMember (pot, keys::duration),
                                                  intMember (pot, keys::voice) };
            return *placeOfPot;
        };

        for (const auto& noteValue : *noteList)
        {
            const auto* note = asObject (noteValue);
            const auto pitch = note != nullptr ? intMember (*note, keys::pitch) : -1;

            if (pitch < 0 || pitch > 127)
                continue;

            const bool tied = varToBool (note->getProperty (keys::tied));

            // A note that is not tied, while no tie is open, is a note of
            // its own whatever its place.
            if (! tied && openTies.empty())
            {
                if (++count > stopPast)
                    return;
                continue;
            }

            const auto [start, duration, voice] = place();
            const auto key = std::make_pair (voice, pitch);

            if (const auto open = openTies.find (key); open != openTies.end())
            {
                const auto [openStart, openDuration] = open->second;
                openTies.erase (open);
                const auto gap = juce::int64 { start } - (juce::int64 { openStart } + openDuration);

                if (gap >= -tieTolerance && gap <= tieTolerance)
                {
                    if (tied)
                        openTies[key] = { openStart, saturate (juce::int64 { start } + duration - openStart) };
                    continue;
                }
            }

            if (tied)
                openTies[key] = { start, duration };

            if (++count > stopPast)
                return;
        }
    });

    return count;
}

StaffBarsRead readStaffBars (const juce::var& staffBarList,
                             const ScorePayloadBarTable& table,
                             const ScorePayloadBarIndex& index)
{
    // resolveTies over parseStaffNotes, note by note as they are read.
    StaffBarsRead read;
    auto& notes = read.notes;
    TieJoiner joiner (notes);

    forEachStaffBar (staffBarList, table, index, [&] (const ScorePayloadBarInfo& row, const juce::DynamicObject& staffBar) {
        if (const auto* pots = staffBar.getProperty (keys::potList).getArray())
        {
            for (int i = 0; i < pots->size(); ++i)
            {
                prefetchObjectAhead (*pots, i);
                const auto* pot = asObject (pots->getReference (i));
                const auto* noteList = pot != nullptr ? pot->getProperty (keys::noteList).getArray() : nullptr;

                if (noteList == nullptr || noteList->isEmpty())
                    continue;

                const auto start = saturate (juce::int64 { row.startTicks } + intMember (*pot, keys::position));
                const auto duration = intMember (*pot, keys::duration);
                const auto voice = intMember (*pot, keys::voice);

                forEachPlayableNote (*noteList, [&] (const juce::DynamicObject& note, int pitch) {
                    joiner.add ({ start, duration, pitch, voice, varToBool (note.getProperty (keys::tied)) });
                });
            }
        }

        if (const auto* commands = staffBar.getProperty (keys::commandList).getArray())
        {
            for (const auto& commandValue : *commands)
            {
                const auto* command = asObject (commandValue);

                if (command == nullptr)
                    continue;

                const auto time = intMember (*command, keys::position) * midiTicksPerPayloadTick + row.startMidiTicks;

                if (const auto event = commandEvent (command->getProperty (keys::text).toString(), time))
                    read.commands.push_back (*event);
            }
        }
    });

    return read;
}

std::vector<StaffEvent> staffEventsOf (const StaffBarsRead& staff)
{
    const auto& notes = staff.notes;
    const auto channels = channelsOfNotes (notes);

    // A staff's controllers and bends reach every voice that sounds on a
    // channel of its own.
    std::set<int> otherChannels (channels.begin(), channels.end());
    otherChannels.erase (1);

    std::vector<StaffEvent> events;
    events.reserve (notes.size() * 2 + staff.commands.size() * (1 + otherChannels.size()));

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        const auto pitch = static_cast<juce::uint8> (note.pitch);
        events.push_back ({ note.start * midiTicksPerPayloadTick, { onChannel (0x90, channels[i]), pitch, 100 } });
        events.push_back ({ (static_cast<double> (note.start) + note.duration) * midiTicksPerPayloadTick, { onChannel (0x80, channels[i]), pitch, 0 } });
    }

    for (const auto& command : staff.commands)
    {
        events.push_back (command);

        for (const auto channel : otherChannels)
        {
            auto copy = command;
            copy.bytes[0] = onChannel (copy.bytes[0] & 0xf0, channel);
            events.push_back (copy);
        }
    }

    return events;
}

void appendStaffBarsToMidiTrack (juce::MidiMessageSequence& track,
                                 const juce::var& staffBarList,
                                 const ScorePayloadBarTable& table,
                                 const ScorePayloadBarIndex& index)
{
    std::vector<juce::MidiMessage> events;

    for (const auto& e : staffEventsOf (readStaffBars (staffBarList, table, index)))
        events.push_back (juce::MidiMessage (e.bytes[0], e.bytes[1], e.bytes[2], e.time));

    appendInTimeOrder (track, events);
}
} // namespace zlt
