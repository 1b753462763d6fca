#pragma once

#include "engine/action/WebSocketAction.h"
#include "tools/oxt/model/SelectionSvc.h"

#include <vector>

// The four host actions that carry note edits into the score. Each argument
// is {"dataStr": records}: records joined by ";", fields by ",", numbers as
// decimal integers, a missing note property read as 0.
namespace oxt::actions
{
/** "commandNoteInsert": one new phantom note. */
class CommandNoteInsert final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "commandNoteInsert"; }

    /** staff id, barId, pos, pitch, vel, dur. */
    static juce::String buildPayloadFromNote (Note note);
};

/** "noteErase": the erased notes. */
class NoteErase final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "noteErase"; }

    /** Phantom: staff, barId, "C", idf pos, pitch, idf dur. Written: staff,
        barId, "W", potNum, index, "" (the record ends with ","). */
    static juce::String buildRecord (const Note& note);

    /** Replaces the string with the records of the selected notes. */
    const juce::String& rebuildFromSelection (const SelectionSvc& selection);
    const juce::String& getDataStr() const { return dataStr; }

private:
    juce::String dataStr;
};

/** "noteSound": moved or resized notes, each appended after its preview
    was committed, so a phantom record holds the old identity and the new
    place. */
class NoteSound final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "noteSound"; }

    /** C, staff, idf bar, idf pos, pitch, idf dur, barId, pos, dur; or W,
        staff, barId, potNum, index, "", soundDelta or "F", soundDur or "F". */
    static juce::String buildRecord (const Note& note);

    /** Appends the note's record; the whole string so far. */
    const juce::String& addNote (Note& note);
    const juce::String& getDataStr() const { return dataStr; }

private:
    juce::String dataStr;
};

/** "noteVel": the notes a velocity stroke touched, in the order touched. */
class NoteVel final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "noteVel"; }

    /** staff, barId, "C"/"W", idf pos or potNum, pitch or index, idf dur or
        "", then "F" and vel for a phantom note, "T"/"F" (useSoundVel) and
        soundVel for a written one. */
    static juce::String buildRecord (const Note& note);

    /** Appends the NOTE unless that very node is listed. */
    void addAffectedNoteState (juce::ValueTree note);
    void clearAffectedNoteStates() { affected.clear(); }
    juce::String buildVelocityPayload() const;

private:
    std::vector<juce::ValueTree> affected;
};
} // namespace oxt::actions
