// Zeltran's reader on MIDI files whose chunks other readers read and JUCE's
// rules refused (fixtures/make-fixtures.sh makes them from scale.csv): a
// chunk of an unknown kind before the one track, and a byte after it. Both
// read the scale that the plain file reads, note for note.

#include "tests/tools/zlt/ReferenceMidiNotes.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include <gtest/gtest.h>

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_ZLT_FIXTURES).getChildFile (name); }

juce::String payloadOf (const char* name)
{
    const auto read = zlt::parseMidiFileToScorePayload (fixture (name), zlt::SnapSettings { false, {} });
    return read.ok() ? juce::JSON::toString (read.get(), true) : "error: " + read.errorText();
}
} // namespace

TEST (ZltRealFiles, UnusualChunksReadTheScale)
{
    const auto scale = zlt::parseMidiFileToScorePayload (fixture ("scale.mid"), zlt::SnapSettings { false, {} });
    ASSERT_TRUE (scale.ok()) << scale.errorText();
    juce::StringArray pitches;
    for (const auto& note : *scale.get()["staffList"][0]["noteList"].getArray())
        pitches.add (note["pitch"].toString());
    EXPECT_EQ (pitches.joinIntoString (" "), "60 62 64 65 67 69 71 72");

    for (const auto* file : { "unknown-chunk.mid", "byte-after-last-track.mid" })
    {
        SCOPED_TRACE (file);
        EXPECT_EQ (payloadOf (file), juce::JSON::toString (scale.get(), true));
    }
}

// The chunk walk against the reference reading of the same tracks, on the
// shapes of chunks around the tracks that the format allows.
TEST (ZltRealFiles, ChunksAroundTheTracksReadAsTheFormatSays)
{
    juce::MemoryBlock plain;
    ASSERT_TRUE (fixture ("scale.mid").loadFileAsData (plain));
    const std::string bytes (static_cast<const char*> (plain.getData()), plain.getSize());
    const auto header = bytes.substr (0, 14), track = bytes.substr (14);
    const std::string junk ("Junk\0\0\0\4junk", 12);

    struct Case
    {
        const char* what;
        std::string bytes;
        bool reads;
    };
    const Case cases[] = {
        { "an unknown chunk before the track", header + junk + track, true },
        { "an unknown chunk after the track", header + track + junk, true },
        { "a byte after the track", header + track + std::string (1, '\0'), true },
        { "half a chunk header after the track", header + track + "MTr", true },
        { "a second track past the count", header + track + track, true },
        { "an unknown chunk cut short before the track", header + junk.substr (0, 10), false },
        { "the track cut short", header + track.substr (0, track.size() - 1), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zlt::MidiFileNotes ours, reference;
        EXPECT_EQ (zlt::readMidiFileNotes (c.bytes.data(), c.bytes.size(), 1000, ours) == zlt::MidiReadStatus::ok, c.reads);
        ASSERT_EQ (zlttest::readNotesAsTheyShouldRead (c.bytes.data(), c.bytes.size(), reference), c.reads);
        if (c.reads)
        {
            EXPECT_EQ (zlttest::differenceBetween (ours, reference), "");
            ASSERT_EQ (ours.tracks.size(), 1u);
            EXPECT_EQ (ours.tracks[0].size(), 8u);
        }
    }
}
