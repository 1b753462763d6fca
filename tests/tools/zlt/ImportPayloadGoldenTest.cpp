// The import payloads of the MIDI fixtures, against the payloads recorded
// in import-payloads.golden.json: building the payload's objects directly
// and reading the files without JUCE's matching of note-offs left every
// member, value and order as it was.

#include "tools/zlt/midi/MidiFileReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures { QV_ZLT_FIXTURES };

struct Note
{
    int channel, key;
    double on, off; // file ticks at 480 to the quarter
};

// A type 1 file: a conductor track of 3/4 bars with a meter event every 16
// bars up to bar 480, then one track of the notes.
juce::MemoryBlock fileOf (std::initializer_list<Note> notes)
{
    juce::MidiMessageSequence conductor, track;
    for (int bar = 0; bar < 480; bar += 16)
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4), bar * 1440.0);
    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (n.channel, n.key, juce::uint8 { 100 }), n.on);
        track.addEvent (juce::MidiMessage::noteOff (n.channel, n.key), n.off);
    }
    track.sort();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (track);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();
    return bytes;
}
} // namespace

TEST (ZltImportPayload, FixturesReadAsRecorded)
{
    juce::var cases;
    ASSERT_TRUE (juce::JSON::parse (fixtures.getChildFile ("import-payloads.golden.json").loadFileAsString(), cases).wasOk());
    ASSERT_TRUE (cases.isArray());
    ASSERT_FALSE (cases.getArray()->isEmpty());

    for (const auto& c : *cases.getArray())
    {
        juce::Array<juce::File> files;
        for (const auto& name : *c["files"].getArray())
            files.add (fixtures.getChildFile (name.toString()));
        const auto snap = c["snap"].toString();
        SCOPED_TRACE ((files[0].getFileName() + " snap " + snap).toStdString());

        const auto read = zlt::parseMidiFilesToScorePayload (files, zlt::SnapSettings::fromString (snap));
        ASSERT_TRUE (read.ok());
        EXPECT_EQ (juce::JSON::toString (read.get(), true), juce::JSON::toString (c["payload"], true));
    }
}

// The reader pairs a track's notes in one list in the order they end and lays
// them on a bar grid that reaches only as far as the notes: neither may show.
TEST (ZltImportPayload, PairingAndBarsAsBefore)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Note> notes;
        const char* expected; // per note: relativeTicks, pitch, relativeBarIndex, positionInBar
    };

    const Case cases[] = {
        // Channel 10's note ends first, yet notes that start together keep
        // the order of their channels.
        { "together, the later channel ends first", { { 1, 60, 0, 960 }, { 10, 72, 0, 480 } }, "[[0, 60, 0, 0], [0, 72, 0, 0]]" },
        { "each channel ends in its own order", { { 2, 60, 0, 480 }, { 1, 64, 0, 960 }, { 2, 67, 0, 240 } }, "[[0, 64, 0, 0], [0, 67, 0, 0], [0, 60, 0, 0]]" },
        // The conductor runs to bar 480: bars past the last note are not
        // needed, the note on a bar line is still in the bar it opens.
        { "a note on the bar line of bar 3", { { 1, 60, 2880, 2890 } }, "[[1536, 60, 2, 0]]" },
        { "a note in bar 200", { { 1, 60, 199 * 1440.0 + 480, 199 * 1440.0 + 960 } }, "[[153088, 60, 199, 256]]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = fileOf (c.notes);
        const auto read = zlt::parseMidiDataToScorePayload (bytes.getData(), bytes.getSize(), zlt::SnapSettings { false, {} });
        ASSERT_TRUE (read.ok());

        juce::Array<juce::var> notes;
        for (const auto& n : *read.get()["staffList"][0]["noteList"].getArray())
            notes.add (juce::Array<juce::var> { n["relativeTicks"], n["pitch"], n["relativeBarIndex"], n["positionInBar"] });
        EXPECT_EQ (juce::JSON::toString (notes, true).toStdString(), c.expected);
    }
}
