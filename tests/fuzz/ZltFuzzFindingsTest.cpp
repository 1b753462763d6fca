/*
 * Registers one test that hands midiFiles to the replay helper as "midi".
 */
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/FuzzTargets.h"

TEST (FuzzFindings, MidiFiles) { qvfuzz::replay ("midi", qvfuzz::midiFiles); }
