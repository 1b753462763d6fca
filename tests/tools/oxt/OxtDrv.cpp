// oxtdrv: Oxtera's records and values for a shell or a checker.
//
//   oxtdrv note-records FILE.json
//
// FILE.json is an array of NOTE property objects, each with the "staffId" of
// the staff holding it. Prints one line per note action, its records of all
// the notes joined by ";" as the tool sends them.

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/NoteActions.h"

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "oxtdrv: " << message << "\n";
    return 2;
}

int noteRecords (const juce::File& file)
{
    if (! file.existsAsFile())
        return fail ("no file " + file.getFullPathName());
    const auto json = juce::JSON::parse (file.loadFileAsString());
    if (! json.isArray())
        return fail ("expected a JSON array of notes");

    juce::Array<juce::ValueTree> staves;
    std::vector<oxt::Note> notes;
    for (const auto& entry : *json.getArray())
    {
        auto* object = entry.getDynamicObject();
        if (object == nullptr)
            return fail ("every note is a JSON object");

        juce::ValueTree staff (oxt::ids::STAFF);
        staff.setProperty (oxt::ids::id, entry["staffId"], nullptr);
        juce::ValueTree note (oxt::ids::NOTE);
        for (const auto& [name, value] : object->getProperties())
            if (name.toString() != "staffId")
                note.setProperty (name, value, nullptr);
        juce::ValueTree list (oxt::ids::NOTELIST);
        list.appendChild (note, nullptr);
        staff.appendChild (list, nullptr);
        staves.add (staff); // keeps the staff alive with its note
        notes.emplace_back (note);
    }

    juce::StringArray inserts, sounds, erases;
    oxt::actions::NoteVel vel;
    for (auto& note : notes)
    {
        inserts.add (oxt::actions::CommandNoteInsert::buildPayloadFromNote (note));
        sounds.add (oxt::actions::NoteSound::buildRecord (note));
        erases.add (oxt::actions::NoteErase::buildRecord (note));
        vel.addAffectedNoteState (note.getValueTree());
    }
    std::cout << "commandNoteInsert: " << inserts.joinIntoString (";") << "\n"
              << "noteSound: " << sounds.joinIntoString (";") << "\n"
              << "noteErase: " << erases.joinIntoString (";") << "\n"
              << "noteVel: " << vel.buildVelocityPayload() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "note-records")
        return noteRecords (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    return fail ("usage: oxtdrv note-records FILE.json");
}
