#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The MIDI file that the benchmarks of Zeltran's reader read.
namespace zltbench
{
constexpr int noteFileTracks = 4;

/** Four staves of eighth notes and chords at 480 to the quarter, `notes` in
    all (a note-on and a note-off each), with a meter change every 16 bars
    of the first 2,000 on the conductor track; as juce::MidiFile writes it,
    in running status. */
inline juce::MemoryBlock noteFile (int notes)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (int bar = 0; bar < 2000; bar += 16)
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent ((bar / 16) % 2 == 0 ? 4 : 3, 4), bar * 1920.0);
    file.addTrack (conductor);

    for (int t = 0; t < noteFileTracks; ++t)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < notes / noteFileTracks; ++i)
        {
            const auto start = (i / 2) * 240.0;
            const auto pitch = 48 + t * 7 + (i * 5) % 24;
            track.addEvent (juce::MidiMessage::noteOn (1 + t, pitch, static_cast<juce::uint8> (64 + i % 60)), start);
            track.addEvent (juce::MidiMessage::noteOff (1 + t, pitch), start + 230.0 + (i % 3));
        }
        track.sort();
        file.addTrack (track);
    }

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();
    return bytes;
}
} // namespace zltbench
