#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** A NOTE of a staff's NOTELIST. A written note is a note of the host score,
    with a written position and duration and, apart from them, the position,
    duration and velocity it plays with; a phantom note is a pair of note-on
    and note-off commands in the host and has one position and duration.
    Ticks throughout. Message thread only. */
class Note
{
public:
    enum Type
    {
        Written = 1,
        Phantom = 2
    };

    /** The identity of a phantom note as the host knows it: "bar,pos,dur". */
    struct PhantomIdf
    {
        PhantomIdf() = default;
        PhantomIdf (int barId, int pos, int dur);

        int barId = 0;
        int pos = 0;
        int dur = 0;

        juce::String toString() const;

        /** Splits at "," and reads three integers; a missing part reads 0. */
        static PhantomIdf fromString (juce::StringRef text);

        bool operator== (const PhantomIdf&) const = default;
    };

    explicit Note (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** Whether a change of the property can change how the note is drawn:
        its kind, place, length, pitch, velocities, sounding offsets, tuplet,
        selection, deletion and preview. Its id and its host numbers (potNum,
        index) draw nothing. */
    static bool isShown (const juce::Identifier& property);
    bool isValid() const { return tree.isValid(); }

    /** The written position (bar id, ticks in the bar), written duration in
        ticks, MIDI pitch, a phantom note's velocity and the stored type;
        each 0 when absent. */
    int getBarId() const;
    int getPos() const;
    int getDur() const;
    int getPitch() const;
    int getVel() const;
    void setVel (int velocity);
    int getType() const;

    /** The note's `selected` flag (false when absent). */
    bool isSelected() const;

    /** type 1 / type 2; an absent type reads 0, which is neither. */
    bool isWritten() const;
    bool isPhantom() const;

    /** Stores 1 or 2 unchanged and 0 for any other value. */
    void setType (Type type);

    /** The id of the STAFF above the note list, 0 when there is none. */
    int getStaffId() const;

    /** Whether the note plays other than written: an active non-zero
        soundDelta, or an active soundDur other than dur. */
    bool soundDiffersFromWritten() const;

    /** soundDur when useSoundDur, else dur; 0 when that one is absent. */
    int getCalcSoundDur() const;

    /** pos plus soundDelta when present (the flag is not looked at: every
        writer clears the delta with the flag). */
    int getCalcSoundPos() const;

    /** Back to the written values: flags off, delta 0, soundDur = dur. */
    void resetWrittenSound();

    void setSoundDurAndUse (int ticks);

    /** For a sounding offset in the note's bar: soundDelta = offset - pos. */
    void setSoundDeltaAndUseFromPos (int pos);

    /** hasTuplet true, both numbers at least 1 and different. */
    bool hasTupletScale() const;

    /** Written ticks to timeline ticks: t x right / left, rounded half up. */
    int getVisualTicksForSound (int ticks) const;
    int getVisualSoundDurTicks() const;
    int getVisualHeadDurTicks() const;

    /** Timeline ticks to written ticks: t x left / right, halves away from zero. */
    int soundTicksFromTimelineTicks (int ticks) const;

    /** Drag preview: begin stores the values the note shows now in
        _previewInfo and sets _previewMode; update rewrites the preview;
        commit applies it (a written note's sounding values, a phantom note's
        bar, position and duration) and ends the preview. */
    void beginPreview();
    void updatePreview (int barId, int pos, int dur);
    void commitPreview();

private:
    int getInt (const juce::Identifier& key, int fallback = 0) const;

    juce::ValueTree tree;
};
} // namespace oxt
