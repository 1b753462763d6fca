// Zeltran's MIDI reader and writer on the inputs that once went wrong.

#include "tests/support/TestSupport.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Note = std::tuple<int, int, int>; // start, pitch, duration (ticks)

struct Event
{
    std::uint32_t delta;
    std::uint8_t status, key, velocity;
};

// A format-1 file, 256 ticks to the quarter (so file ticks are payload
// ticks), an empty conductor and one track of these events.
Bytes smf (const std::vector<Event>& events)
{
    Bytes body;
    for (const auto& e : events)
    {
        zlttest::appendVarLength (body, e.delta);
        body.insert (body.end(), { e.status, e.key, e.velocity });
    }
    body.insert (body.end(), { 0, 0xff, 0x2f, 0 });

    Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 1, 0 };
    out.insert (out.end(), { 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xff, 0x2f, 0 });
    out.insert (out.end(), { 'M', 'T', 'r', 'k' });
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<std::uint8_t> (body.size() >> shift));
    out.insert (out.end(), body.begin(), body.end());
    return out;
}

// The pairs JUCE's own matching makes, the way the reader made them before:
// a note-on ends at its matched note-off, else at the end of the track.
std::vector<Note> juceMatched (const Bytes& bytes)
{
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (in, true));
    const auto& track = *file.getTrack (1);
    std::vector<Note> notes;
    for (const auto* holder : track)
        if (holder->message.isNoteOn())
        {
            const auto end = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : track.getEndTime();
            if (end > holder->message.getTimeStamp())
                notes.emplace_back ((int) holder->message.getTimeStamp(), holder->message.getNoteNumber(), (int) (end - holder->message.getTimeStamp()));
        }
    std::sort (notes.begin(), notes.end());
    return notes;
}

std::vector<Note> readNotes (const Bytes& bytes)
{
    const auto result = zlt::parseMidiDataToScorePayload (bytes.data(), bytes.size(), { false, {} });
    EXPECT_TRUE (result.ok()) << result.errorText();
    std::vector<Note> notes;
    if (! result.ok())
        return notes;
    for (const auto& staff : *result.get()["staffList"].getArray())
        for (const auto& n : *staff["noteList"].getArray())
            notes.emplace_back ((int) n["relativeTicks"], (int) n["pitch"], (int) n["duration"]);
    std::sort (notes.begin(), notes.end());
    return notes;
}
} // namespace

// A 2.4 MB file of repeated note-ons held the window for a minute: JUCE's
// matching inserts a note-off before each repeated note-on, moving the rest
// of the track every time. The reader pairs in its own single pass, and
// makes the pairs JUCE's matching made.
TEST (ZltHardening, NotesPairInOnePassAsJuceMatchedThem)
{
    std::vector<std::pair<const char*, std::vector<Event>>> cases = {
        { "repeated note-ons", { { 0, 0x90, 60, 90 }, { 10, 0x90, 60, 80 }, { 10, 0x90, 60, 70 }, { 10, 0x80, 60, 0 } } },
        { "velocity 0 ends a note", { { 0, 0x90, 60, 90 }, { 5, 0x90, 60, 0 }, { 0, 0x90, 60, 1 }, { 7, 0x80, 60, 0 } } },
        { "unended notes end with the track", { { 0, 0x90, 60, 90 }, { 3, 0x91, 60, 90 }, { 4, 0x90, 62, 9 }, { 20, 0xb0, 7, 1 } } },
        { "a note-off and a note-on at one time", { { 0, 0x90, 64, 90 }, { 8, 0x80, 64, 0 }, { 0, 0x90, 64, 90 }, { 8, 0x80, 64, 0 } } },
    };

    // And a long track of repeated and interleaved keys, drawn from a fixed seed.
    std::mt19937 random (57);
    std::vector<Event> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back ({ static_cast<std::uint32_t> (random() % 3), static_cast<std::uint8_t> ((random() % 4 == 0 ? 0x80 : 0x90) | (random() % 2)), static_cast<std::uint8_t> (60 + random() % 3), static_cast<std::uint8_t> (random() % 5 == 0 ? 0 : 64) });
    cases.emplace_back ("twenty thousand events", many);

    for (const auto& [name, events] : cases)
    {
        SCOPED_TRACE (name);
        const auto bytes = smf (events);
        EXPECT_EQ (readNotes (bytes), juceMatched (bytes));
    }
}

// Written time signatures carried 1 MIDI clock per click and 96 thirty-second
// notes per quarter (JUCE's event); the file format's values are 24 and 8.
TEST (ZltHardening, WrittenTimeSignaturesCarryTheStandardClocks)
{
    const auto payload = zlttest::json (R"({"barList": [{"barNumber": 1, "meter": "3/4", "length": 768},
                                                      {"barNumber": 2, "meter": "6/8", "length": 768},
                                                      {"barNumber": 3, "meter": "5/16", "length": 320}],
                                           "staffList": [{}]})");
    const auto encoded = zlt::writeMidiDataFromScoreData (payload);
    ASSERT_TRUE (encoded.ok());
    const auto& bytes = encoded.get();

    juce::MidiFile file;
    juce::MemoryInputStream in (bytes, false);
    ASSERT_TRUE (file.readFrom (in, false));
    juce::StringArray meters;
    for (const auto* holder : *file.getTrack (0))
        if (holder->message.isTimeSignatureMetaEvent())
        {
            const auto* data = holder->message.getMetaEventData();
            ASSERT_EQ (holder->message.getMetaEventLength(), 4);
            meters.add (juce::String (data[0]) + " " + juce::String (data[1]) + " " + juce::String (data[2]) + " " + juce::String (data[3]));
        }
    EXPECT_EQ (meters, juce::StringArray ({ "3 2 24 8", "6 3 24 8", "5 4 24 8" }));
}

// A FIFO dropped on the tool, or left at the watched import path, held the
// window for good: the reader waited for a writer that never came.
TEST (ZltHardening, AMidiFileThatIsNoRegularFileIsRefusedAtOnce)
{
    qvtest::TempFolder folder;
    const auto fifo = folder / "song.mid";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto result = zlt::parseMidiFileToScorePayload (fifo, { false, {} });
    EXPECT_EQ (result.errorText(), "Could not open MIDI file.");
    EXPECT_EQ (zlt::parseMidiFileToScorePayload (folder / "none.mid", { false, {} }).errorText(), "MIDI file does not exist.");
    EXPECT_STREQ (zlt::MidiReadLimits::maxFileBytes.name, "maxMidiFileBytes");
}
