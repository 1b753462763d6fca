#pragma once

#include "tools/zlt/midi/MidiEventReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The notes of a MIDI file read another way than zlt::readMidiFileNotes
// reads them, for any bytes, well formed or not: the chunks walked as the
// format says, each track's messages read by JUCE's own parser
// (juce::MidiMessage: running status, a message cut short at the end of its
// chunk, meta events) but for system-exclusive packets, which JUCE reads up
// to the next F7 or status byte and this takes by their declared lengths;
// the note events of a moment sorted note-offs first, and paired through a
// map. Shared by the reader's tests and the MIDI fuzz target.
namespace zlttest
{
/** The file's header and the MTrk chunks that the format's rules read,
    each track handed to onTrack (its bytes and length) in file order
    before the next chunk is looked at: the first chunk after the header's
    length (or its three fields, when it claims fewer), other chunks
    skipped and not counted, nothing read past the last track the header
    counts. False where those rules refuse the file (no header, a file type
    above 2, a chunk before the last track cut short) or where onTrack
    answers false, which stops the walk. */
template <typename OnTrack>
bool walkTracksAsTheFormatReadsThem (const void* bytes, size_t size, int& fileType, int& timeFormat, OnTrack&& onTrack)
{
    const auto* data = static_cast<const std::uint8_t*> (bytes);
    size_t at = 0;
    const auto read32 = [&] (std::uint32_t& value)
    {
        if (size - at < 4)
            return false;
        value = (std::uint32_t (data[at]) << 24) | (std::uint32_t (data[at + 1]) << 16) | (std::uint32_t (data[at + 2]) << 8) | data[at + 3];
        at += 4;
        return true;
    };
    constexpr std::uint32_t mthd = 0x4d546864, mtrk = 0x4d54726b, riff = 0x52494646;

    std::uint32_t id = 0, length = 0;
    if (! read32 (id))
        return false;
    if (id == riff)
        for (int word = 0; word < 8; ++word)
            if (! read32 (id) || id == mthd)
                break;
    if (id != mthd || ! read32 (length) || length > size - at || size - at < 6)
        return false;

    fileType = (data[at] << 8) | data[at + 1];
    const auto wanted = static_cast<size_t> ((data[at + 2] << 8) | data[at + 3]);
    timeFormat = static_cast<std::int16_t> ((data[at + 4] << 8) | data[at + 5]);
    if (fileType > 2)
        return false;
    at += std::max<size_t> (6, length);

    for (size_t tracks = 0; tracks < wanted && at < size;)
    {
        if (! read32 (id) || ! read32 (length) || length > size - at)
            return false;
        if (id == mtrk)
        {
            ++tracks;
            if (! onTrack (data + at, static_cast<int> (length)))
                return false;
        }
        at += length;
    }
    return true;
}

/** The notes of a file as they pair, counted against the caller's bound
    over every track, as the reader counts what it holds. */
struct NoteCount
{
    size_t kept = 0;
    size_t allowed = 0;

    bool full() const { return kept > allowed; }
};

/** An event's delta time as the format writes it: 7-bit groups, most
    significant first, every byte but the last with its top bit set, four
    bytes at the most. The groups are gathered first and then weighed by
    their place; nothing where the bytes end, or four pass, before the
    last one. */
struct DeltaTime
{
    std::uint32_t ticks = 0;
    int length = 0;
};

inline std::optional<DeltaTime> deltaTimeAt (const std::uint8_t* bytes, int available)
{
    std::array<std::uint32_t, 4> groups {};
    for (int count = 1; count <= std::min (available, 4); ++count)
    {
        groups[count - 1] = bytes[count - 1] & 0x7fu;
        if (bytes[count - 1] >= 0x80)
            continue;

        DeltaTime delay { 0, count };
        for (int place = 0; place < count; ++place)
            delay.ticks |= groups[place] << (7 * (count - 1 - place));
        return delay;
    }
    return std::nullopt;
}

/** One track's notes, and its time signatures when asked for; false once
    the count is full, the rest of the track unread. The note events of a
    moment pair together, note-offs first: times never fall within a track,
    so that is the events sorted by time with note-offs first at a time. */
inline bool notesOfTrack (const std::uint8_t* data, int size, std::vector<zlt::MidiNote>& notes, std::vector<zlt::MidiTimeSignature>* meters, NoteCount& count)
{
    struct NoteEvent
    {
        int slot;
        int velocity;
        bool on;
    };
    std::vector<NoteEvent> moment;
    double momentTime = 0.0;
    double time = 0.0, end = 0.0;
    juce::uint8 runningStatus = 0;

    std::map<int, std::pair<double, int>> sounding; // slot: start, velocity
    const auto finish = [&notes, &count] (int slot, std::pair<double, int> note, double at)
    {
        if (at > note.first)
        {
            notes.push_back ({ note.first, at, static_cast<std::uint8_t> (slot / 128), static_cast<std::uint8_t> (slot % 128), static_cast<std::uint8_t> (note.second) });
            ++count.kept;
        }
        return ! count.full();
    };
    const auto pairMoment = [&]
    {
        std::stable_partition (moment.begin(), moment.end(), [] (const NoteEvent& e) { return ! e.on; });
        for (const auto& e : moment)
        {
            if (const auto found = sounding.find (e.slot); found != sounding.end())
            {
                const auto note = found->second;
                sounding.erase (found);
                if (! finish (e.slot, note, momentTime))
                    return false;
            }
            if (e.on)
                sounding[e.slot] = { momentTime, std::clamp (e.velocity, 1, 127) };
        }
        moment.clear();
        return true;
    };

    while (const auto delay = deltaTimeAt (data, size))
    {
        time += delay->ticks;
        if (delay->length >= size)
            break;
        data += delay->length;
        size -= delay->length;

        int used = 0;
        if (data[0] == 0xf0 || data[0] == 0xf7)
        {
            const auto length = juce::MidiMessage::readVariableLengthValue (data + 1, size - 1);
            if (! length.isValid())
                break;
            used = static_cast<int> (std::min<juce::int64> (size, 1 + length.bytesUsed + juce::int64 { length.value }));
        }
        else
        {
            const juce::MidiMessage m (data, size, used, runningStatus, time);
            if (used <= 0)
                break;
            const auto* raw = m.getRawData();
            if ((raw[0] & 0xf0) != 0xf0)
                runningStatus = raw[0];
            if ((m.isNoteOn (true) || m.isNoteOff (true)) && m.getRawDataSize() >= 3 && m.getNoteNumber() < 128)
            {
                if (time != momentTime && ! pairMoment())
                    return false;
                momentTime = time;
                moment.push_back ({ (m.getChannel() - 1) * 128 + m.getNoteNumber(), raw[2], m.isNoteOn (false) });
            }
            if (meters != nullptr && m.getRawDataSize() >= 2 && m.isTimeSignatureMetaEvent() && m.getMetaEventLength() >= 2)
                meters->push_back ({ time, m.getMetaEventData()[0], m.getMetaEventData()[1] });
        }
        data += used;
        size -= used;
        end = time;
    }

    if (! pairMoment())
        return false;
    for (const auto& [slot, note] : sounding)
        if (! finish (slot, note, end))
            return false;
    return true;
}

/** What zlt::readMidiFileNotes must give for any bytes, holding at most
    maxNotes as it does: each track read before the next chunk is looked
    at, so that a file is refused for its notes where the reader stops for
    them, whatever follows. */
inline zlt::MidiReadStatus readNotesAsTheyShouldRead (const void* data, size_t size, size_t maxNotes, zlt::MidiFileNotes& notes)
{
    notes = {};
    NoteCount count { 0, maxNotes };
    const auto read = walkTracksAsTheFormatReadsThem (data, size, notes.fileType, notes.timeFormat, [&] (const std::uint8_t* track, int length)
                                                      {
                                                          auto* meters = notes.tracks.empty() ? &notes.firstTrackMeters : nullptr;
                                                          return notesOfTrack (track, length, notes.tracks.emplace_back(), meters, count);
                                                      });
    if (count.full())
        return zlt::MidiReadStatus::tooManyNotes;
    return read ? zlt::MidiReadStatus::ok : zlt::MidiReadStatus::unreadable;
}

/** The same without a bound on the notes: false where the reader must
    refuse the bytes. */
inline bool readNotesAsTheyShouldRead (const void* data, size_t size, zlt::MidiFileNotes& notes)
{
    return readNotesAsTheyShouldRead (data, size, std::numeric_limits<size_t>::max(), notes) == zlt::MidiReadStatus::ok;
}

/** Where two readings differ, in words; empty when they agree. */
inline std::string differenceBetween (const zlt::MidiFileNotes& a, const zlt::MidiFileNotes& b)
{
    if (a.fileType != b.fileType || a.timeFormat != b.timeFormat)
        return "file type or time format";
    if (a.tracks.size() != b.tracks.size())
        return "number of tracks";
    if (a.firstTrackMeters.size() != b.firstTrackMeters.size())
        return "number of time signatures";

    for (size_t i = 0; i < a.firstTrackMeters.size(); ++i)
    {
        const auto& x = a.firstTrackMeters[i];
        const auto& y = b.firstTrackMeters[i];
        if (x.time != y.time || x.numerator != y.numerator || x.denominatorPower != y.denominatorPower)
            return "time signature " + std::to_string (i);
    }

    for (size_t t = 0; t < a.tracks.size(); ++t)
    {
        const auto& x = a.tracks[t];
        const auto& y = b.tracks[t];
        if (x.size() != y.size())
            return "track " + std::to_string (t) + ": " + std::to_string (x.size()) + " notes against " + std::to_string (y.size());

        for (size_t n = 0; n < x.size(); ++n)
        {
            const auto& p = x[n];
            const auto& q = y[n];
            if (p.start != q.start || p.end != q.end || p.channel != q.channel || p.key != q.key || p.velocity != q.velocity)
                return "track " + std::to_string (t) + ", note " + std::to_string (n);
        }
    }

    return {};
}
} // namespace zlttest
