#pragma once

#include "tests/hosts/manuscript/HostObject.h"

#include <memory>
#include <optional>
#include <vector>

// The musical side of the fake score: key signatures, instrument types,
// playback and the spelling of notes (note-rests and notes are in
// FakeScore.h). Kept apart from FakeScore.h so
// that the layout and the music of the score grow independently.
namespace manuscript
{
class TypeRegistry;
class FakeBar;
class FakeNote;
class FakeNoteRest;
class FakeSelection;
class FakeScore;
class Host;

/** A key signature: its tonic as named ("Bb", "F#", "C") and its mode, at a
    position of a bar. */
class FakeKeySignature : public HostModel
{
public:
    FakeKeySignature (const juce::String& tonicName, bool isMajor, int at = 0) : tonic (tonicName), major (isMajor), position (at) {}
    juce::String tonic;
    bool major = true;
    int position = 0;

    /** "Bb major", "F# minor". */
    juce::String asText() const;
};

/** The instrument a staff starts with: its category and style id. */
class FakeInstrumentType : public HostModel
{
public:
    int category = 0; // percussion is 1
    juce::String styleId;
    int diatonicTransposition = 0;
    int chromaticTransposition = 0;
    bool hasKeySignatureOrTuning = true;
};

/** Whether the score plays, and where the playback line stands. */
struct FakePlayback
{
    bool playing = false;
    int bar = 1;
    int position = 0;

    // The transport's records (FakeTransport.cpp): the staves selected when
    // Play was last called (empty: the whole score), and the selection kept by
    // Selection.StoreCurrentSelection.
    std::vector<int> stavesSelectedAtPlay;
    int plays = 0;
    int stops = 0;
    std::shared_ptr<class FakeSelection> storedSelection;
};

/** A note named with its letter, accidentals and octave ("C4" is MIDI 60,
    "Bb3", "F##5"): MIDI and diatonic pitch; nothing for another text. */
struct SpelledPitch
{
    int pitch = 60;
    int diatonicPitch = 35;
};
std::optional<SpelledPitch> spellNoteName (const juce::String& name);

/** The name of a spelled note, the inverse of spellNoteName. */
juce::String noteName (int pitch, int diatonicPitch);

/** The note-rests of a passage, staff by staff from the top, bar by bar and
    by position: from FirstBarSr in the first bar, before LastBarSr in the
    last (the whole last bar when LastBarSr is 0). */
std::vector<std::shared_ptr<FakeNoteRest>> passageNoteRests (const FakeScore& score, const FakeSelection& selection);

/** Adds to "Sibelius", "Score", "Staff", "Bar" and "Note" the members the
    music needs, and registers "NoteRest", "KeySignature" and
    "InstrumentType". */
void registerMusicTypes (TypeRegistry& types);

/** The transport's members beyond Play, Stop and SetPlaybackPos: the playback
    line as CurrentPlaybackPosBar and CurrentPlaybackPosSr, Sibelius.GoToStart,
    the selection's StoreCurrentSelection and RestoreSelection, and a Play and
    a Stop that keep count, Play recording the staves selected (registered
    after registerMusicTypes). */
void registerTransportTypes (TypeRegistry& types);
} // namespace manuscript
