#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The notes of a standard MIDI file, read over the file's bytes in one pass
// and paired as they are read, so that what the reader keeps grows with the
// notes, never with the events around them. Events are read as the file
// format spells them: running status, system-exclusive packets (F0 and F7)
// by their declared lengths, meta events by theirs; a chunk other than MTrk
// is skipped without being counted as a track, and bytes after the last
// track are ignored. Damaged events are read as JUCE's MIDI reader reads
// them (a message cut short at the end of its chunk, a status byte where a
// data byte belongs). Plain C++: no JUCE, no allocation beyond the lists.
namespace zlt
{
/** One note of a track: a note-on (status 9n, velocity above 0, key below
    128) with what ended it. */
struct MidiNote
{
    double start = 0.0;        // file ticks from the start of the track
    double end = 0.0;          // after start: the note-off, the next note-on of its key, or the track's last event
    std::uint8_t channel = 0;  // 0 to 15
    std::uint8_t key = 0;      // 0 to 127
    std::uint8_t velocity = 1; // 1 to 127 (a status byte where the velocity belongs reads as 127)
};

/** A time signature meta event (FF 58) with at least two data bytes. */
struct MidiTimeSignature
{
    double time = 0.0;
    int numerator = 0;        // the first data byte
    int denominatorPower = 0; // the second: the denominator is 2 to this power
};

struct MidiFileNotes
{
    int fileType = 1;
    int timeFormat = 0;                              // ticks per quarter when above zero, else frame based
    std::vector<std::vector<MidiNote>> tracks;       // one per MTrk chunk, in file order, each in the order its notes ended
    std::vector<MidiTimeSignature> firstTrackMeters; // the first track's time signatures, in order
};

enum class MidiReadStatus
{
    ok,
    unreadable,  // no bytes, no header, a file type above 2, or a chunk before the last track cut short
    tooManyNotes // more than the caller's bound of notes (the notes then unspecified)
};

/** Reads the notes of a standard MIDI file, holding at most maxNotes.

    In each track the notes pair in event order, except that at one moment
    every note-off (a note-on of velocity 0 among them) comes before every
    note-on. A note-on ends the note of its channel and key still sounding;
    a note-off ends it or is ignored; a note still sounding at the end of
    its track ends at the track's last event, in the order of channel and
    key. A note that ends where it starts is dropped. */
MidiReadStatus readMidiFileNotes (const void* data, size_t size, size_t maxNotes, MidiFileNotes& notes);
} // namespace zlt
