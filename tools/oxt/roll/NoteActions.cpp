/*
 * Turns notes into the text records that the host actions send. Each record builder reads a note's
 * tree properties through num and flag, picks the phantom or the written form, and joins the
 * fields with commas. NoteErase and NoteVel start from the same identity fields, while NoteSound
 * orders its own. Records are then joined by semicolons: NoteErase rebuilds its string from the
 * selection, NoteSound appends note by note, and NoteVel collects nodes and formats them when the
 * payload is asked for.
 */
#include "tools/oxt/roll/NoteActions.h"

#include "tools/oxt/model/Ids.h"

namespace oxt::actions
{
namespace
{
    int num (const Note& note, const juce::Identifier& key)
    {
        return static_cast<int> (note.getValueTree().getProperty (key, 0));
    }

    bool flag (const Note& note, const juce::Identifier& key)
    {
        return static_cast<bool> (note.getValueTree().getProperty (key, false));
    }

    juce::String join (std::initializer_list<juce::String> fields)
    {
        juce::StringArray parts;
        for (const auto& field : fields)
            parts.add (field);
        return parts.joinIntoString (",");
    }

    juce::String str (int value) { return juce::String (value); }

    Note::PhantomIdf idfOf (const Note& note)
    {
        return Note::PhantomIdf::fromString (note.getValueTree()[ids::phantomIdf].toString());
    }

    // The five identity fields that noteErase and noteVel share.
    juce::String identity (const Note& note)
    {
        const auto staff = str (note.getStaffId());
        const auto bar = str (num (note, ids::barId));
        if (note.isPhantom())
        {
            const auto idf = idfOf (note);
            return join ({ staff, bar, "C", str (idf.pos), str (num (note, ids::pitch)), str (idf.dur) });
        }
        // The empty last field gives the written form as many fields as the phantom one: staff 1,
        // bar 2, potNum 0, index 3 gives "1,2,W,0,3,".
        return join ({ staff, bar, "W", str (num (note, ids::potNum)), str (num (note, ids::index)), {} });
    }
} // namespace

juce::String CommandNoteInsert::buildPayloadFromNote (Note note)
{
    return join ({ str (note.getStaffId()), str (num (note, ids::barId)), str (num (note, ids::pos)), str (num (note, ids::pitch)), str (num (note, ids::vel)), str (num (note, ids::dur)) });
}

juce::String NoteErase::buildRecord (const Note& note)
{
    return identity (note);
}

const juce::String& NoteErase::rebuildFromSelection (const SelectionSvc& selection)
{
    juce::StringArray records;
    for (const auto& note : selection.getSelectedNotes())
        records.add (buildRecord (note));
    dataStr = records.joinIntoString (";");
    return dataStr;
}

juce::String NoteSound::buildRecord (const Note& note)
{
    const auto staff = str (note.getStaffId());
    if (note.isPhantom())
    {
        const auto idf = idfOf (note);
        return join ({ "C", staff, str (idf.barId), str (idf.pos), str (num (note, ids::pitch)), str (idf.dur), str (num (note, ids::barId)), str (num (note, ids::pos)), str (num (note, ids::dur)) });
    }
    // "F" stands in the place of a number whose use flag is off, so a delta of 0 that is in use
    // stays distinct from none.
    return join ({ "W", staff, str (num (note, ids::barId)), str (num (note, ids::potNum)), str (num (note, ids::index)), {}, flag (note, ids::useSoundDelta) ? str (num (note, ids::soundDelta)) : juce::String ("F"), flag (note, ids::useSoundDur) ? str (num (note, ids::soundDur)) : juce::String ("F") });
}

const juce::String& NoteSound::addNote (Note& note)
{
    // The separator goes in only between records, so the string never starts with ";".
    if (dataStr.isNotEmpty())
        dataStr << ";";
    dataStr << buildRecord (note);
    return dataStr;
}

juce::String NoteVel::buildRecord (const Note& note)
{
    if (note.isPhantom())
        return identity (note) + ",F," + str (num (note, ids::vel));
    // A written identity already ends with a comma, so the flag follows an empty field, as in
    // "1,2,W,0,3,,T,5".
    return identity (note) + (flag (note, ids::useSoundVel) ? ",T," : ",F,") + str (num (note, ids::soundVel));
}

void NoteVel::addAffectedNoteState (juce::ValueTree note)
{
    // Trees compare equal when they share one node, not when their contents match, so two alike
    // notes are both kept.
    if (std::find (affected.begin(), affected.end(), note) == affected.end())
        affected.push_back (note);
}

juce::String NoteVel::buildVelocityPayload() const
{
    // The properties are read here and not when a node was added, so a note touched several times
    // gives one record with its latest velocity.
    juce::StringArray records;
    for (const auto& node : affected)
        records.add (buildRecord (Note (node)));
    return records.joinIntoString (";");
}
} // namespace oxt::actions
