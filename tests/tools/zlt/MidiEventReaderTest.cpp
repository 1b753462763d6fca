// The one-pass note reader against a reference reading of the same bytes
// (ReferenceMidiNotes.h: JUCE's parser for each message, system-exclusive
// packets by their lengths, notes paired through a map): for every input,
// well formed or not, the same verdict, notes and time signatures.

#include "tests/tools/zlt/ReferenceMidiNotes.h"
#include "tools/zlt/midi/MidiEventReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Takes ints so that a list can mix plain bytes with computed ones such as 0x90 | channel, which
// would not convert to bytes inside braces. Each value is cut to its low eight bits.
void append (Bytes& out, std::initializer_list<int> bytes)
{
    for (const auto b : bytes)
        out.push_back (static_cast<std::uint8_t> (b));
}

// Highest byte first, as the format stores its lengths: 300 goes out as 00 00 01 2c.
void append32 (Bytes& out, std::uint32_t v)
{
    append (out, { int (v >> 24), int ((v >> 16) & 0xff), int ((v >> 8) & 0xff), int (v & 0xff) });
}

// The track count is written as given and is not checked against the chunks that follow, so a case
// can let the header promise more than the file holds. The three fields are two bytes each, high
// byte first: a division of 480 becomes 01 e0.
Bytes header (int type, int tracks, int division = 480)
{
    Bytes out { 'M', 'T', 'h', 'd' };
    append32 (out, 6);
    append (out, { type >> 8, type & 0xff, tracks >> 8, tracks & 0xff, division >> 8, division & 0xff });
    return out;
}

// The length comes from the body, so a chunk stays well formed from outside even when the events
// in it are broken. Exactly four characters of id are copied; a shorter string would be read past
// its end.
void chunk (Bytes& out, const char* id, const Bytes& body)
{
    out.insert (out.end(), id, id + 4);
    append32 (out, static_cast<std::uint32_t> (body.size()));
    out.insert (out.end(), body.begin(), body.end());
}

// Adds nothing to the bodies: a track ends in an end-of-track event only if its bytes spell one
// out, and many cases below leave it away.
Bytes file (int type, std::initializer_list<Bytes> tracks)
{
    auto out = header (type, static_cast<int> (tracks.size()));
    for (const auto& t : tracks)
        chunk (out, "MTrk", t);
    return out;
}

// A 3/4 meter at 0 and a 6/8 meter at 480: the delta 83 60 is 3 * 128 + 96 = 480, and the
// denominator is stored as a power of two, so 03 means eighths.
const Bytes conductor { 0x00, 0xff, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x83, 0x60, 0xff, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08, 0x00, 0xff, 0x2f, 0x00 };
// Keys 60 and 64 both sound from 0 to 480. The second note-on leaves out its status byte, key 60
// ends by a note-on of velocity 0 and key 64 by a real note-off, so both ways of ending a note are
// in every file built from this track.
const Bytes notes { 0x00, 0x90, 0x3c, 0x40, 0x00, 0x40, 0x50, 0x83, 0x60, 0x3c, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xff, 0x2f, 0x00 };

// A bound these inputs of at most a few hundred bytes cannot reach, so that a refusal here is
// about the bytes and not about the number of notes.
constexpr size_t unbounded = 1u << 30;

// Compares the verdicts first and the notes only when both sides read the file, so what a refused
// read leaves in its result is not looked at. A failed ASSERT returns from this helper alone; the
// caller goes on with its next input.
void expectSameAsReference (const Bytes& bytes)
{
    zlt::MidiFileNotes ours, reference;
    const auto ok = zlt::readMidiFileNotes (bytes.data(), bytes.size(), unbounded, ours) == zlt::MidiReadStatus::ok;
    ASSERT_EQ (ok, zlttest::readNotesAsTheyShouldRead (bytes.data(), bytes.size(), reference));
    if (ok)
    {
        EXPECT_EQ (zlttest::differenceBetween (ours, reference), "");
    }
}

// Works on a copy and overwrites in place, so the size and all later offsets stay. In the files
// built here the header's length stands at 4, the type at 8, the track count at 10 and the
// division at 12. The values must fit inside the bytes, as nothing is checked.
Bytes withHeaderField (Bytes bytes, size_t at, std::initializer_list<int> values)
{
    for (const auto v : values)
        bytes[at++] = static_cast<std::uint8_t> (v);
    return bytes;
}
} // namespace

// The table holds no expected verdicts: the reference decides for each case whether the bytes can
// be read and what they give. A new case therefore needs only a name and its bytes.
TEST (ZltMidiEvents, ReadAsTheReferenceReadsThem)
{
    // The wrapper is these twelve bytes and nothing more: the size field is zero and the MThd
    // follows the RMID at once.
    auto riff = Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D' };
    const auto plain = file (1, { conductor, notes });
    riff.insert (riff.end(), plain.begin(), plain.end());

    auto trailing = plain;
    trailing.push_back (0);
    // The length says 10 instead of 6, and four bytes go in at 14, after the 8 bytes of id and
    // length and the 6 of fields. The first track then starts at 18, which a reader finds only by
    // following the length.
    auto withLongerHeader = withHeaderField (plain, 4, { 0, 0, 0, 10 });
    withLongerHeader.insert (withLongerHeader.begin() + 14, { 0, 0, 0, 0 });
    // The header counts three chunks, of which two are MTrk, so a reader that counts the foreign
    // chunk and one that skips it come to different numbers of tracks.
    auto withForeignChunk = header (1, 3);
    chunk (withForeignChunk, "MTrk", conductor);
    chunk (withForeignChunk, "XFIH", { 1, 2, 3 });
    chunk (withForeignChunk, "MTrk", notes);

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    // Some of the numbers: a track count of 80 02 is 32770, negative when taken as a signed 16-bit
    // value. A division of e7 28 has its top bit set, which marks time counted in frames. The
    // sysex length 81 82 01 is 16384 + 256 + 1 = 16641, far past the end of its chunk.
    const std::vector<Case> cases {
        { "a conductor and a track of running status", plain },
        { "a type 0 file", file (0, { notes }) },
        { "wrapped in RIFF", riff },
        { "a chunk other than MTrk among the tracks", withForeignChunk },
        { "no bytes", {} },
        { "a header cut short", Bytes (plain.begin(), plain.begin() + 12) },
        { "a chunk running past the end", Bytes (plain.begin(), plain.end() - 1) },
        { "a byte after the last chunk", trailing },
        { "file type 3", withHeaderField (plain, 8, { 0, 3 }) },
        { "type 0 with two tracks", withHeaderField (plain, 8, { 0, 0 }) },
        { "a header longer than its three fields", withLongerHeader },
        { "a track count above 32767", withHeaderField (plain, 10, { 0x80, 0x02 }) },
        { "a header length past the end", withHeaderField (plain, 4, { 0, 0, 0x10, 0 }) },
        { "frame-based time", withHeaderField (plain, 12, { 0xe7, 0x28 }) },
        { "a data byte before any status", file (1, { conductor, { 0x00, 0x3c, 0x40, 0x00, 0x90, 0x3c, 0x40 } }) },
        { "a note cut short at the end of the chunk", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x90, 0x3c } }) },
        { "running status cut short", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x3e } }) },
        { "a status byte where a velocity belongs", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x90, 0x3e, 0x40, 0x10, 0x80, 0x3c, 0x00 } }) },
        { "a key above 127", file (1, { conductor, { 0x00, 0x90, 0x90, 0x40, 0x00, 0x90, 0x3c, 0x40 } }) },
        { "a delta time of five bytes", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 0x3c, 0x00 } }) },
        { "a delta time with nothing after it", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x83, 0x60 } }) },
        { "sysex with its length and F7", file (1, { conductor, { 0x00, 0xf0, 0x03, 0x43, 0x12, 0xf7, 0x00, 0x90, 0x3c, 0x40 } }) },
        { "sysex split over an F7 packet", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0xf0, 0x01, 0x7e, 0x10, 0xf7, 0x03, 0x45, 0x50, 0xf7, 0x10, 0x90, 0x40, 0x40 } }) },
        { "an F7 packet of system bytes", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x00, 0xf7, 0x02, 0xf8, 0xfa, 0x10, 0x80, 0x3c, 0x00 } }) },
        { "a packet longer than its chunk", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0xf0, 0x20, 0x01, 0x02 } }) },
        { "a packet whose length never ends", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0xf0, 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3e, 0x40 } }) },
        { "a status byte inside a packet's data", file (1, { conductor, { 0x00, 0xf0, 0x05, 0x43, 0x12, 0x90, 0x3c, 0x40, 0x10, 0x80, 0x3c, 0x00 } }) },
        { "sysex length bytes with the top bit", file (1, { conductor, { 0x00, 0xf0, 0x81, 0x82, 0x01, 0x43, 0xf7, 0x00, 0x90, 0x3c, 0x40 } }) },
        { "system messages between notes", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x00, 0xf2, 0x01, 0x02, 0x00, 0xf8, 0x00, 0xf1, 0x05, 0x3e, 0x40, 0x00, 0xf7, 0x10, 0x80, 0x3c, 0x00 } }) },
        { "program changes in running status", file (1, { conductor, { 0x00, 0xc0, 0x05, 0x00, 0x06, 0x00, 0x90, 0x3c, 0x40 } }) },
        { "a meta event running past the chunk", file (1, { { 0x00, 0xff, 0x58, 0x04, 0x03, 0x02 }, notes }) },
        { "a meta length of five bytes", file (1, { { 0x00, 0xff, 0x58, 0x81, 0x81, 0x81, 0x81, 0x01, 0x03, 0x02 }, notes }) },
        { "a time signature of one byte", file (1, { { 0x00, 0xff, 0x58, 0x01, 0x03, 0x00, 0xff, 0x58, 0x02, 0x05, 0x1f }, notes }) },
        { "a meta event of only its status byte", file (1, { { 0x00, 0xff }, notes }) },
        { "a time signature outside the first track", file (1, { conductor, { 0x00, 0xff, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08, 0x00, 0x90, 0x3c, 0x40 } }) },
        // At one moment every note-off comes before every note-on, whatever
        // stands between them (JUCE's sort let a controller keep them apart).
        { "a note-off after a note-on at one moment", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x90, 0x3e, 0x40, 0x00, 0x80, 0x3c, 0x00 } }) },
        { "a controller between them", file (1, { conductor, { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x90, 0x3e, 0x40, 0x00, 0xb0, 0x07, 0x64, 0x00, 0x80, 0x3c, 0x00, 0x00, 0x90, 0x40, 0x00 } }) },
    };

    for (const auto& c : cases)
    {
        // The assertions sit in the shared helper and report its lines, so the trace is what names
        // the case that failed.
        SCOPED_TRACE (c.what);
        expectSameAsReference (c.bytes);
    }
}

// The bound of notes counts over every track, and a file past it is refused
// for its notes wherever the count passes it, whatever follows: the
// reference used to read every note past the bound, and call a file whose
// later track is cut short unreadable where the reader had stopped for its
// notes already.
TEST (ZltMidiEvents, RefusedForItsNotesWhereTheReaderStops)
{
    // Keys 60, 62 and 64 start at 0, 16 and 32 and end together at 48, one note more than the
    // bound of two used below.
    const Bytes three { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x3e, 0x40, 0x10, 0x40, 0x40, 0x10, 0x80, 0x3c, 0x00, 0x00, 0x3e, 0x00, 0x00, 0x40, 0x00 };
    // The same three note-ons without a note-off. The notes are complete only when the track
    // closes, so this case needs the bound to be checked there as well as at note-offs.
    const Bytes threeSounding { 0x00, 0x90, 0x3c, 0x40, 0x10, 0x3e, 0x40, 0x10, 0x40, 0x40, 0x10, 0xff, 0x2f, 0x00 };
    // A single note of key 69 from 0 to 16. After the two notes of the track above it is the
    // third, though neither track passes the bound alone.
    const Bytes one { 0x00, 0x90, 0x45, 0x40, 0x10, 0x80, 0x45, 0x00 };
    // Takes the file's last byte away, so the last chunk's length runs one byte past the end while
    // the chunks before it stay whole.
    const auto cutShort = [] (Bytes bytes)
    {
        bytes.pop_back();
        return bytes;
    };
    using Status = zlt::MidiReadStatus;
    struct Case
    {
        const char* what;
        Bytes bytes;
        Status status;
    };
    // The last two cases differ in what comes first. With three notes before the damaged chunk the
    // count has already passed two and the answer is tooManyNotes; with two notes the reader goes
    // on, meets the damage and answers unreadable.
    const Case cases[] = {
        { "as many notes as the bound", file (1, { conductor, notes }), Status::ok },
        { "one more in a track", file (1, { conductor, three }), Status::tooManyNotes },
        { "one more over two tracks", file (1, { notes, one }), Status::tooManyNotes },
        { "one more among the notes still sounding at the track's end", file (1, { threeSounding }), Status::tooManyNotes },
        { "one more, then a track cut short", cutShort (file (1, { three, notes })), Status::tooManyNotes },
        { "as many, then a track cut short", cutShort (file (1, { notes, conductor })), Status::unreadable },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zlt::MidiFileNotes ours, reference;
        // EXPECT and not ASSERT, so that a wrong status from the reader still lets the reference
        // show its own.
        EXPECT_EQ (zlt::readMidiFileNotes (c.bytes.data(), c.bytes.size(), 2, ours), c.status);
        EXPECT_EQ (zlttest::readNotesAsTheyShouldRead (c.bytes.data(), c.bytes.size(), 2, reference), c.status);
        if (c.status == Status::ok)
        {
            EXPECT_EQ (zlttest::differenceBetween (ours, reference), "");
        }
    }
}

// Random moments of note-ons, note-offs (some as note-ons of velocity 0),
// controllers and meta events, long enough for the sort to merge runs; then
// a well-formed file with bytes changed, cut or added at random.
TEST (ZltMidiEvents, RandomInputsReadAsTheReferenceReadsThem)
{
    // The seed is fixed, so a failing round comes back with the same input on the next run. Both
    // loops draw from this one generator: a draw added or removed changes the inputs after it.
    std::mt19937 random (58);
    // Gives 0 to n - 1. It must not be called with 0, which would divide by zero.
    const auto pick = [&random] (int n) { return static_cast<int> (random() % static_cast<unsigned> (n)); };

    for (int round = 0; round < 300; ++round)
    {
        Bytes track;
        const auto events = 1 + pick (60);
        for (int e = 0; e < events; ++e)
        {
            // Three events in four have a delta of 0, the rest 1, which crowds many events onto
            // one moment, where their order matters.
            append (track, { pick (4) == 0 ? 1 : 0 });
            // Two channels and four keys make only eight pairs, so repeated note-ons, stray
            // note-offs and notes left sounding come up often.
            const auto channel = pick (2);
            switch (pick (5))
            {
                case 0: append (track, { 0x90 | channel, 60 + pick (4), 1 + pick (100) }); break;
                case 1: append (track, { 0x80 | channel, 60 + pick (4), 0 }); break;
                case 2: append (track, { 0x90 | channel, 60 + pick (4), 0 }); break;
                case 3: append (track, { 0xb0 | channel, 7, 100 }); break;
                default: append (track, { 0xff, 0x01, 0x01, 'x' }); break;
            }
        }
        SCOPED_TRACE ("moment soup " + std::to_string (round));
        // The same events are read twice: as the second track of a type 1 file, after the
        // conductor, and as the only track of a type 0 file.
        expectSameAsReference (file (1, { conductor, track }));
        expectSameAsReference (file (0, { track }));
    }

    // Makes one to four changes to the bytes in place. A cut can leave nothing, hence the checks
    // for empty bytes, which also keep pick from being called with 0.
    const auto mutate = [&pick] (Bytes& bytes)
    {
        for (int changes = 1 + pick (4); changes > 0; --changes)
        {
            switch (pick (3))
            {
                case 0: if (! bytes.empty()) bytes[static_cast<size_t> (pick (static_cast<int> (bytes.size())))] = static_cast<std::uint8_t> (pick (256)); break;
                case 1: if (! bytes.empty()) bytes.resize (static_cast<size_t> (pick (static_cast<int> (bytes.size())))); break;
                // The extra 1 lets the new byte go in after the last one and keeps the call valid
                // when the bytes are empty.
                default: bytes.insert (bytes.begin() + pick (static_cast<int> (bytes.size()) + 1), static_cast<std::uint8_t> (pick (256))); break;
            }
        }
    };
    // Holds what the other two tracks lack: a sysex packet, a program change, a note on the second
    // channel that ends in running status at 16, and a meter outside the first track.
    const Bytes busy { 0x00, 0xf0, 0x02, 0x01, 0xf7, 0x00, 0xc1, 0x03, 0x00, 0x91, 0x40, 0x40, 0x10, 0x40, 0x00, 0x00, 0xff, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08 };

    for (int round = 0; round < 3000; ++round)
    {
        // Half the time the whole file, else one track's events (the chunk
        // lengths then stay right).
        auto first = conductor, second = notes, third = busy;
        auto bytes = file (1, { first, second, third });
        if (round % 2 == 0)
            mutate (bytes);
        else
        {
            // Rounds 1, 5, 9 and so on change the conductor, rounds 3, 7, 11 and so on the busy
            // track; the track of notes is changed only as part of a whole file.
            mutate (round % 4 == 1 ? first : third);
            bytes = file (1, { first, second, third });
        }
        SCOPED_TRACE ("changed file " + std::to_string (round));
        expectSameAsReference (bytes);
    }
}

// The bound holds the notes kept over every track: a note-on that ends where
// it starts takes no place, and one note more than allowed is refused.
TEST (ZltMidiEvents, NotesPastTheBoundAreRefused)
{
    // Two notes a track; then three note-ons of one key at one moment and
    // one more after them, of which two notes sound.
    const auto twoTracks = file (1, { notes, notes });
    // Velocities 40, 41 and 42 start at 0, 43 at 16, and the end comes at 32. Each note-on ends
    // the one before it, so the first two last from 0 to 0 and are dropped, leaving 0 to 16 and 16
    // to 32.
    const auto sameMoment = file (1, { { 0x00, 0x90, 0x3c, 0x40, 0x00, 0x3c, 0x41, 0x00, 0x3c, 0x42, 0x10, 0x3c, 0x43, 0x10, 0x3c, 0x00 } });

    struct Case
    {
        const char* what;
        Bytes bytes;
        size_t bound;
        zlt::MidiReadStatus status;
    };
    // Each file is read at its exact number of notes and at one less, which pins the bound as
    // inclusive. A reader that counted note-ons would find four in the second file and refuse it
    // at two.
    const Case cases[] = {
        { "four notes within a bound of four", twoTracks, 4, zlt::MidiReadStatus::ok },
        { "four notes past a bound of three", twoTracks, 3, zlt::MidiReadStatus::tooManyNotes },
        { "repeated note-ons at one moment within a bound of two", sameMoment, 2, zlt::MidiReadStatus::ok },
        { "and past a bound of one", sameMoment, 1, zlt::MidiReadStatus::tooManyNotes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zlt::MidiFileNotes read;
        EXPECT_EQ (zlt::readMidiFileNotes (c.bytes.data(), c.bytes.size(), c.bound, read), c.status);
    }

    zlt::MidiFileNotes read;
    ASSERT_EQ (zlt::readMidiFileNotes (sameMoment.data(), sameMoment.size(), 2, read), zlt::MidiReadStatus::ok);
    // Has to stop the test on failure, since the lines below index into this list.
    ASSERT_EQ (read.tracks[0].size(), 2u);
    EXPECT_EQ (read.tracks[0][0].velocity, 0x42); // the last note-on of the moment sounds
    // In file ticks, as the reader does no scaling: the note ends where the note-on of velocity 43
    // starts.
    EXPECT_EQ (read.tracks[0][0].end, 16.0);
}
