#!/usr/bin/python3
"""What MusicXML files hold, counted from their elements with xml.etree, a
reader that is not the converter's. For each file named, one line of JSON:

    {"file", "measures", "staves", "notes", "ties", "chordSymbols",
     "keys": [[staff, measure, sharps, major], ...]}

- notes: <note> elements with a <pitch> or an <unpitched>, grace notes and
  the notes of chords among them; ties: their <tie type="start">;
- staves: each part's <staves> (1 when it has none), parts in order;
- chordSymbols: <harmony> elements;
- keys: for every staff (counted from 1 through the parts), its first key
  and each <key> after it that names another, as sounding: the written
  fifths moved by the part's <transpose> (7 x chromatic - 12 x diatonic
  fifths, kept within 7 sharps or flats); measures counted from 1, the last
  key of a measure where it holds more than one."""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile


def score_of(path):
    if path.endswith(".mxl"):
        with zipfile.ZipFile(path) as z:
            container = ET.fromstring(z.read("META-INF/container.xml"))
            return ET.fromstring(z.read(container.find(".//rootfile").get("full-path")))
    return ET.parse(path).getroot()


def count(path):
    root = score_of(path)
    notes = [n for n in root.iter("note") if n.find("pitch") is not None or n.find("unpitched") is not None]
    ties = sum(1 for n in notes for t in n.findall("tie") if t.get("type") == "start")
    staves = 0
    keys = []
    parts = root.findall("part")
    for part in parts:
        count_here = max([int(s.text) for s in part.iter("staves")] or [1])
        chromatic = diatonic = None
        current = {}
        for index, measure in enumerate(part.findall("measure"), start=1):
            for attributes in measure.findall("attributes"):
                t = attributes.find("transpose")
                if t is not None and chromatic is None:
                    octave = int(t.findtext("octave-change", "0"))
                    chromatic = int(t.findtext("chromatic", "0")) + 12 * octave
                    diatonic = int(t.findtext("diatonic", "0")) + 7 * octave
                for key in attributes.findall("key"):
                    if key.find("fifths") is None:
                        continue
                    sharps = int(key.findtext("fifths")) + 7 * (chromatic or 0) - 12 * (diatonic or 0)
                    while sharps > 7:
                        sharps -= 12
                    while sharps < -7:
                        sharps += 12
                    major = key.findtext("mode", "major") != "minor"
                    number = key.get("number")
                    for s in range(count_here):
                        if number is None or int(number) == s + 1:
                            staff = staves + s + 1
                            if current.get(staff) != (sharps, major):
                                current[staff] = (sharps, major)
                                if keys and keys[-1][0] == staff and keys[-1][1] == index:
                                    keys.pop()
                                keys.append([staff, index, sharps, major])
        staves += count_here
    # Staves without a key start in C major.
    for staff in range(1, staves + 1):
        if not any(k[0] == staff and k[1] == 1 for k in keys):
            keys.append([staff, 1, 0, True])
    keys.sort()
    keys = [k for i, k in enumerate(keys) if i == 0 or keys[i - 1][0] != k[0] or (keys[i - 1][2], keys[i - 1][3]) != (k[2], k[3])]
    return {
        "file": path.rsplit("/", 1)[-1],
        "measures": len(parts[0].findall("measure")) if parts else 0,
        "staves": staves,
        "notes": len(notes),
        "ties": ties,
        "chordSymbols": sum(1 for _ in root.iter("harmony")),
        "keys": keys,
    }


if __name__ == "__main__":
    for name in sys.argv[1:]:
        print(json.dumps(count(name)))
