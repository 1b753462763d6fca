#pragma once

#include <juce_core/juce_core.h>

namespace musicxml
{
/** Real scores as the Sibelius stand-in's score: a MusicXML file (plain
    `.xml`, or compressed `.mxl`) read into the JSON form of
    tests/hosts/manuscript/FakeScoreJson.h, which FakeScoreJson::fromJson
    opens. Test support: it reads the scores of tests/hosts/musicxml/scores
    and others like them, refusing what it cannot carry over with an error
    that says what.

    What it keeps, as the stand-in's host reports it:
    - bars: one per measure (every part must have as many), as long as the
      longest part's music in it, else as the time signature; time
      signatures and their changes; the first tempo mark as the score's
      tempo and each later one as a "q=" tempo text of the system staff;
    - staves: one per staff of each part, with the part's names, its first
      clef and clef changes, its category (unpitched percussion for a part
      of unpitched notes) and its transposition; the staves of a part of
      several staves as one instrument;
    - keys at concert pitch: the score's first key, a staff's own first key
      where it differs, changes for every staff where all staves change
      together and for one staff alone where not;
    - note-rests by voice (a staff's voices numbered 1 to 4 in the order
      they appear), chords (a chord's notes on another staff than its first
      a note-rest of that staff at the chord's place), rests, grace notes
      (at the position of the note they lead to), ties, tuplets (nested
      too, one inside the other that holds all its notes, both sides
      counted in one value: each note-rest at its position in time, with
      its notated duration, as the host reports a tuplet's notes); a note's
      pitch sounding, its letter as written moved
      by the transposition; unpitched notes at their instrument's MIDI note;
      a measure rest as the host's bar rest of its voice; lyrics under their
      notes, by verse;
    - chord symbols (N.C. for the kind "none") with their root, bass,
      suffixes and pitches in close position; dynamics (expression texts)
      and words (technique texts); hairpins, slurs, octave lines, glissandi
      and pedal lines with their start and end; rehearsal marks and special
      barlines of the first part. */
struct MusicXmlScore
{
    // Named limits of what one file may hold.
    static constexpr int64_t maxFileBytes = 16 * 1024 * 1024;
    static constexpr int maxMeasures = 10000;
    static constexpr int maxStaves = 64;

    /** The stand-in's score of the file; throws std::runtime_error naming the
        file and what is wrong. */
    static juce::var read (const juce::File& file);

    /** The stand-in's score of a <score-partwise> document. */
    static juce::var convert (const juce::XmlElement& score, const juce::String& fileName);

    /** The <score-partwise> document of a file: its text for `.xml`, the root
        file its container names (else its first MusicXML entry) for `.mxl`. */
    static std::unique_ptr<juce::XmlElement> load (const juce::File& file);
};
} // namespace musicxml
