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
class FakeStaff;
class Host;

/** A key signature: its tonic as named ("Bb", "F#", "C") and its mode, at a
    position of a bar, for every staff (kept in the system staff's bar) or for
    one staff alone (kept in that staff's bar). Keys are held at concert
    pitch, as the score sounds. */
class FakeKeySignature : public HostModel
{
public:
    FakeKeySignature (const juce::String& tonicName, bool isMajor, int at = 0) : tonic (tonicName), major (isMajor), position (at) {}
    juce::String tonic;
    bool major = true;
    int position = 0;
    bool oneStaffOnly = false; // KeySignature.IsOneStaffOnly
    bool hidden = false;

    /** "Bb major", "F# minor". */
    juce::String asText() const;

    /** The key's sharps (negative: flats), a minor key counted by its
        relative major; 0 for a tonic that no key of up to seven sharps or
        flats has. */
    int sharps() const;

    /** The tonic of the major or minor key of that many sharps (negative:
        flats, -7 to 7): "Cb" for -7 major, "A#" for 7 minor; empty outside. */
    static juce::String tonicOf (int sharps, bool major);
};

/** The key in force at a position of a bar (numbered as the score's bars) of
    a staff: the latest key signature at or before it, of every staff or of
    this staff alone (a staff's own wins at the same place), else the staff's
    initial key (its own when it has one, else the score's). For the system
    staff only the keys of every staff count. */
std::shared_ptr<FakeKeySignature> keySignatureAt (const FakeScore& score, const FakeStaff& staff, int barNumber, int position);

/** Places a key signature at its position of the bar: for every staff
    (oneStaffOnly false) in the system staff's bar of the same number,
    replacing the key there and every staff's own key at the same place; else
    in the bar's own staff, replacing its own key there. Throws ScriptError
    for a bar of no staff of the score. */
void placeKeySignature (FakeScore& score, FakeBar& bar, const std::shared_ptr<FakeKeySignature>& key);

/** The instrument a staff starts with: its category and style id. */
class FakeInstrumentType : public HostModel
{
public:
    int category = 0; // percussion is 1
    juce::String styleId;
    int diatonicTransposition = 0;
    int chromaticTransposition = 0;
    bool hasKeySignatureOrTuning = true;
    // The open strings' pitches, lowest first, of a string instrument
    // (InstrumentType.PitchOfNthString); none for any other.
    std::vector<int> strings;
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

/** The diatonic pitch that spells a MIDI pitch with naturals and sharps
    (C C# D D# E F F# G G# A A# B). */
int sharpDiatonicPitch (int pitch);

/** Spells the note on the letter of that diatonic pitch; throws ScriptError
    (naming `where`) for a letter that cannot spell its pitch with at most a
    double sharp or flat. */
void spellAs (FakeNote& note, int diatonicPitch, const juce::String& where);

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
