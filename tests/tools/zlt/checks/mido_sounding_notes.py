#!/usr/bin/python3
"""The notes a MIDI file sounds, as mido (python3-mido) reads it, a reader
that is not this kit's. For each file named, one line of JSON:

    {"tracks": [[[start, end, pitch, channel], ...], ...],
     "meters": [[tick, numerator, denominator], ...]}

every track after the first (the conductor's) in file order, its notes
sorted; the first track's time signatures. A note sounds from its note-on
to the first note-off (or note-on of velocity 0) of its channel and key
after it, the earliest still sounding first; at one moment every note-off
comes before every note-on. Ticks are the file's own."""
import json
import sys

import mido


def notes_of(track):
    events = []
    tick = 0
    for order, message in enumerate(track):
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            events.append((tick, 1, order, message))
        elif message.type in ("note_off", "note_on"):
            events.append((tick, 0, order, message))
    events.sort(key=lambda e: (e[0], e[1], e[2]))
    sounding = {}
    notes = []
    for tick, is_on, _, message in events:
        key = (message.channel, message.note)
        if is_on:
            sounding.setdefault(key, []).append(tick)
        elif sounding.get(key):
            notes.append([sounding[key].pop(0), tick, message.note, message.channel + 1])
    return sorted(notes)


for name in sys.argv[1:]:
    midi = mido.MidiFile(name)
    meters = []
    tick = 0
    for message in midi.tracks[0]:
        tick += message.time
        if message.type == "time_signature":
            meters.append([tick, message.numerator, message.denominator])
    print(json.dumps({"tracks": [notes_of(t) for t in midi.tracks[1:]], "meters": meters}))
