// oxtdrv: runs Oxtera's audio side and prints its note records, from the
// command line.

#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/audio/TempoMap.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/NoteActions.h"

#include "tests/tools/support/DriverSupport.h"
#include "OxtdrvTempo.h"

#include <iostream>

namespace oxtdrv
{
// Defined in oxtdrvPitchBend.cpp and declared here by hand, so the namespace and parameters must
// stay the same in both places or the program won't link.
int pitchBend (const juce::StringArray& args);
}

namespace
{
// The handlers report wrong arguments and unreadable input through this driver's fail and return
// its result. A new subcommand needs both a text here and an entry in main's table.
const qvdrv::Driver driver { "oxtdrv", "usage: oxtdrv <subcommand> ...\n"
                                       "  tempo-map <description.json> <tick> <seconds>\n"
                                       "                          the tick reached that many seconds after the tick on the\n"
                                       "                          tempo curve of a score description (as \"retrieveScore\" answers)\n"
                                       "  peaks <wav> <out>       writes the peaks file of the audio file; prints its sizes\n"
                                       "  note-records <notes.json>\n"
                                       "                          for an array of NOTE property objects, each with the \"staffId\"\n"
                                       "                          of its staff: one line per note action, its records of all the\n"
                                       "                          notes joined by \";\" as the tool sends them\n"
                                       "  pitch-bend NAME ARG...  what that pitch-bend mapping function answers (view-y-to-val,\n"
                                       "                          val-to-view-y, semitones-to-val, snap, tag-label, decode)\n"
                                       "  tempo-draw <description.json> [--snap off|TICKS] [--chomp on|off] [--shape J|R] BAR:OFFSET:BPM...\n"
                                       "                          one drawing gesture through the presses on the description's\n"
                                       "                          tempo curve; prints {\"points\", \"editTempoCurve\": its argument}\n"
                                       "  tempo-erase <description.json> BAR:OFFSET...\n"
                                       "                          one erasing gesture; prints {\"points\", \"eraseTempoCurve\"}\n"
                                       "  tempo-restore <description.json> BAR:OFFSET\n"
                                       "                          restores the mark there; prints {\"points\", \"restoreMark\"}\n" };

// Decodes the description into an empty score, builds a tempo map from that score and asks it for
// the tick. The seconds count from the given tick, not from the start of the score.
int tempoMap (const juce::StringArray& args)
{
    if (args.size() != 3)
        return driver.fail ("tempo-map takes a description, a tick and seconds");

    juce::String text;
    if (! qvdrv::readFile (args[0], text))
        return driver.fail ("no such file: " + args[0]);

    const auto description = juce::JSON::parse (text);
    oxt::Score score { juce::ValueTree (oxt::ids::SCORE) };
    // Text that isn't JSON parses to a value that is no object, so it is refused before the loader
    // sees it. A description that doesn't yield a whole score is refused as well, so no answer is
    // computed from part of a tempo curve.
    if (! description.isObject() || ! oxt::score::io::ScoreLoader (score).decode (description, oxt::score::io::DecodeMode::Full).wholeScore)
        return driver.fail ("not a score description: " + args[0]);

    // JUCE reads text that doesn't start with a number as 0, so a mistyped tick or seconds value
    // gives an answer for 0, not an error.
    const auto tick = args[1].getIntValue();
    const auto seconds = args[2].getDoubleValue();
    qvdrv::printObject ({ { "tick", oxt::TempoMap::fromScore (score).tickAtSecondsFrom (tick, seconds) } });
    return 0;
}

// Builds the peaks in memory, writes them, and prints the sizes only after the write has
// succeeded. Printed sizes therefore mean that the output file was written.
int peaks (const juce::StringArray& args)
{
    if (args.size() != 2)
        return driver.fail ("peaks takes an audio file and the file to write");

    const auto source = qvdrv::fileArgument (args[0]);
    // A null buffer is how the builder reports audio it can't read, so it must be checked before
    // the buffer is used below.
    const auto buffer = oxt::PeakBuilder::build (source, {});
    if (buffer == nullptr)
        return driver.fail ("cannot read audio from " + args[0]);

    if (! oxt::sidecar::PeaksIo::write (qvdrv::fileArgument (args[1]), *buffer))
        return driver.fail ("cannot write " + args[1]);

    // The "peaks" figure is the number of minimums in the first level alone, not a sum over the
    // levels.
    qvdrv::printObject ({ { "lengthInSamples", buffer->getLengthInSamples() },
                          { "numChannels", buffer->getNumChannels() },
                          { "sampleRate", buffer->getSampleRate() },
                          { "peaks", (int) buffer->getLevels()[0].mins.size() } });
    return 0;
}

// Works in two passes: the first turns the JSON objects into notes, each in a small staff of its
// own, and the second builds the records. One bad entry ends the run in the first pass, before
// anything is printed.
int noteRecords (const juce::StringArray& args)
{
    if (args.size() != 1)
        return driver.fail ("note-records takes one file");

    juce::String text;
    if (! qvdrv::readFile (args[0], text))
        return driver.fail ("no such file: " + args[0]);
    const auto json = juce::JSON::parse (text);
    if (! json.isArray())
        return driver.fail ("expected a JSON array of notes");

    juce::Array<juce::ValueTree> staves;
    std::vector<oxt::Note> notes;
    for (const auto& entry : *json.getArray())
    {
        // Null for entries such as numbers or strings, which have no properties to copy.
        auto* object = entry.getDynamicObject();
        if (object == nullptr)
            return driver.fail ("every note is a JSON object");

        // Rebuilds the nesting STAFF, NOTELIST, NOTE around each note. An entry with "staffId" 2
        // becomes a note inside a staff whose id is 2, and "staffId" itself is left off the note.
        // Two notes with the same staffId still get separate staff trees.
        juce::ValueTree staff (oxt::ids::STAFF);
        staff.setProperty (oxt::ids::id, entry["staffId"], nullptr);
        juce::ValueTree note (oxt::ids::NOTE);
        for (const auto& [name, value] : object->getProperties())
            if (name.toString() != "staffId")
                note.setProperty (name, value, nullptr);
        juce::ValueTree list (oxt::ids::NOTELIST);
        list.appendChild (note, nullptr);
        staff.appendChild (list, nullptr);
        // A child tree doesn't keep its parent alive. Without this array the staff would be freed
        // at the end of the loop body, and the note could no longer reach the staff's id.
        staves.add (staff); // keeps the staff alive with its note
        notes.emplace_back (note);
    }

    juce::StringArray inserts, sounds, erases;
    // The other three kinds build one record per note, joined below. This action gathers the state
    // of all the notes and builds its payload in one go.
    oxt::actions::NoteVel vel;
    for (auto& note : notes)
    {
        inserts.add (oxt::actions::CommandNoteInsert::buildPayloadFromNote (note));
        sounds.add (oxt::actions::NoteSound::buildRecord (note));
        erases.add (oxt::actions::NoteErase::buildRecord (note));
        vel.addAffectedNoteState (note.getValueTree());
    }
    // The four lines always come in this order, and an empty array still prints them. Within a
    // line, records follow the order of the input array.
    std::cout << "commandNoteInsert: " << inserts.joinIntoString (";") << "\n"
              << "noteSound: " << sounds.joinIntoString (";") << "\n"
              << "noteErase: " << erases.joinIntoString (";") << "\n"
              << "noteVel: " << vel.buildVelocityPayload() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Must live until dispatch has returned, since the handlers use JUCE while it runs.
    juce::ScopedJuceInitialiser_GUI juce;
    // Each handler receives only what follows the subcommand's name: "tempo-map d.json 0 1.5"
    // reaches tempoMap as three arguments.
    return driver.dispatch (argc, argv, { { "tempo-map", tempoMap }, { "peaks", peaks }, { "note-records", noteRecords }, { "pitch-bend", oxtdrv::pitchBend },
                                          { "tempo-draw", oxtdrvTempoDraw }, { "tempo-erase", oxtdrvTempoErase }, { "tempo-restore", oxtdrvTempoRestore } });
}
