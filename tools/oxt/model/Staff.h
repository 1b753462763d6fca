#pragma once

#include "tools/oxt/model/Curve.h"
#include "tools/oxt/model/IStaff.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/model/StaffBar.h"
#include "tools/oxt/model/StaffMetaData.h"

#include <optional>

namespace oxt
{
/** A STAFF of a notation track: a host staff with its notes, controller
    curves, staff bars, wing nodes, solo and mute. Message thread only. */
class Staff : public IStaff
{
public:
    /** How the host plays the staff; stored as "muted", "halfMuted", "notMuted". */
    enum Mute
    {
        Muted = 0,
        HalfMuted = 1,
        NotMuted = 2
    };

    explicit Staff (const juce::ValueTree& node);
    Staff (const Staff&) = default;
    Staff& operator= (const Staff&) = default;

    juce::ValueTree getValueTree() const { return tree; }
    bool isValid() const { return tree.isValid(); }

    /** The host's staff number, -1 when absent. */
    int getId() const override;

    /** The full and short instrument names of the staff. */
    juce::String getName() const;
    void setName (const juce::String& name);
    juce::String getShortName() const;
    void setShortName (const juce::String& name);

    /** The host's instrument style id. */
    juce::String getInstrumentType() const;
    void setInstrumentType (const juce::String& styleId);

    StaffMetaData getOrCreateStaffMetaData();
    std::optional<StaffMetaData> findStaffMetaData() const;

    /** NOTELIST; an invalid tree when missing / created when missing. */
    juce::ValueTree getNoteListSt() const;
    juce::ValueTree getOrCreateNoteListSt();

    /** Appends a NOTE with barId, pitch, pos, dur and the type; a phantom note
        also gets its phantomIdf. Notes are not sorted. */
    Note addNote (int barId, int pos, int pitch, int dur, Note::Type type);

    /** The NOTE that addNote appends, not yet in any staff: a reader that
        sets more of its properties does so before the note is added, so
        that no change goes up the tree to its listeners. */
    static Note makeNote (int barId, int pos, int pitch, int dur, Note::Type type);

    /** Appends a note made by makeNote. */
    Note addNote (Note note);
    void removeNote (const Note& note);
    void removeAllNotes();

    /** The CURVE of that controller, appended to CURVELIST when missing. */
    Curve getOrCreateCurve (int controlNum);

    /** Empties every curve; the CURVE nodes stay. */
    void clearCurves();

    /** The STAFFBAR of that bar; a new one takes the length and position
        given and goes to its place in bar order. An existing one is left as
        it is. */
    StaffBar getOrCreateStaffBar (int barId, int length, int globalPos);

    bool getSolo() const;
    void setSolo (bool solo);

    /** "muted" and "halfMuted" exactly; anything else reads NotMuted. */
    Mute getMute() const;

    /** Writes the text of the value; a value outside the list writes the
        empty text. */
    void setMute (Mute mute);

    /** Sets controlNum on the node and appends it to the wing list; an
        existing wing of that controller stays. */
    void addLeftWingNode (int controlNum, juce::ValueTree node);
    void addRightWingNode (int controlNum, juce::ValueTree node);

    /** Removes the first wing of that controller. */
    void removeLeftWingNode (int controlNum);
    void removeRightWingNode (int controlNum);

    /** The first wing of that controller; the list is not created. */
    std::optional<WingNode> getLeftWingNode (int controlNum) const;
    std::optional<WingNode> getRightWingNode (int controlNum) const;

private:
    juce::ValueTree tree;
};
} // namespace oxt
