#!/usr/bin/python3
"""Every note of MusicXML files as a player reads it, from their elements
with xml.etree, a reader that is not the converter's. For each file named,
one line of JSON:

    {"file", "notes": [[staff, bar, onset, value, pitch, tuplets], ...]}

in sorted order, one entry per sounding note (rests left out):
- staff: counted from 1 through the parts, each part's <staves>;
- bar: the measure, counted from 1; onset: ticks (256 a quarter) from the
  bar's start, by the <duration>s before it in its voice (<backup> and
  <forward> move the place; a chord's notes stand with its first, a grace
  note at the note it leads to), rounded to the nearest tick and kept
  inside the bar, which lasts as long as its longest part's music, else as
  its time signature;
- value: the notated value of a note in a tuplet and of a grace note (its
  <type> and dots; where it has none, its duration scaled by its time
  modification), else the ticks from its onset to its end, 1 at least;
- pitch: sounding MIDI pitch, the written one moved by the part's
  <transpose>; an unpitched note the MIDI note of its instrument;
- tuplets: [left, right, unit] of each tuplet the note lies in, outermost
  first. A tuplet runs from the note whose <tuplet type="start"> opens it to
  the one whose stop of the same number closes it, in its voice and staff
  (a time-modified note outside any opens one that its notated values
  fill); one lies in another that holds all its notes (of two holding the
  same, the first opened is the outer); left and right count one unit, the
  smaller value of <tuplet-actual> and <tuplet-normal> ("5 sixteenths in
  the time of 2 eighths" is 5:4 in sixteenths); numbers a <tuplet> leaves
  out are its first note's time modification over the tuplets around it.
  A chord's notes lie in the tuplets of its first note.
Unisons within one chord of one staff count once."""
import json
import math
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # nothing written beside the sources
from count_musicxml import score_of  # noqa: E402

TYPES = {"maxima": 8192, "long": 4096, "breve": 2048, "whole": 1024, "half": 512, "quarter": 256, "eighth": 128,
         "16th": 64, "32nd": 32, "64th": 16, "128th": 8, "256th": 4}
NATURALS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def dotted(value, dots):
    total, dot = Fraction(value), Fraction(value)
    for _ in range(dots):
        dot /= 2
        total += dot
    return total


def type_value(note):
    t = note.findtext("type")
    if t not in TYPES:
        return None
    return dotted(TYPES[t], len(note.findall("dot")))


def side_value(side, fallback):
    if side is None or side.findtext("tuplet-type") not in TYPES:
        return fallback
    return dotted(TYPES[side.findtext("tuplet-type")], len(side.findall("tuplet-dot")))


def round_tick(x):
    # Halfway goes to the even tick.
    return int(round(x))


class Note:
    pass


def read_part(part, staff_base, staves, bars_reached, meters, first_part, unpitched):
    divisions = Fraction(1)
    chromatic = None
    notes = []
    for index, measure in enumerate(part.findall("measure")):
        time = Fraction(0)
        reached = Fraction(0)
        last_start = Fraction(0)
        streams = {}
        chord_first = None
        chord_on_staff = {}
        measure_notes = []
        for e in measure:
            if e.tag == "attributes":
                if e.findtext("divisions"):
                    divisions = Fraction(e.findtext("divisions"))
                t = e.find("transpose")
                if t is not None and chromatic is None:
                    chromatic = int(t.findtext("chromatic", "0")) + 12 * int(t.findtext("octave-change", "0"))
                time_signature = e.find("time")
                if first_part and time_signature is not None and time_signature.findtext("beats"):
                    beats = sum(int(b) for b in time_signature.findtext("beats").split("+"))
                    meters[index] = (beats, int(time_signature.findtext("beat-type")))
            elif e.tag == "backup":
                time = max(Fraction(0), time - Fraction(e.findtext("duration", "0")) * 256 / divisions)
            elif e.tag == "forward":
                time += Fraction(e.findtext("duration", "0")) * 256 / divisions
                reached = max(reached, time)
            elif e.tag == "note":
                n = Note()
                n.element = e
                n.measure = index
                staff = int(e.findtext("staff", "1"))
                n.staff = staff_base + min(max(staff, 1), staves)
                n.voice = e.findtext("voice", "")
                n.grace = e.find("grace") is not None
                n.chord = e.find("chord") is not None
                n.rest = e.find("rest") is not None or (e.find("pitch") is None and e.find("unpitched") is None)
                n.real = Fraction(0) if n.grace else Fraction(e.findtext("duration", "0")) * 256 / divisions
                n.start = last_start if n.chord else time
                if not n.chord:
                    last_start = n.start
                    if not n.grace:
                        time += n.real
                reached = max(reached, time)
                tm = e.find("time-modification")
                n.actual = int(tm.findtext("actual-notes", "1")) if tm is not None else 1
                n.normal = int(tm.findtext("normal-notes", "1")) if tm is not None else 1
                n.type = type_value(e)
                n.tuplets = []
                p = e.find("pitch")
                if p is not None:
                    n.pitch = (int(p.findtext("octave")) + 1) * 12 + NATURALS[p.findtext("step").strip()] + round(float(p.findtext("alter", "0"))) + (chromatic or 0)
                elif e.find("unpitched") is not None:
                    u = e.find("unpitched")
                    instrument = e.find("instrument")
                    if instrument is not None and instrument.get("id") in unpitched:
                        n.pitch = unpitched[instrument.get("id")]
                    else:
                        n.pitch = (int(u.findtext("display-octave")) + 1) * 12 + NATURALS[u.findtext("display-step").strip()]
                # The chord's first note on each staff.
                if not n.chord:
                    chord_first = n
                    chord_on_staff = {n.staff: n}
                    n.head = n
                elif n.staff in chord_on_staff:
                    n.head = chord_on_staff[n.staff]
                else:
                    n.head = chord_first
                    chord_on_staff[n.staff] = n
                n.first_of_chord = chord_first
                if not n.chord:
                    streams.setdefault((n.staff, n.voice), []).append(n)
                measure_notes.append(n)
        bars_reached[index] = max(bars_reached.get(index, Fraction(0)), reached)
        for stream in streams.values():
            tuplets_of(stream)
        for n in measure_notes:
            if n.chord:
                n.tuplets = n.first_of_chord.tuplets
        notes.extend(measure_notes)
    return notes


def tuplets_of(stream):
    """Each note's tuplets, outermost first, as [left, right, unit]."""
    made = []
    opened = []
    for i, n in enumerate(stream):
        e = n.element
        tm = e.find("time-modification")
        own = n.type if n.type is not None else Fraction(128)
        normal_type = Fraction(TYPES[tm.findtext("normal-type")]) if tm is not None and tm.findtext("normal-type") in TYPES else own
        starts = [t for t in e.findall("notations/tuplet") if t.get("type") == "start"]
        stops = [t for t in e.findall("notations/tuplet") if t.get("type") == "stop"]
        for t in starts:
            a, b = t.find("tuplet-actual"), t.find("tuplet-normal")
            left = int(a.findtext("tuplet-number", "0")) if a is not None else 0
            right = int(b.findtext("tuplet-number", "0")) if b is not None else 0
            actual_unit = side_value(a, side_value(b, normal_type))
            normal_unit = side_value(b, side_value(a, normal_type))
            unit = math.gcd(round_tick(actual_unit), round_tick(normal_unit))
            if left > 0 and right > 0 and unit > 0:
                left, right = left * round_tick(actual_unit) // unit, right * round_tick(normal_unit) // unit
            else:
                left = right = 0
                unit = unit if unit > 0 else normal_type
            tuplet = {"number": int(t.get("number", "1")), "left": left, "right": right, "unit": int(unit), "members": [], "implicit": False}
            made.append(tuplet)
            opened.append(tuplet)
        if not opened and tm is not None and n.actual != n.normal and not n.grace:
            tuplet = {"number": 0, "left": n.actual, "right": n.normal, "unit": int(normal_type), "members": [], "implicit": True,
                      "room": n.actual * normal_type}
            made.append(tuplet)
            opened.append(tuplet)
        for t in opened:
            t["members"].append(i)
        if opened and opened[-1]["implicit"] and not n.grace:
            opened[-1]["room"] -= n.type if n.type is not None else n.real * n.actual / n.normal
            if opened[-1]["room"] <= Fraction(1, 2):
                opened.pop()
        for t in stops:
            number = int(t.get("number", "1"))
            match = [k for k in range(len(opened)) if opened[k]["number"] == number]
            if match:
                opened.pop(match[-1])
            elif opened:
                opened.pop()
    # Which lies in which, by the notes each holds.
    by_size = sorted(range(len(made)), key=lambda k: -len(made[k]["members"]))
    parent = {}
    for position, k in enumerate(by_size):
        parent[k] = None
        for j in reversed(by_size[:position]):
            if set(made[k]["members"]) <= set(made[j]["members"]):
                parent[k] = j
                break
        if made[k]["left"] == 0:
            outer_left = outer_right = 1
            up = parent[k]
            while up is not None:
                outer_left *= made[up]["left"]
                outer_right *= made[up]["right"]
                up = parent[up]
            first = stream[made[k]["members"][0]]
            made[k]["left"] = first.actual // outer_left if first.actual % outer_left == 0 else first.actual
            made[k]["right"] = first.normal // outer_right if first.normal % outer_right == 0 else first.normal
    innermost = {}
    for k in by_size:
        for member in made[k]["members"]:
            innermost[member] = k
    for i, n in enumerate(stream):
        chain = []
        k = innermost.get(i)
        while k is not None:
            chain.insert(0, [max(1, made[k]["left"]), max(1, made[k]["right"]), made[k]["unit"]])
            k = parent[k]
        n.tuplets = chain


def notes_of(path):
    root = score_of(path)
    bars_reached = {}
    meters = {}
    notes = []
    staff_base = 0
    instruments = {}
    for score_part in root.iter("score-part"):
        instruments[score_part.get("id")] = {m.get("id"): int(m.findtext("midi-unpitched")) - 1
                                             for m in score_part.findall("midi-instrument") if m.findtext("midi-unpitched")}
    for number, part in enumerate(root.findall("part")):
        staves = max([int(s.text) for s in part.iter("staves")] or [1])
        notes.extend(read_part(part, staff_base, staves, bars_reached, meters, number == 0, instruments.get(part.get("id"), {})))
        staff_base += staves
    lengths = {}
    meter = (4, 4)
    for m in sorted(bars_reached):
        meter = meters.get(m, meter)
        content = round_tick(bars_reached[m])
        lengths[m] = content if content > 0 else meter[0] * 1024 // meter[1]
    out = set()
    for n in notes:
        if n.rest:
            continue
        length = lengths[n.measure]
        onset = min(round_tick(n.start), length - 1)
        ratio = Fraction(1)
        for left, right, unit in n.tuplets:
            ratio *= Fraction(left, right)
        if n.grace or ratio != 1:
            notated = n.type if n.type is not None else (Fraction(128) if n.grace else n.real * n.actual / n.normal)
            value = round_tick(notated)
        else:
            value = round_tick(n.start + n.real) - round_tick(n.start)
        # A unison in one chord of one staff is one note.
        out.add((n.staff, n.measure + 1, onset, max(1, value), n.pitch, json.dumps(n.tuplets), id(n.first_of_chord)))
    entries = {}
    for staff, bar, onset, value, pitch, tuplets, chord in out:
        entries[(staff, bar, onset, value, pitch, tuplets, chord)] = [staff, bar, onset, value, pitch, json.loads(tuplets)]
    return {"file": path.rsplit("/", 1)[-1], "notes": sorted(entries.values())}


if __name__ == "__main__":
    for name in sys.argv[1:]:
        print(json.dumps(notes_of(name)))
