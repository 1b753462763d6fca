#pragma once

#include "tools/zlt/midi/MidiEventReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

// The events the import needs, taken from juce::MidiFile::readFrom (without
// matching note-offs): what zlt::readMidiFileEvents must give for any bytes
// JUCE reads, and, for a file whose chunks only the format's own rules read,
// for the same tracks spelled so that JUCE reads them. Shared by the
// reader's tests and the MIDI fuzz target.
namespace zlttest
{
/** The file's header and the MTrk chunks that the format's rules read (other
    chunks skipped and not counted, nothing read past the last track the
    header counts), written again with the header counting them; nothing
    where those rules refuse the file: no header, a file type above 2, a
    type 0 header that does not count one track, a chunk before the last
    track cut short. */
inline std::optional<std::vector<std::uint8_t>> tracksAsTheFormatReadsThem (const void* bytes, size_t size)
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
        return std::nullopt;
    if (id == riff)
        for (int word = 0; word < 8; ++word)
            if (! read32 (id) || id == mthd)
                break;
    if (id != mthd || ! read32 (length) || length > size - at || size - at < 6)
        return std::nullopt;

    const auto type = (data[at] << 8) | data[at + 1];
    const auto wanted = static_cast<unsigned> ((data[at + 2] << 8) | data[at + 3]);
    if (type > 2 || (type == 0 && wanted != 1))
        return std::nullopt;
    std::vector<std::uint8_t> out { 'M', 'T', 'h', 'd', 0, 0, 0, 6, data[at], data[at + 1], 0, 0, data[at + 4], data[at + 5] };
    at += 6;
    unsigned found = 0;
    while (found < wanted && at < size)
    {
        const auto start = at;
        if (! read32 (id) || ! read32 (length) || length > size - at)
            return std::nullopt;
        at += length;
        if (id != mtrk)
            continue;
        out.insert (out.end(), data + start, data + at);
        ++found;
    }
    out[10] = static_cast<std::uint8_t> (found >> 8);
    out[11] = static_cast<std::uint8_t> (found & 0xff);
    return out;
}

inline bool readEventsThroughJuce (const void* data, size_t size, zlt::MidiFileEvents& events)
{
    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile file;
    int fileType = 1;

    if (! file.readFrom (in, false, &fileType))
        return false;

    events = {};
    events.fileType = fileType;
    events.timeFormat = file.getTimeFormat();

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto& sequence = *file.getTrack (t);
        auto& track = events.tracks.emplace_back();
        track.numEvents = sequence.getNumEvents();
        track.endTime = sequence.getEndTime();

        for (const auto* holder : sequence)
        {
            const auto& m = holder->message;
            const auto* raw = m.getRawData();

            if ((m.isNoteOn (true) || m.isNoteOff (true)) && m.getRawDataSize() >= 3 && m.getNoteNumber() < 128)
                track.notes.push_back ({ m.getTimeStamp(), static_cast<std::uint8_t> (m.getChannel() - 1), static_cast<std::uint8_t> (m.getNoteNumber()), raw[2], m.isNoteOn (false) });

            if (t == 0 && m.getRawDataSize() >= 2 && m.isTimeSignatureMetaEvent() && m.getMetaEventLength() >= 2)
            {
                const auto* d = m.getMetaEventData();
                events.firstTrackMeters.push_back ({ m.getTimeStamp(), d[0], d[1] });
            }
        }
    }

    return true;
}

/** What zlt::readMidiFileEvents must give for any bytes: JUCE's reading of
    the file, or, where JUCE refuses it, JUCE's reading of its tracks as the
    format reads them (a file of no tracks read without JUCE, whose type 0
    wants one). False where both refuse it. */
inline bool readEventsAsTheyShouldRead (const void* data, size_t size, zlt::MidiFileEvents& events)
{
    if (readEventsThroughJuce (data, size, events))
        return true;
    const auto tracks = tracksAsTheFormatReadsThem (data, size);
    if (! tracks.has_value())
        return false;
    const auto& bytes = *tracks;
    if (bytes[10] != 0 || bytes[11] != 0)
        return readEventsThroughJuce (bytes.data(), bytes.size(), events);
    events = {};
    events.fileType = bytes[9];
    events.timeFormat = static_cast<std::int16_t> ((bytes[12] << 8) | bytes[13]);
    return true;
}

/** Where two readings differ, in words; empty when they agree. */
inline std::string differenceBetween (const zlt::MidiFileEvents& a, const zlt::MidiFileEvents& b)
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
        if (x.numEvents != y.numEvents || x.endTime != y.endTime || x.notes.size() != y.notes.size())
            return "track " + std::to_string (t) + ": event count, end or note count";

        for (size_t n = 0; n < x.notes.size(); ++n)
        {
            const auto& p = x.notes[n];
            const auto& q = y.notes[n];
            if (p.time != q.time || p.channel != q.channel || p.key != q.key || p.velocity != q.velocity || p.isOn != q.isOn)
                return "track " + std::to_string (t) + ", note event " + std::to_string (n);
        }
    }

    return {};
}
} // namespace zlttest
