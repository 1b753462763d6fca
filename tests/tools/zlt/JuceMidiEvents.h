#pragma once

#include "tools/zlt/midi/MidiEventReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The events the import needs, taken from juce::MidiFile::readFrom (without
// matching note-offs): what zlt::readMidiFileEvents must give for any bytes.
// Shared by the reader's tests and the MIDI fuzz target.
namespace zlttest
{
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
