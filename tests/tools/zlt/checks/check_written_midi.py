#!/usr/bin/python3
"""Reads a MIDI file that zlt-midi wrote from fixtures/export-three-staves.json
with mido, a reader that is not JUCE's, and checks what the writer promises:
file type, ticks per beat, tempo, meters at their ticks, track names, and the
times of notes, controllers and pitch bends. Prints "ok" or what differs."""
import sys

import mido


def absolute(track):
    time = 0
    for message in track:
        time += message.time
        yield time, message


def main(path):
    midi = mido.MidiFile(path)
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append(f"{what}: {got!r}, expected {wanted!r}")

    expect("file type", midi.type, 1)
    expect("ticks per beat", midi.ticks_per_beat, 960)
    expect("tracks", len(midi.tracks), 4)

    conductor = list(absolute(midi.tracks[0]))
    expect("tempo", [(t, m.tempo) for t, m in conductor if m.type == "set_tempo"], [(0, 500000)])
    expect("meters", [(t, m.numerator, m.denominator) for t, m in conductor if m.type == "time_signature"],
           [(0, 4, 4), (7680, 3, 4)])

    names = [[m.name for t, m in absolute(track) if m.type == "track_name" and t == 0] for track in midi.tracks[1:]]
    expect("track names", names, [["Flute"], ["Track 2"], ["Vc."]])

    def notes(track):
        return [(t, m.type, m.note, m.velocity) for t, m in absolute(track) if m.type in ("note_on", "note_off")]

    expect("flute notes", notes(midi.tracks[1]), [
        (0, "note_on", 72, 100), (960, "note_off", 72, 0),
        (960, "note_on", 74, 100), (968, "note_off", 74, 0),
        (1920, "note_on", 76, 100), (1942, "note_off", 76, 0),
        (2880, "note_on", 77, 100), (4800, "note_off", 77, 0)])
    expect("flute controllers", [(t, m.channel, m.control, m.value) for t, m in absolute(midi.tracks[1]) if m.type == "control_change"],
           [(240, 0, 7, 100)])
    expect("flute bends", [(t, m.channel, m.pitch) for t, m in absolute(midi.tracks[1]) if m.type == "pitchwheel"],
           [(480, 0, 8256 - 8192)])
    expect("bass notes", notes(midi.tracks[2]), [
        (7680, "note_on", 48, 100), (7680, "note_on", 55, 100),
        (10560, "note_off", 48, 0), (10560, "note_off", 55, 0)])
    expect("empty staff notes", notes(midi.tracks[3]), [])
    expect("channels", sorted({m.channel for track in midi.tracks for m in track if hasattr(m, "channel")}), [0])

    print("ok" if not problems else "\n".join(problems))
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
