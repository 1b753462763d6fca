#!/usr/bin/python3
"""mido_write.py PAYLOAD.json OUT.mid

The floor of Zeltran's export writer: reads the same export payload and
writes the same MIDI file with mido, a MIDI library of plain Python. It lays
the bars end to end, gives each staff's notes (ties merged) and its "~C" and
"~B" command texts the writer's times, sorts each track once by time (equal
times kept in the order they were made) and lets mido encode the file, so
that the bytes are the writer's own."""
import json
import re
import sys

import mido

MIDI_TICKS_PER_PAYLOAD_TICK = 3.75
TIE_TOLERANCE = 2


def lenient_int(value):
    """The leading decimal integer of a text; 0 when there is none."""
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        return int(value)
    found = re.match(r"\s*([+-]?\d+)", str(value)) if value is not None else None
    return int(found.group(1)) if found else 0


def bar_table(bar_list):
    rows, index, total = [], {}, 0
    for bar in bar_list:
        if not isinstance(bar, dict):
            continue
        meter = str(bar.get("meter", ""))
        slash = meter.find("/")
        numerator = lenient_int(meter[:slash]) if slash > 0 else 0
        denominator = lenient_int(meter[slash + 1:]) if slash > 0 else 0
        index[lenient_int(bar.get("barNumber"))] = len(rows)
        rows.append((total, numerator, denominator))
        total += lenient_int(bar.get("length"))
    return rows, index


def staff_bars(staff, rows, index):
    for staff_bar in staff.get("staffBarList") or []:
        if isinstance(staff_bar, dict) and lenient_int(staff_bar.get("barNumber")) in index:
            yield rows[index[lenient_int(staff_bar.get("barNumber"))]][0], staff_bar


def staff_notes(staff, rows, index):
    notes = []
    for start_of_bar, staff_bar in staff_bars(staff, rows, index):
        for pot in staff_bar.get("potList") or []:
            note_list = pot.get("noteList") if isinstance(pot, dict) else None
            if not note_list:
                continue
            start = start_of_bar + lenient_int(pot.get("position"))
            duration, voice = lenient_int(pot.get("duration")), lenient_int(pot.get("voice"))
            for note in note_list:
                pitch = lenient_int(note.get("pitch")) if isinstance(note, dict) else -1
                if 0 <= pitch <= 127:
                    notes.append([start, duration, pitch, voice, bool(note.get("tied"))])

    merged, open_ties = [], {}
    for note in notes:
        key = (note[3], note[2])
        if key in open_ties:
            position = open_ties.pop(key)
            held = merged[position]
            gap = note[0] - (held[0] + held[1])
            if -TIE_TOLERANCE <= gap <= TIE_TOLERANCE:
                held[1] = note[0] + note[1] - held[0]
                held[4] = note[4]
                if note[4]:
                    open_ties[key] = position
                continue
        merged.append(note)
        if note[4]:
            open_ties[key] = len(merged) - 1
    return merged


def command_message(text):
    comma = text.find(",")
    if comma < 0:
        return None
    value = lenient_int(text[comma + 1:].strip())
    c = text.find("C")
    if c >= 0:
        number = lenient_int(text[c + 1:comma].strip()) if c < comma else 0
        if not 0 <= number <= 127:
            return None
        return mido.Message("control_change", channel=0, control=number, value=min(max(value, 0), 127))
    if "B" not in text:
        return None
    bend = value * 129 if 0 <= value <= 127 else min(max(value, 0), 16383)
    return mido.Message("pitchwheel", channel=0, pitch=bend - 8192)


def track_of(timed):
    """The events sorted once by time (a stable sort), each given its delta."""
    timed.sort(key=lambda event: event[0])
    track, last = mido.MidiTrack(), 0
    for time, message in timed:
        tick = round(time)
        message.time = max(0, tick - last)
        last = tick
        track.append(message)
    return track


def main(payload_path, out_path):
    with open(payload_path, encoding="utf-8") as source:
        payload = json.load(source)
    rows, index = bar_table(payload["barList"])

    conductor = [(0.0, mido.MetaMessage("set_tempo", tempo=500000))]
    last_meter = (0, 0)
    for start, numerator, denominator in rows:
        if numerator > 0 and denominator > 0 and (numerator, denominator) != last_meter:
            conductor.append((start * MIDI_TICKS_PER_PAYLOAD_TICK,
                              mido.MetaMessage("time_signature", numerator=numerator, denominator=denominator,
                                               clocks_per_click=24, notated_32nd_notes_per_beat=8)))
            last_meter = (numerator, denominator)

    midi = mido.MidiFile(type=1, ticks_per_beat=960)
    midi.tracks.append(track_of(conductor))

    for number, staff in enumerate((s for s in payload["staffList"] if isinstance(s, dict)), start=1):
        header = staff.get("header") if isinstance(staff.get("header"), dict) else {}
        names = [str(header.get(key, "")).strip() for key in ("fullInstrumentName", "shortInstrumentName")]
        name = next((n for n in names if n), "Track %d" % number)
        timed = [(0.0, mido.MetaMessage("track_name", name=name))]
        for start, duration, pitch, _, _ in staff_notes(staff, rows, index):
            timed.append((start * MIDI_TICKS_PER_PAYLOAD_TICK, mido.Message("note_on", channel=0, note=pitch, velocity=100)))
            timed.append(((start + duration) * MIDI_TICKS_PER_PAYLOAD_TICK, mido.Message("note_off", channel=0, note=pitch, velocity=0)))
        for start_of_bar, staff_bar in staff_bars(staff, rows, index):
            for command in staff_bar.get("commandList") or []:
                message = command_message(str(command.get("text", ""))) if isinstance(command, dict) else None
                if message is not None:
                    timed.append((lenient_int(command.get("position")) * MIDI_TICKS_PER_PAYLOAD_TICK
                                  + start_of_bar * MIDI_TICKS_PER_PAYLOAD_TICK, message))
        midi.tracks.append(track_of(timed))

    midi.save(out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
