#!/usr/bin/python3
"""The notes of MIDI files as mido (python3-mido), a reader that is not this
kit's, reads them, laid out as Zeltran's import lays a file's notes out,
snapping off. For each file named, one line of JSON:

    {"staves": [[[relativeTicks, pitch, duration, velocity, relativeBarIndex,
                  positionInBar], ...], ...], "totalTicks": n}

each staff's notes sorted, or {"error": "..."} where mido refuses the file.
The layout is written here from the import's rules, not from its code:

- each track's note events in time order, at one moment every note-off (a
  note-on of velocity 0 among them) before every note-on; a note-on ends the
  note of its channel and key still sounding, a note-off ends it or nothing;
  a note still sounding ends at its track's last message, one that ends
  where it starts is no note;
- a file of one track, or of type 0 (whatever number of tracks its header
  counts), gives a staff for each channel of each track, channel by channel;
  any other file a staff for each track, of all its channels; a staff left
  without notes takes no place;
- ticks: file ticks x 256 / ticks per quarter (960 for a frame-based
  division), halves rounded up; a note whose rounded end is not after its
  rounded start is dropped;
- bars: 4/4 from the start, each usable time signature of the first track
  (a numerator of 1 or more, a denominator up to 2^30) from the first bar
  that starts at or after it; a note lies in the last bar starting at or
  before it, and its position is its start less the bar's rounded start;
- totalTicks: the latest start + duration, at least 1."""
import bisect
import json
import math
import sys

import mido

MAX_BARS = 100000


def payload_ticks(file_ticks, tpq):
    exact = file_ticks * 256 / tpq
    whole = math.floor(exact)
    return whole + 1 if exact - whole >= 0.5 else whole


def track_notes(track):
    """(start, end, channel, key, velocity) in file ticks."""
    time = 0
    end = 0
    events = []
    for message in track:
        time += message.time
        end = time
        if message.type in ("note_on", "note_off"):
            on = message.type == "note_on" and message.velocity > 0
            events.append((time, on, message.channel, message.note, message.velocity))
    events.sort(key=lambda e: (e[0], e[1]))

    notes = []
    sounding = {}
    for time, on, channel, key, velocity in events:
        if (channel, key) in sounding:
            start, kept = sounding.pop((channel, key))
            if time > start:
                notes.append((start, time, channel, key, kept))
        if on:
            sounding[(channel, key)] = (time, velocity)
    for (channel, key), (start, kept) in sorted(sounding.items()):
        if end > start:
            notes.append((start, end, channel, key, kept))
    return notes


def meters(track):
    time = 0
    found = []
    for message in track:
        time += message.time
        if message.type == "time_signature" and message.numerator >= 1 and message.denominator <= 2 ** 30:
            found.append((time, message.numerator, message.denominator))
    return found


def bar_starts(signatures, tpq, last_start):
    starts = []
    start = 0.0
    numerator, denominator = 4, 4
    following = 0
    for _ in range(MAX_BARS):
        while following < len(signatures) and signatures[following][0] <= start:
            _, numerator, denominator = signatures[following]
            following += 1
        starts.append(start)
        start += numerator * tpq * 4.0 / denominator
        if start > last_start:
            break
    return starts


def layout(midi):
    tpq = float(midi.ticks_per_beat) if midi.ticks_per_beat > 0 else 960.0
    tracks = [track_notes(track) for track in midi.tracks]
    last_start = max((note[0] for notes in tracks for note in notes), default=0)
    starts = bar_starts(meters(midi.tracks[0]) if midi.tracks else [], tpq, last_start + 0.001)

    def payload_note(note):
        start, end, _, key, velocity = note
        first, last = payload_ticks(start, tpq), payload_ticks(end, tpq)
        if last <= first:
            return None
        bar = bisect.bisect_right(starts, start) - 1
        return [first, key, last - first, velocity, bar, first - payload_ticks(starts[bar], tpq)]

    def staff_of(notes):
        return sorted(n for n in (payload_note(note) for note in notes) if n is not None)

    by_channel = len(tracks) == 1 or midi.type == 0
    staves = []
    for notes in tracks:
        groups = [[n for n in notes if n[2] == channel] for channel in range(16)] if by_channel else [notes]
        for group in groups:
            staff = staff_of(group)
            if staff:
                staves.append(staff)
    total = max((n[0] + max(1, n[2]) for staff in staves for n in staff), default=1)
    return {"staves": staves, "totalTicks": max(1, total)}


def main(paths):
    for path in paths:
        try:
            result = layout(mido.MidiFile(path))
        except Exception as problem:  # mido refuses the file: say so on its line
            result = {"error": f"{type(problem).__name__}: {problem}"}
        print(json.dumps(result, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
