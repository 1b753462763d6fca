#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The events of a standard MIDI file that the import needs, read over the
// file's bytes in one pass, without a juce::MidiFile and its heap object per
// event. Every file that juce::MidiFile::readFrom reads (without matching
// note-offs) reads the same: every event over the same bytes (running
// status, truncated events, sysex and meta events alike), the events of a
// moment in the same order. Its chunks are read as the file format says,
// where JUCE refused: a chunk other than MTrk is skipped without being
// counted as a track, and bytes after the last track are ignored. Plain
// C++: no JUCE, no allocation beyond the lists.
namespace zlt
{
/** One note-on or note-off of a track (status 0x8n or 0x9n, key below 128). */
struct MidiNoteEvent
{
    double time = 0.0;          // file ticks from the start of the track
    std::uint8_t channel = 0;   // 0 to 15
    std::uint8_t key = 0;       // 0 to 127
    std::uint8_t velocity = 0;  // the velocity byte as the file has it (up to 255 when a status byte stands there)
    bool isOn = false;          // a note-on of a velocity above zero; else it ends a note
};

/** A time signature meta event (FF 58) with at least two data bytes. */
struct MidiTimeSignature
{
    double time = 0.0;
    int numerator = 0;        // the first data byte
    int denominatorPower = 0; // the second: the denominator is 2 to this power
};

struct MidiTrackEvents
{
    std::vector<MidiNoteEvent> notes;
    int numEvents = 0;    // every event, notes or not
    double endTime = 0.0; // the time of the last event; 0 without events
};

struct MidiFileEvents
{
    int fileType = 1;
    int timeFormat = 0;                                // ticks per quarter when above zero, else frame based
    std::vector<MidiTrackEvents> tracks;               // one per MTrk chunk, in file order
    std::vector<MidiTimeSignature> firstTrackMeters;   // the first track's time signatures, in order
};

/** Reads the events of a standard MIDI file; false (events unspecified) for
    no bytes, no header, a file type above 2, a type 0 file whose header does
    not count exactly one track, or a chunk before the last track that is cut
    short (its header or its bytes). */
bool readMidiFileEvents (const void* data, size_t size, MidiFileEvents& events);
} // namespace zlt
