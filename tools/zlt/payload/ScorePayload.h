#pragma once

#include "lang/Outcome.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The export payload (a selection fetched from the score: bars with meters
// and lengths, per staff the bars that hold chords and MIDI command texts)
// and the geometry every reader of it shares. Payload ticks are 256 to a
// quarter note; MIDI ticks here are 960 to a quarter note. Free functions on
// JSON values that never throw and skip what they cannot read; message
// thread.
namespace zlt
{
/** MIDI ticks per quarter note: the division of every MIDI file the tool
    writes, and the one a frame-based file is read as if it had. */
inline constexpr int midiTicksPerQuarter = 960;

/** MIDI ticks per payload tick (a payload's quarter note is 256). */
inline constexpr double midiTicksPerPayloadTick = midiTicksPerQuarter / 256.0;
static_assert (midiTicksPerPayloadTick == 3.75);

/** MuseScore's ticks per quarter note: what a snapshot that names no
    division is read at, and the division of every paste sent to it. Its own
    count, not the MIDI files'. */
inline constexpr int museScoreDivision = 480;

/** Every integer of a payload: a 32-bit integer as it is, a 64-bit one cut
    to its low 32 bits, a float truncated toward zero (saturating, NaN as 0),
    a text by its leading decimal integer (blanks and a sign allowed, no
    digits as 0), anything else 0. */
int varToInt (const juce::var& value);

/** The JSON truth test: true, or a non-zero number. */
bool varToBool (const juce::var& value);

/** One row of the bar table: the bars laid end to end in payload order. */
struct ScorePayloadBarInfo
{
    int barNumber = 0;
    int length = 0; ///< payload ticks
    int numerator = 0; ///< 0 with the denominator when the meter is unusable
    int denominator = 0;
    int startTicks = 0; ///< sum of the earlier rows' lengths
    double startMidiTicks = 0.0; ///< startTicks × 3.75
};

using ScorePayloadBarTable = std::vector<ScorePayloadBarInfo>;

/** Bar number to row position; of two rows with one number the later wins. */
using ScorePayloadBarIndex = std::map<int, int>;

/** One note in absolute payload ticks from the first row's start. */
struct ScorePayloadNote
{
    int start = 0;
    int duration = 0;
    int pitch = 0;
    int voice = 0;
    bool tied = false;

    bool operator== (const ScorePayloadNote&) const = default;
};

/** start and end in the iteration's unit, and the MIDI note number. */
using ScorePayloadNoteCallback = std::function<void (double start, double end, int pitch)>;

/** An object whose "barList" is an array of at least one element. */
bool isExportScorePayload (const juce::var& payload);

/** Whether the payload's staves hold more than `limit` notes: the notes of
    an export payload's staff bars and pots, and of an import payload's
    staves. Stops counting once past the limit, so a huge payload costs no
    more than the limit's worth of notes. */
bool holdsMoreNotesThan (const juce::var& payload, int limit);

/** The bars of a payload laid end to end. */
struct ScorePayloadBars
{
    ScorePayloadBarTable table;
    ScorePayloadBarIndex index;
    double totalMidiTicks = 0.0;
};

/** Lays the bars of "barList" end to end. Fails with "Score payload is
    missing the bar list." when it is not an array, and "Score payload
    contains no bars in the selection." when it holds no bar object. */
lang::Outcome<ScorePayloadBars> buildScorePayloadBarTable (const juce::var& barList);

/** The notes of a "staffBarList" in payload order; staff bars of unknown
    numbers and pitches outside 0..127 are skipped. */
std::vector<ScorePayloadNote> parseStaffNotes (const juce::var& staffBarList,
                                               const ScorePayloadBarTable& table,
                                               const ScorePayloadBarIndex& index);

/** Merges each tied note with the next note of its voice and pitch that
    starts within 2 ticks of its end. */
std::vector<ScorePayloadNote> resolveTies (const std::vector<ScorePayloadNote>& notes);

/** Each note of the staff, ties merged, in MIDI ticks. */
void forEachNoteInStaffBarList (const juce::var& staffBarList,
                                const ScorePayloadBarTable& table,
                                const ScorePayloadBarIndex& index,
                                const ScorePayloadNoteCallback& callback);

/** Each note of an import payload's "staffList" with a pitch in 0..127, in
    payload ticks (a duration below 1 counts as 1). */
void forEachNoteInFlatImportStaffList (const juce::var& staffList, const ScorePayloadNoteCallback& callback);

/** Adds the events to a track in time order: sorted once, those of equal
    times kept in the order given and after the track's own at that time, as
    adding them one by one would place them. Empties nothing; the events end
    up sorted. */
void appendInTimeOrder (juce::MidiMessageSequence& track, std::vector<juce::MidiMessage>& events);

/** The MIDI channel each note of a staff sounds on (the notes after their
    ties are resolved): 1, except for a note of a voice above the first that
    sounds together with a note of the same pitch of another voice, which
    sounds on its voice's channel, so that neither note's note-off ends the
    other (a whole-note C4 in voice 1 and a beat-2 C4 in voice 2 both sound
    their length). */
std::vector<int> channelsOfNotes (const std::vector<ScorePayloadNote>& notes);

/** One channel event of a staff's track: its time in MIDI ticks and its
    three bytes (status with channel, then two data bytes). */
struct StaffEvent
{
    double time = 0.0;
    std::array<juce::uint8, 3> bytes {};
};

/** A staff's bars read once: its notes, ties merged (what resolveTies
    makes of parseStaffNotes), and the controller or pitch-wheel event of
    each of its ~C and ~B command texts, on channel 1, in the order of its
    bars. */
struct StaffBarsRead
{
    std::vector<ScorePayloadNote> notes;
    std::vector<StaffEvent> commands;
};

/** Reads the staff's bars. */
StaffBarsRead readStaffBars (const juce::var& staffBarList,
                             const ScorePayloadBarTable& table,
                             const ScorePayloadBarIndex& index);

/** The notes readStaffBars would read of the staff, counted as they are
    read and none kept: each note's pitch and tie, its pot's place and
    voice only for ties. Stops once the count passes `stopPast`, answering a
    count above it, so that a staff far past a bound costs no more than the
    bound's worth of reading. */
juce::int64 countStaffNotes (const juce::var& staffBarList,
                             const ScorePayloadBarTable& table,
                             const ScorePayloadBarIndex& index,
                             juce::int64 stopPast);

/** The staff's channel events in the order they are given before they are
    sorted by time: each note's note-on and note-off (velocity 100 and 0) on
    its channel (channelsOfNotes), then each command's event, once on
    channel 1 and again on every other channel the notes use. */
std::vector<StaffEvent> staffEventsOf (const StaffBarsRead& staff);

/** Renders the staff: note-on velocity 100 and note-off at each note's ends,
    on its channel (channelsOfNotes: 1 unless two voices sound one pitch
    together), then a controller or pitch-wheel event for each ~C or ~B
    command text, on every channel the staff's notes use; times in MIDI
    ticks. The events are added in time order (appendInTimeOrder), notes
    before commands at equal times. */
void appendStaffBarsToMidiTrack (juce::MidiMessageSequence& track,
                                 const juce::var& staffBarList,
                                 const ScorePayloadBarTable& table,
                                 const ScorePayloadBarIndex& index);
} // namespace zlt
