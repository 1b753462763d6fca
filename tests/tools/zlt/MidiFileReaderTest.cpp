/*
 * Checks how MIDI bytes become an import payload: times, bars, pairing, staves and voices, then
 * refused input, several files at once, appending payloads and a round trip through the writer.
 * Small builders spell out the input, events joined into track chunks and these into a file, which
 * read hands to the parser. notesOf then boils the payload down to one line of text to compare.
 * The payload counts 256 ticks to the quarter and most files here 480, so a file time of 480 shows
 * up as 256.
 */
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/PayloadConversions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using zlttest::json;
using zlttest::line;
using Bytes = std::vector<std::uint8_t>;

// The default for read, so that the expected ticks come from scaling and rounding alone.
const zlt::SnapSettings snapOff { false, {} };

// One event: a variable-length delta, then the event's bytes.
Bytes event (std::uint32_t delta, std::initializer_list<int> bytes)
{
    Bytes out;
    // The delta counts from the event before it in the same track, not from the start of the
    // track.
    zlttest::appendVarLength (out, delta);
    for (const auto b : bytes)
        out.push_back (static_cast<std::uint8_t> (b));

    return out;
}

// Closes the track by itself, so callers list only the events that matter, and track ({}) is a
// valid track without any.
Bytes track (std::initializer_list<Bytes> events)
{
    Bytes body;
    for (const auto& e : events)
        body.insert (body.end(), e.begin(), e.end());

    // Its delta is 0, so the track ends at the moment of its last listed event. A case that wants
    // a later end has to add an event there.
    const auto endOfTrack = event (0, { 0xff, 0x2f, 0 });
    body.insert (body.end(), endOfTrack.begin(), endOfTrack.end());

    Bytes out { 'M', 'T', 'r', 'k' };
    const auto size = static_cast<std::uint32_t> (body.size());
    // The length goes out highest byte first and counts the end-of-track event too.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<std::uint8_t> (size >> shift));

    out.insert (out.end(), body.begin(), body.end());
    return out;
}

// Takes finished track chunks, not event bytes. The format and the track count each fill only the
// low byte of their field, so both must stay below 256. The division is split in two: 480 becomes
// 01 e0.
Bytes smf (int format, int division, std::initializer_list<Bytes> tracks)
{
    Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t> (format), 0, static_cast<std::uint8_t> (tracks.size()),
                static_cast<std::uint8_t> (division >> 8), static_cast<std::uint8_t> (division) };
    for (const auto& t : tracks)
        out.insert (out.end(), t.begin(), t.end());
    return out;
}

// Channels count from 0 here, so 9 is the channel musicians call 10. A velocity of 0 makes this an
// end of the note, which the pairing cases use.
Bytes on (std::uint32_t delta, int key, int velocity = 100, int channel = 0) { return event (delta, { 0x90 | channel, key, velocity }); }
Bytes off (std::uint32_t delta, int key, int channel = 0) { return event (delta, { 0x80 | channel, key, 0 }); }
// The denominator is given as its power of two: meter (0, 3, 2) is 3/4. The 4 is the number of
// data bytes that follow.
Bytes meter (std::uint32_t delta, int numerator, int power) { return event (delta, { 0xff, 0x58, 4, numerator, power, 24, 8 }); }

// Carries the outcome as a juce::Result, so a test can assert on it and print its message in one
// line.
struct Read
{
    juce::Result result = juce::Result::ok();
    juce::var payload;
};

// After a failed read the payload is void. notesOf follows the staff list without a check, so it
// can only take the payload of a read that worked.
Read read (const Bytes& bytes, const zlt::SnapSettings& snap = snapOff)
{
    const auto outcome = zlt::parseMidiDataToScorePayload (bytes.data(), bytes.size(), snap);
    if (! outcome.ok())
        return { juce::Result::fail (outcome.errorText()), {} };
    return { juce::Result::ok(), outcome.get() };
}

// Each staff's notes as [relativeTicks, pitch, duration, voice], in list order.
std::string notesOf (const juce::var& payload)
{
    juce::Array<juce::var> staves;
    for (const auto& staff : *payload["staffList"].getArray())
    {
        // Bars and velocities are left out of the text; tests that care about them look at the
        // payload itself.
        juce::Array<juce::var> notes;
        for (const auto& n : *staff["noteList"].getArray())
            notes.add (juce::Array<juce::var> { n["relativeTicks"], n["pitch"], n["duration"], n["voice"] });
        staves.add (notes);
    }
    return line (staves);
}

TEST (MidiFileReader, TimesAreScaledRoundedAndSnapped)
{
    // The note runs from 480 to 960 file ticks, which is 256 to 512 in the payload: a start of
    // 256, a duration of 256 and a total of 512. Here the whole payload is spelled out, where
    // later tests compare only parts of it.
    const auto quarter = smf (1, 480, { track ({ on (480, 60), off (480, 60) }) });
    const auto r = read (quarter);
    ASSERT_TRUE (r.result.wasOk()) << r.result.getErrorMessage();
    EXPECT_EQ (line (r.payload), line (json (R"({"staffList": [{"relativeStaffIndex": 0, "noteList": [
        {"relativeTicks": 256, "pitch": 60, "duration": 256, "velocity": 100, "relativeBarIndex": 0, "positionInBar": 256, "voice": 1}]}],
        "totalTicks": 512})")));

    // 0 to 20 file ticks is 0 to 10.67, rounded to 11: a sixteenth grid snaps
    // both ends to 0 and the note is gone.
    const auto grace = smf (1, 480, { track ({ on (0, 60), off (20, 60) }) });
    EXPECT_EQ (notesOf (read (grace).payload), "[[[0, 60, 11, 1]]]");
    // A sixteenth is 64 payload ticks, and both 0 and 11 lie nearest to 0. With its only note gone
    // the file fails like one that never had notes, instead of giving an empty staff.
    EXPECT_EQ (read (grace, zlt::SnapSettings::fromString ("Sixteenth")).result.getErrorMessage(), "MIDI file contains no note data.");

    // Half a payload tick rounds away from zero before snapping.
    const auto half = smf (1, 512, { track ({ on (1, 60), off (2, 60) }) });
    // At 512 to the quarter a file tick is half a payload tick. The note runs from 1 to 3, so from
    // 0.5 to 1.5, rounded to 1 and 2. Rounding halves to even would give 0 and 2, and a duration
    // of 2.
    EXPECT_EQ (notesOf (read (half).payload), "[[[1, 60, 1, 1]]]");
}

TEST (MidiFileReader, BarGridFollowsTheConductorsMeters)
{
    // noteAt is in file ticks from the start; bar counts from 0 and position is in payload ticks
    // from the start of that bar.
    struct Case
    {
        const char* name;
        Bytes conductor;
        std::uint32_t noteAt;
        int bar, position;
    };

    // A 4/4 bar has 1920 file ticks, a 3/4 bar 1440 and a 2/4 bar 960. In the third case the meter
    // at 2160 falls inside the bar from 1440 to 2880, so 2/4 starts at 2880 and the note at 3840
    // opens bar 3. In the last three the note at 1920 has position 0 only if 4/4 still holds; in
    // 3/4 it would be 256.
    const Case cases[] = {
        { "4/4 without meter", track ({}), 1920 * 2, 2, 0 },
        { "3/4 from the start", track ({ meter (0, 3, 2) }), 1440 * 2 + 480, 2, 256 },
        // a change in the middle of bar 2 takes effect at bar 3
        { "3/4 to 2/4 mid bar", track ({ meter (0, 3, 2), meter (2160, 2, 2) }), 1440 * 2 + 960, 3, 0 },
        // unusable meters are skipped: numerator 0, a power past any int
        { "numerator 0", track ({ meter (0, 0, 2) }), 1920, 1, 0 },
        { "power 200", track ({ meter (0, 3, 200) }), 1920, 1, 0 },
        { "short meta", track ({ event (0, { 0xff, 0x58, 1, 3 }) }), 1920, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The meters stand in the first track and the note in the second, so the bars of one track
        // have to be laid under the notes of another.
        const auto r = read (smf (1, 480, { c.conductor, track ({ on (c.noteAt, 60), off (100, 60) }) }));
        ASSERT_TRUE (r.result.wasOk()) << r.result.getErrorMessage();
        const auto note = r.payload["staffList"][0]["noteList"][0];
        EXPECT_EQ (static_cast<int> (note["relativeBarIndex"]), c.bar);
        EXPECT_EQ (static_cast<int> (note["positionInBar"]), c.position);
    }
}

TEST (MidiFileReader, NotesPairPerChannelAndKey)
{
    struct Case
    {
        const char* name;
        Bytes notes;
        const char* expected;
    };

    // In the third case the controller at 480 + 1440 = 1920 puts off the end of the track, and key
    // 60 lasts until there: 1024 payload ticks. Key 64 ends sooner and is listed first. In the
    // last case both notes have key 60; paired by key alone, the second note-on would end the
    // first at once and leave it no length.
    const Case cases[] = {
        { "note-on velocity 0 ends a note", track ({ on (0, 60), on (480, 60, 0) }), "[[[0, 60, 256, 1]]]" },
        { "a second note-on ends the first", track ({ on (0, 60, 90), on (480, 60, 80), off (480, 60) }), "[[[0, 60, 256, 1], [256, 60, 256, 1]]]" },
        { "a missing note-off ends with the track", track ({ on (0, 60), on (0, 64), off (480, 64), event (1440, { 0xb0, 7, 100 }) }),
          "[[[0, 64, 256, 1], [0, 60, 1024, 2]]]" },
        { "a stray note-off is ignored", track ({ off (0, 61), on (0, 60), off (480, 60) }), "[[[0, 60, 256, 1]]]" },
        { "channels of one track form one staff", track ({ on (0, 60, 100, 0), on (0, 60, 100, 9), off (480, 60, 0), off (0, 60, 9) }),
          "[[[0, 60, 256, 1], [0, 60, 256, 2]]]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty first track is needed: a file of one track is split into staves by channel,
        // and the case with two channels would then give two staves instead of one.
        const auto r = read (smf (1, 480, { track ({}), c.notes }));
        ASSERT_TRUE (r.result.wasOk()) << r.result.getErrorMessage();
        EXPECT_EQ (notesOf (r.payload), c.expected);
    }

    // The velocity belongs to the note-on that started the note, so the second note has 80 and
    // does not take over the 90 of the note it ended.
    const auto velocities = read (smf (1, 480, { track ({}), track ({ on (0, 60, 90), on (480, 60, 80), off (480, 60) }) }));
    EXPECT_EQ (static_cast<int> (velocities.payload["staffList"][0]["noteList"][1]["velocity"]), 80);
}

TEST (MidiFileReader, StavesComeFromTracksOrChannels)
{
    // Type 0: one staff per channel, in channel order.
    const auto type0 = read (smf (0, 480, { track ({ on (0, 36, 100, 9), on (0, 60, 100, 0), off (480, 36, 9), off (0, 60, 0) }) }));
    ASSERT_TRUE (type0.result.wasOk());
    // The channel 9 note comes first in the track, yet its staff comes second.
    EXPECT_EQ (notesOf (type0.payload), "[[[0, 60, 256, 1]], [[0, 36, 256, 1]]]");
    // The index is the staff's place in the list, not its channel: 1, not 9.
    EXPECT_EQ (static_cast<int> (type0.payload["staffList"][1]["relativeStaffIndex"]), 1);

    // Type 1: the first track is a staff when it holds notes; tracks without
    // notes take no index.
    const auto type1 = read (smf (1, 480, { track ({ on (0, 72), off (480, 72) }), track ({ event (0, { 0xb0, 7, 1 }) }),
                                            track ({ on (0, 48), off (960, 48) }) }));
    ASSERT_TRUE (type1.result.wasOk());
    EXPECT_EQ (notesOf (type1.payload), "[[[0, 72, 256, 1]], [[0, 48, 512, 1]]]");
    // The notes of the third track get index 1, as the controller track between them was passed
    // over.
    EXPECT_EQ (static_cast<int> (type1.payload["staffList"][1]["relativeStaffIndex"]), 1);
    // The total is the latest end over the staves, 960 file ticks or 512, and not the end of the
    // first staff at 256.
    EXPECT_EQ (static_cast<int> (type1.payload["totalTicks"]), 512);

    // A one-track type-1 file is split by channel too.
    const auto oneTrack = read (smf (1, 480, { track ({ on (0, 60, 100, 1), on (0, 62, 100, 0), off (480, 60, 1), off (0, 62, 0) }) }));
    // Channel 1 sounds first in the bytes, but again the staves follow the channel numbers.
    EXPECT_EQ (notesOf (oneTrack.payload), "[[[0, 62, 256, 1]], [[0, 60, 256, 1]]]");
}

TEST (MidiFileReader, OverlappingNotesSpreadOverFourVoices)
{
    struct Case
    {
        const char* name;
        Bytes notes;
        const char* expected;
    };

    // Notes that start together are served from the highest down, each taking the lowest free
    // voice, while the list keeps its own order. Under the held 72 in voice 1 the triad gets 67 in
    // voice 2, 64 in 3 and 60 in 4. With five notes, 67 to 62 fill the four voices and 60 finds
    // none free, so it falls back to voice 1. In the last case 64 ends at 256, where 65 starts: a
    // voice is free again at the very tick its note ends.
    const Case cases[] = {
        { "triad from the top down", track ({ on (0, 60), on (0, 64), on (0, 67), off (480, 60), off (0, 64), off (0, 67) }),
          "[[[0, 60, 256, 3], [0, 64, 256, 2], [0, 67, 256, 1]]]" },
        { "triad under a held note", track ({ on (0, 72), on (480, 60), on (0, 64), on (0, 67), off (480, 60), off (0, 64), off (0, 67), off (0, 72) }),
          "[[[0, 72, 512, 1], [256, 60, 256, 4], [256, 64, 256, 3], [256, 67, 256, 2]]]" },
        { "five notes: the lowest takes voice 1 again",
          track ({ on (0, 60), on (0, 62), on (0, 64), on (0, 65), on (0, 67), off (480, 60), off (0, 62), off (0, 64), off (0, 65), off (0, 67) }),
          "[[[0, 60, 256, 1], [0, 62, 256, 4], [0, 64, 256, 3], [0, 65, 256, 2], [0, 67, 256, 1]]]" },
        { "a voice that has ended is reused", track ({ on (0, 60), on (0, 64), off (480, 64), on (0, 65), off (480, 65), off (0, 60) }),
          "[[[0, 64, 256, 1], [0, 60, 512, 2], [256, 65, 256, 1]]]" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty track in front makes this a file of two tracks, as in the pairing test.
        const auto r = read (smf (1, 480, { track ({}), c.notes }));
        ASSERT_TRUE (r.result.wasOk()) << r.result.getErrorMessage();
        EXPECT_EQ (notesOf (r.payload), c.expected);
    }
}

TEST (MidiFileReader, DamagedAndHostileBytesFailClearlyOrDropWhatCannotFit)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* error;
    };

    // This file has 35 bytes. The first 20 hold the 14 of the header and 6 of the 8 that open the
    // track chunk, so the cut falls inside the chunk's length.
    const auto good = smf (1, 480, { track ({ on (0, 60), off (480, 60) }) });

    // Three messages keep three failures apart: bytes that cannot be read, a sound header that
    // counts no tracks, and tracks that are read but give no notes. A stray note-off does not
    // count as a note.
    const Case cases[] = {
        { "empty", {}, "Could not read MIDI file." },
        { "not MIDI", { 'R', 'I', 'F', 'F', 0, 0 }, "Could not read MIDI file." },
        { "cut short", Bytes (good.begin(), good.begin() + 20), "Could not read MIDI file." },
        { "no tracks", smf (1, 480, {}), "MIDI file contains no tracks." },
        { "meta events only", smf (1, 480, { track ({ meter (0, 3, 2) }), track ({ event (0, { 0xb0, 1, 2 }) }) }), "MIDI file contains no note data." },
        { "note-offs only", smf (0, 480, { track ({ off (0, 60) }) }), "MIDI file contains no note data." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The empty case passes a size of zero, with a data pointer that may be null, as an empty
        // vector promises no other.
        const auto result = zlt::parseMidiDataToScorePayload (c.bytes.data(), c.bytes.size(), snapOff);
        EXPECT_FALSE (result.ok());
        EXPECT_EQ (result.errorText(), c.error);
    }

    // A note whose ticks leave the payload's 32-bit range is dropped; the
    // others stay.
    const auto far = read (smf (1, 1, { track ({ on (0, 60), off (1, 60), on (0x0fffffff, 62), off (1, 62) }) }));
    // With one file tick to the quarter each tick is 256 in the payload. The second note starts at
    // 1 + 0x0fffffff = 2^28, which becomes 2^36 and does not fit. The delta is the largest that
    // four bytes can hold.
    ASSERT_TRUE (far.result.wasOk());
    EXPECT_EQ (notesOf (far.payload), "[[[0, 60, 256, 1]]]");

    // The grid stops at its limit; notes beyond it lie in the last bar.
    const auto late = read (smf (1, 1, { track ({ on (0, 60), off (1, 60), on (0x0fffff, 62), off (1, 62) }) }));
    ASSERT_TRUE (late.result.wasOk());
    const auto lastNote = late.payload["staffList"][0]["noteList"][1];
    // The note starts at file tick 2^20; in 4/4 bars of four ticks that would be bar 262144. The
    // bar index is held at the last one of the grid.
    EXPECT_EQ (static_cast<int> (lastNote["relativeBarIndex"]), zlt::MidiReadLimits::maxBars - 1);
    // Only the bar is held back. The start itself is 2^28 payload ticks, still within range, and
    // is kept.
    EXPECT_EQ (static_cast<int> (lastNote["relativeTicks"]), (1 + 0x0fffff) * 256);

    // Frame-based timing reads as 960 to the quarter.
    const auto frames = read (smf (0, 0xe808, { track ({ on (960, 60), off (960, 60) }) }));
    // The division e8 08 has its top bit set, which marks frame-based time. Its frame rate and
    // ticks per frame do not enter the result: 960 file ticks give 256.
    EXPECT_EQ (notesOf (frames.payload), "[[[256, 60, 256, 1]]]");
}

TEST (MidiFileReader, SeveralFilesStackTheirStaves)
{
    // The temp file call only finds a name that is not in use; the directory has to be made before
    // files can go into it.
    const auto dir = juce::File::createTempFile ("zlt-files");
    ASSERT_TRUE (dir.createDirectory());

    const auto write = [&dir] (const char* name, const Bytes& bytes) {
        const auto file = dir.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    };

    const auto one = write ("one.mid", smf (1, 480, { track ({ on (0, 60), off (480, 60) }) }));
    // The first track has no notes, so this file gives two staves, from its second and third
    // tracks.
    const auto two = write ("two.mid", smf (1, 480, { track ({}), track ({ on (0, 48), off (1920, 48) }), track ({ on (0, 50), off (960, 50) }) }));
    const auto damaged = write ("damaged.mid", { 'M', 'T', 'h', 'd', 0, 0 });
    // Unlike the damaged file this one can be read; it fails later, for having no notes.
    const auto empty = write ("empty.mid", smf (1, 480, { track ({}) }));
    const auto missing = dir.getChildFile ("missing.mid");

    // The damaged file stands between the two good ones, to show that the reading goes on after a
    // failure and that no gap is left in the staves.
    auto result = zlt::parseMidiFilesToScorePayload ({ one, damaged, two, missing }, snapOff);
    ASSERT_TRUE (result.ok());
    const auto payload = result.get();
    EXPECT_EQ (notesOf (payload), "[[[0, 60, 256, 1]], [[0, 48, 1024, 1]], [[0, 50, 512, 1]]]");
    // Indices run on over the files: 0 from the first, then 1 and 2 from the second.
    EXPECT_EQ (line (payload["staffList"][2]["relativeStaffIndex"]), "2");
    // The files lie on top of each other in time, so the total is the longer one's 1920 * 256 /
    // 480 = 1024 and not the sum with the other's 256.
    EXPECT_EQ (static_cast<int> (payload["totalTicks"]), 1024);
    // A result that is ok can still carry text: a line for each file that failed, with its name,
    // in the order given.
    EXPECT_EQ (result.errorText().replace ("\n", "|"), "damaged.mid: Could not read MIDI file.|missing.mid: MIDI file does not exist.");

    // With no staff from either file the whole import fails, and the text still gives each file's
    // own reason.
    result = zlt::parseMidiFilesToScorePayload ({ damaged, empty }, snapOff);
    EXPECT_FALSE (result.ok());
    EXPECT_EQ (result.errorText(), "damaged.mid: Could not read MIDI file.\nempty.mid: MIDI file contains no note data.");

    result = zlt::parseMidiFilesToScorePayload ({}, snapOff);
    EXPECT_FALSE (result.ok());
    EXPECT_EQ (result.errorText(), "No MIDI files to import.");

    dir.deleteRecursively();
}

TEST (MidiFileReader, AppendingImportPayloads)
{
    struct Case
    {
        const char* name;
        const char* target;
        const char* addition;
        const char* expected;
    };

    // In the second case the added staves 0 and 1 become 2 and 3 below the two already there, the
    // 3 that is no object is dropped, and the total stays at the larger 9. Onto an empty list the
    // total rises from 1 to 5. With no staff to add, the 50 is not taken over either.
    const Case cases[] = {
        { "onto nothing", "null", R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 5})", R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 5})" },
        { "below two staves", R"({"staffList": [{"relativeStaffIndex": 0}, {"relativeStaffIndex": 1}], "totalTicks": 9})",
          R"({"staffList": [{"relativeStaffIndex": 0, "noteList": [1]}, 3, {"relativeStaffIndex": 1}], "totalTicks": 7})",
          R"({"staffList": [{"relativeStaffIndex": 0}, {"relativeStaffIndex": 1}, {"relativeStaffIndex": 2, "noteList": [1]}, {"relativeStaffIndex": 3}], "totalTicks": 9})" },
        { "onto an empty list", R"({"staffList": [], "totalTicks": 1})", R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 5})",
          R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 5})" },
        { "nothing to add", R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 1})", R"({"staffList": [], "totalTicks": 50})",
          R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 1})" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The word null in the table stands for a var that holds nothing, as a target has before
        // the first import.
        auto target = juce::String (c.target) == "null" ? juce::var() : json (c.target);
        zlt::appendImportPayloadStaffList (target, json (c.addition));
        // The expected text is parsed and written again, so its spacing in the table does not
        // matter.
        EXPECT_EQ (line (target), line (json (c.expected)));
    }

    // A juce::var shares its object, so the list read from is the list that grows. A loop running
    // to the list's current end would never finish; the size of 2 shows that only the staff there
    // at the start was added.
    auto self = json (R"({"staffList": [{"relativeStaffIndex": 0}], "totalTicks": 1})");
    zlt::appendImportPayloadStaffList (self, self);
    EXPECT_EQ (self["staffList"].size(), 2);
}

TEST (MidiFileReader, AWrittenPayloadReadsBackWithItsNotes)
{
    const auto exported = json (juce::File (QV_ZLT_FIXTURES).getChildFile ("export-three-staves.json").loadFileAsString());
    const auto encoded = zlt::writeMidiDataFromScoreData (exported);
    ASSERT_TRUE (encoded.ok());
    const auto& bytes = encoded.get();

    // Snapping is off so that the ticks come back as they were written.
    const auto read = zlt::parseMidiDataToScorePayload (bytes.getData(), bytes.getSize(), snapOff);
    ASSERT_TRUE (read.ok());
    const auto readBack = read.get();

    // The third staff has no notes, so reading it back takes no staff.
    const auto expected = zlt::exportPayloadToImportPayload (exported);
    const auto staves = *expected["staffList"].getArray();
    // Stops the test on failure, as the loop below indexes two staves.
    ASSERT_EQ (readBack["staffList"].size(), 2);

    for (int s = 0; s < 2; ++s)
    {
        SCOPED_TRACE (s);
        juce::StringArray want, got;
        // Compares start, pitch and duration only; velocity, voice and bar are left out.
        for (const auto& n : *staves[s]["noteList"].getArray())
            want.add (n["relativeTicks"].toString() + "/" + n["pitch"].toString() + "/" + n["duration"].toString());
        for (const auto& n : *readBack["staffList"][s]["noteList"].getArray())
            got.add (n["relativeTicks"].toString() + "/" + n["pitch"].toString() + "/" + n["duration"].toString());
        // The two sides need not list their notes in the same order, so both are sorted. The order
        // is that of text, not of numbers, which does no harm as both sides use it.
        want.sort (false);
        got.sort (false);
        // Joined into one string, so a note that is lost or doubled shows up in the message next
        // to its neighbours.
        EXPECT_EQ (got.joinIntoString (" "), want.joinIntoString (" "));
    }
}
} // namespace
