#pragma once

#include "lang/Outcome.h"
#include "tools/tb/model/BarTable.h"
#include "tools/tb/model/Score.h"
#include "tools/tb/model/TbState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tb
{
/** Direction of a segment's jump note: segments alternate, the first up. */
enum class TbJumpDirection
{
    up = 0,
    down = 1
};

/** One chord symbol's span of the line: a grounding zone (the bass note on
    the chord's beat and, in a span of three quarters or more, a jump note)
    and a link zone leading into the next chord's bass note. */
struct TbChordSegment
{
    struct PitchSlot
    {
        std::optional<int> pitch;   // MIDI number; empty is a rest
        std::vector<int> candidates; // weighed for this slot, kept for inspection
    };

    /** Where a slot's note stands and how long it lasts, in ticks. */
    struct Beat
    {
        Poser at;
        int length = 0;
    };

    Chord chord;
    std::optional<Note> startNote;
    int duration = 0; // ticks
    std::vector<PitchSlot> groundingZone;
    std::vector<PitchSlot> linkZone;
    TbJumpDirection jumpDirection = TbJumpDirection::up;
    std::vector<int> linkNoteCandidates;
    bool silent = false;     // N.C.: the bass rests until the next chord
    std::vector<Beat> beats; // one for each slot, grounding zone first

    std::optional<int> getStartPitch() const;
    std::optional<int> getGroundingLastPitch() const;
    std::optional<int> getLinkPitch() const;
    std::vector<int> getChordPitches() const;

    /** The chord's own tones, in list order: its pitch list without the
        tensions (ninths, elevenths, thirteenths), which a walking line
        leaves to the notes that lead into the next chord. */
    std::vector<int> getOwnTones() const;
};

/** Turns the chord symbols of one staff into a walking bass line, a note on
    each beat (a quarter, or in 6/8, 9/8, 12/8 and the like a dotted
    quarter, when the passage's bars carry their time signatures), and
    writes it into that staff. Message thread. */
class TbLine
{
public:
    /** The knob "THIRD" is closest. */
    enum class JumpSize
    {
        closest = 0,
        fifth = 1,
        octave = 2
    };

    struct PitchDistance
    {
        int pitch;
        int distance;
    };

    explicit TbLine (TbState state);

    /** MIDI numbers; the tool sets 28 (E1) to 55 (G3). */
    void setPitchRange (int low, int high);

    /** Replaces every note of the staff by the generated line. The staff
        belongs to the score, which holds the passage's bar list. A line
        longer than limits::maxPassageTicks in all (chords that stand past
        their bars, out of order) is refused, naming the limit, before any
        note is made or removed. */
    lang::Outcome<bool> generate (Score score, Staff staff);

    /** The segments of the last run. */
    const std::vector<TbChordSegment>& getSegments() const { return segments; }

    /** What the last run looked at, each time it looked: every chord and bar
        read, every slot made, filled and written. The measure of its work,
        in proportion to the span the line covers and the passage's size
        (each bar found in a table of them). */
    std::uint64_t getSteps() const { return steps; }

    /** The jump size the state's weights draw. */
    JumpSize calculateJumpSize() const;

    static constexpr int slotLength = 256;

private:
    void createChordSegments();
    void addStartNotes();
    bool addZones();
    void addLinkNoteCandidates();
    void addJumpNotes();
    void electLinkNotes();
    void fillPreLinkZone();
    void writeScore();

    /** How far a note may lie from its neighbours: from the one before it
        and the one after, in semitones. */
    struct Reach
    {
        int fromBefore;
        int toAfter;
    };

    int fold (int x) const;
    std::vector<TbChordSegment::Beat> beatsOfSegment (const Note& start, int duration) const;
    TbChordSegment::Beat beatAt (int bar, int pos) const;
    std::vector<int> getLinkNoteCandidatesPitches (const Chord& chord, int target) const;
    int getJumpNotePitch (const Note& start, const TbChordSegment& segment, TbJumpDirection direction, JumpSize size) const;
    int getJumpNotePitchAvoidRepeat (const Note& start, const TbChordSegment& segment, TbJumpDirection direction, std::optional<int> link, int slotsToLink) const;
    std::optional<PitchDistance> getShortestPathAdjacents (int candidate, int a, int b, const std::vector<int>& excluded, std::optional<Reach> reach) const;
    int getClosestToAnchors (const std::vector<int>& candidates, int a, int b, const std::vector<int>& excluded, std::optional<Reach> reach = {}) const;

    TbState state;
    std::optional<Score> score;
    std::optional<Staff> staff;
    std::optional<BarTable> bars; // the score's bars, read once a run
    std::vector<TbChordSegment> segments;
    int low = 0, high = 127;
    std::uint64_t steps = 0;
};
} // namespace tb
