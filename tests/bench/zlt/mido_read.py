#!/usr/bin/python3
"""mido_read.py FILE.mid

The floor of Zeltran's MIDI read: the same file read with mido, a MIDI
library of plain Python, into its messages, and its notes counted."""
import sys

import mido


def main(path):
    notes = sum(1 for track in mido.MidiFile(path).tracks for message in track
                if message.type == "note_on" and message.velocity > 0)
    print(notes)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
