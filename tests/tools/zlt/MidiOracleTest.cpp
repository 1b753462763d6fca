// Zeltran's MIDI reader over generated files of every event kind, note for
// note against mido (python3-mido), a reader that is not this kit's, through
// checks/mido_notes.py, which lays mido's notes out by the import's rules.
// The files are well formed, as mido reads them: format 0 (of one track or
// more) and 1 and 2, ticks per quarter or frames, headers longer than their
// three fields, empty track chunks; channel messages of every kind, under
// running status across meta events; meta events of every kind; system
// exclusive messages whole, split over F7 packets, and F7 packets of their
// own; system messages (but for a data byte after them: mido takes their
// status as the running status, where the format and JUCE keep the channel
// message's; and for a meta event of a type mido does not know, which loses
// its delta time in mido, at a delta of zero). Each file is drawn from a seed of its own, printed
// with any file that reads otherwise; QV_ZLT_SEED sets the first seed.

#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void put32 (Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<std::uint8_t> (value >> shift));
}

Bytes smf (int type, int division, const std::vector<Bytes>& tracks, int extraHeaderBytes = 0)
{
    Bytes out { 'M', 'T', 'h', 'd' };
    put32 (out, static_cast<std::uint32_t> (6 + extraHeaderBytes));
    const auto count = static_cast<int> (tracks.size());
    out.insert (out.end(), { static_cast<std::uint8_t> (type >> 8), static_cast<std::uint8_t> (type),
                             static_cast<std::uint8_t> (count >> 8), static_cast<std::uint8_t> (count),
                             static_cast<std::uint8_t> (division >> 8), static_cast<std::uint8_t> (division) });
    out.insert (out.end(), static_cast<size_t> (extraHeaderBytes), std::uint8_t { 0x11 });
    for (const auto& track : tracks)
    {
        out.insert (out.end(), { 'M', 'T', 'r', 'k' });
        put32 (out, static_cast<std::uint32_t> (track.size()));
        out.insert (out.end(), track.begin(), track.end());
    }
    return out;
}

/** Random well-formed MIDI files of every event kind. */
class FileMaker
{
public:
    explicit FileMaker (std::uint32_t seed) : random (seed) {}

    Bytes file()
    {
        const auto type = pick (3);
        const auto numTracks = type == 0 ? (chance (30) ? 2 + pick (2) : 1) : 1 + pick (4);
        std::vector<Bytes> tracks;
        for (int t = 0; t < numTracks; ++t)
            tracks.push_back (track());

        // Ticks per quarter, or frames a second and ticks a frame.
        static constexpr int quarters[] = { 24, 96, 120, 192, 384, 480, 960, 1000 };
        static constexpr int frameRates[] = { 24, 25, 29, 30 };
        const auto division = chance (15) ? ((256 - frameRates[pick (4)]) << 8) | (1 + pick (80)) : quarters[pick (8)];
        return smf (type, division, tracks, chance (10) ? 2 * (1 + pick (3)) : 0);
    }

private:
    int pick (int n) { return static_cast<int> (random() % static_cast<unsigned> (n)); }
    bool chance (int percent) { return pick (100) < percent; }
    std::uint8_t dataByte() { return static_cast<std::uint8_t> (pick (128)); }

    void dataBytes (Bytes& out, int count)
    {
        for (int i = 0; i < count; ++i)
            out.push_back (dataByte());
    }

    /** A delta, then the message; a channel message may leave out its
        status byte where the running status is its own. */
    void channelMessage (Bytes& out, std::uint8_t status, std::initializer_list<std::uint8_t> data)
    {
        if (status != runningStatus || chance (35))
            out.push_back (status);
        out.insert (out.end(), data);
        runningStatus = status;
    }

    void meta (Bytes& out, std::uint8_t type, const Bytes& data)
    {
        out.insert (out.end(), { 0xff, type });
        zlttest::appendVarLength (out, static_cast<std::uint32_t> (data.size()));
        out.insert (out.end(), data.begin(), data.end());
    }

    void packet (Bytes& out, std::uint8_t status, int length, bool endsWithF7)
    {
        out.push_back (status);
        zlttest::appendVarLength (out, static_cast<std::uint32_t> (length + (endsWithF7 ? 1 : 0)));
        dataBytes (out, length);
        if (endsWithF7)
            out.push_back (0xf7);
        // Neither mido nor the format lets running status follow a packet.
        runningStatus = 0;
    }

    Bytes metaData (int length)
    {
        Bytes data;
        for (int i = 0; i < length; ++i)
            data.push_back (static_cast<std::uint8_t> (pick (256)));
        return data;
    }

    void event (Bytes& out)
    {
        // Notes crowd a few keys of a few channels, so that they overlap,
        // repeat and meet at one moment.
        const auto channel = static_cast<std::uint8_t> (chance (70) ? pick (2) : pick (16));
        const auto key = static_cast<std::uint8_t> (chance (80) ? 60 + pick (4) : pick (128));
        const auto kind = pick (100);

        if (kind < 30)
            channelMessage (out, 0x90 | channel, { key, static_cast<std::uint8_t> (1 + pick (127)) });
        else if (kind < 40)
            channelMessage (out, 0x90 | channel, { key, 0 });
        else if (kind < 55)
            channelMessage (out, 0x80 | channel, { key, dataByte() });
        else if (kind < 58)
            channelMessage (out, 0xa0 | channel, { key, dataByte() });
        else if (kind < 62)
            channelMessage (out, 0xb0 | channel, { dataByte(), dataByte() });
        else if (kind < 64)
            channelMessage (out, 0xc0 | channel, { dataByte() });
        else if (kind < 66)
            channelMessage (out, 0xd0 | channel, { dataByte() });
        else if (kind < 69)
            channelMessage (out, 0xe0 | channel, { dataByte(), dataByte() });
        else if (kind < 84)
            metaEvent (out);
        else if (kind < 94)
            systemExclusive (out);
        else
            systemMessage (out);
    }

    // Meta events keep the running status, as every reader takes them.
    void metaEvent (Bytes& out)
    {
        switch (pick (13))
        {
            case 0: meta (out, 0x00, { dataByte(), dataByte() }); break;
            case 1: meta (out, static_cast<std::uint8_t> (1 + pick (7)), metaData (pick (12))); break;
            case 2: meta (out, 0x09, metaData (pick (6))); break;
            case 3: meta (out, 0x20, { static_cast<std::uint8_t> (pick (16)) }); break;
            case 4: meta (out, 0x21, { dataByte() }); break;
            case 5: meta (out, 0x51, { dataByte(), dataByte(), dataByte() }); break;
            case 6: meta (out, 0x54, { static_cast<std::uint8_t> ((pick (4) << 6) | pick (24)), static_cast<std::uint8_t> (pick (60)), static_cast<std::uint8_t> (pick (60)), static_cast<std::uint8_t> (pick (30)), static_cast<std::uint8_t> (pick (100)) }); break;
            case 7:
            case 8: meta (out, 0x58, { static_cast<std::uint8_t> (pick (13)), static_cast<std::uint8_t> (pick (6)), 24, 8 }); break;
            case 9: meta (out, 0x59, { static_cast<std::uint8_t> (pick (15) - 7), static_cast<std::uint8_t> (pick (2)) }); break;
            case 10: meta (out, 0x7f, metaData (1 + pick (6))); break;
            case 11: meta (out, 0x2f, chance (50) ? Bytes {} : metaData (pick (4))); break;
            default:
                // mido drops the delta time of a meta event of a type it does
                // not know: such events come at no delta.
                meta (out, 0x60, metaData (pick (4)));
                atNoDelta = true;
                break;
        }
    }

    // A message whole in one F0 packet, or split: its first part in an F0
    // packet, the rest in F7 packets, the last ending with F7; or an F7
    // packet of its own. The parts of a split one go in events of their own.
    void systemExclusive (Bytes& out)
    {
        if (pendingParts > 0)
        {
            packet (out, 0xf7, pick (6), --pendingParts == 0);
            return;
        }
        switch (pick (3))
        {
            case 0: packet (out, 0xf0, pick (8), true); break;
            case 1:
                packet (out, 0xf0, pick (4), false);
                pendingParts = 1 + pick (2);
                break;
            default: packet (out, 0xf7, pick (4), chance (50)); break;
        }
    }

    void systemMessage (Bytes& out)
    {
        switch (pick (9))
        {
            case 0: out.insert (out.end(), { 0xf1, dataByte() }); break;
            case 1: out.insert (out.end(), { 0xf2, dataByte(), dataByte() }); break;
            case 2: out.insert (out.end(), { 0xf3, dataByte() }); break;
            case 3: out.push_back (0xf6); break;
            case 4: out.push_back (0xf8); break;
            case 5: out.push_back (0xfa); break;
            case 6: out.push_back (0xfb); break;
            case 7: out.push_back (0xfc); break;
            default: out.push_back (0xfe); break;
        }
        // mido takes a system message's status as the running status, the
        // format and JUCE do not: what follows gives its status.
        runningStatus = 0;
    }

    Bytes track()
    {
        Bytes out;
        if (chance (8))
            return out;
        runningStatus = 0;
        pendingParts = 0;
        for (int e = pick (50); e > 0 || pendingParts > 0; --e)
        {
            Bytes message;
            atNoDelta = false;
            if (pendingParts > 0 && chance (60))
                systemExclusive (message);
            else
                event (message);
            // Many events share a moment; a few wait long (deltas of up to
            // four bytes).
            zlttest::appendVarLength (out, static_cast<std::uint32_t> (atNoDelta || chance (45) ? 0 : chance (95) ? pick (500) : pick (1 << 21)));
            out.insert (out.end(), message.begin(), message.end());
        }
        if (chance (85))
            out.insert (out.end(), { 0x00, 0xff, 0x2f, 0x00 });
        return out;
    }

    std::mt19937 random;
    std::uint8_t runningStatus = 0;
    int pendingParts = 0;
    bool atNoDelta = false;
};

/** The payload as mido_notes.py writes its layout: each staff's notes as
    [relativeTicks, pitch, duration, velocity, relativeBarIndex,
    positionInBar], sorted, and the total length. */
std::string layoutOf (const lang::Outcome<juce::var>& read)
{
    if (! read.ok())
        return read.errorText() == "MIDI file contains no note data." ? R"({"staves":[],"totalTicks":1})" : "error: " + read.errorText().toStdString();

    std::string out = R"({"staves":[)";
    const auto& staves = *read.get()["staffList"].getArray();
    for (int s = 0; s < staves.size(); ++s)
    {
        std::vector<std::array<int, 6>> notes;
        for (const auto& n : *staves[s]["noteList"].getArray())
            notes.push_back ({ (int) n["relativeTicks"], (int) n["pitch"], (int) n["duration"], (int) n["velocity"], (int) n["relativeBarIndex"], (int) n["positionInBar"] });
        std::sort (notes.begin(), notes.end());
        out += s > 0 ? ",[" : "[";
        for (size_t i = 0; i < notes.size(); ++i)
        {
            out += i > 0 ? ",[" : "[";
            for (size_t k = 0; k < notes[i].size(); ++k)
                out += (k > 0 ? "," : "") + std::to_string (notes[i][k]);
            out += "]";
        }
        out += "]";
    }
    return out + R"(],"totalTicks":)" + std::to_string ((int) read.get()["totalTicks"]) + "}";
}

std::string hex (const Bytes& bytes)
{
    std::string out;
    for (const auto b : bytes)
        out += juce::String::toHexString (b).paddedLeft ('0', 2).toStdString() + " ";
    return out;
}

// The split system-exclusive message of the report: note 60, then F0 01 7E,
// then F7 03 45 50 F7, then note 64. Read by the packets' lengths there are
// two notes, 64 starting 40 ticks after 60.
const Bytes splitSystemExclusive = smf (1, 480, { { 0x00, 0x90, 0x3c, 0x40, 0x10, 0xf0, 0x01, 0x7e, 0x10, 0xf7, 0x03, 0x45, 0x50, 0xf7, 0x08, 0x80, 0x3c, 0x00, 0x00, 0x90, 0x40, 0x40, 0x83, 0x60, 0x80, 0x40, 0x00, 0x00, 0xff, 0x2f, 0x00 } });

// A format 0 file whose header counts two tracks, each of notes on two
// channels.
const Bytes formatZeroOfTwoTracks = smf (0, 96, { { 0x00, 0x90, 0x3c, 0x40, 0x00, 0x91, 0x30, 0x40, 0x60, 0x80, 0x3c, 0x00, 0x00, 0x81, 0x30, 0x00 },
                                                  { 0x00, 0x92, 0x43, 0x50, 0x00, 0x90, 0x48, 0x50, 0x30, 0x82, 0x43, 0x00, 0x00, 0x80, 0x48, 0x00 } });
} // namespace

TEST (ZltMidiOracle, GeneratedFilesReadNoteForNoteAsMidoReadsThem)
{
    const char* chosen = std::getenv ("QV_ZLT_SEED");
    const auto firstSeed = chosen != nullptr ? static_cast<std::uint32_t> (std::strtoul (chosen, nullptr, 10)) : 7500u;
    constexpr int numFiles = 600;

    struct Case
    {
        std::string what;
        Bytes bytes;
    };
    std::vector<Case> cases { { "the split system-exclusive message", splitSystemExclusive },
                              { "format 0 of two tracks", formatZeroOfTwoTracks } };
    for (int i = 0; i < numFiles; ++i)
        cases.push_back ({ "seed " + std::to_string (firstSeed + static_cast<std::uint32_t> (i)), FileMaker (firstSeed + static_cast<std::uint32_t> (i)).file() });

    qvtest::TempFolder folder;
    juce::StringArray command { "/usr/bin/python3", juce::File (QV_ZLT_CHECKS).getChildFile ("mido_notes.py").getFullPathName() };
    std::vector<std::string> ours;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto file = folder / (juce::String (static_cast<int> (i)) + ".mid");
        ASSERT_TRUE (file.replaceWithData (cases[i].bytes.data(), cases[i].bytes.size()));
        command.add (file.getFullPathName());
        ours.push_back (layoutOf (zlt::parseMidiFileToScorePayload (file, { false, {} })));
    }

    const auto mido = qvtest::runProgram (command, 120000);
    ASSERT_TRUE (mido.succeeded()) << mido.all();
    juce::StringArray lines;
    lines.addLines (mido.out.trim());
    ASSERT_EQ (lines.size(), static_cast<int> (cases.size())) << mido.all();

    auto differing = 0;
    for (size_t i = 0; i < cases.size() && differing < 5; ++i)
    {
        if (ours[i] == lines[static_cast<int> (i)].toStdString())
            continue;
        ++differing;
        ADD_FAILURE() << cases[i].what << " reads otherwise than mido reads it\n  ours: " << ours[i] << "\n  mido: " << lines[static_cast<int> (i)]
                      << "\n  file: " << hex (cases[i].bytes);
    }
}

// The report's two files, as a musician reads them: the split message is
// two notes, where one once read as three (a 69 made up of the second
// packet, lasting 40,875 ticks, and 64 moved to 40,883); the format 0 file
// of two tracks, once refused as unreadable, gives a staff for each channel
// of each track.
TEST (ZltMidiOracle, TheReportedFilesReadAsWritten)
{
    const auto split = zlt::parseMidiDataToScorePayload (splitSystemExclusive.data(), splitSystemExclusive.size(), { false, {} });
    ASSERT_TRUE (split.ok()) << split.errorText();
    juce::StringArray notes;
    for (const auto& n : *split.get()["staffList"][0]["noteList"].getArray())
        notes.add (n["pitch"].toString() + "@" + n["relativeTicks"].toString() + "+" + n["duration"].toString());
    EXPECT_EQ (notes.joinIntoString (" "), "60@0+21 64@21+256"); // 40 and 480 ticks at 480 a quarter

    const auto two = zlt::parseMidiDataToScorePayload (formatZeroOfTwoTracks.data(), formatZeroOfTwoTracks.size(), { false, {} });
    ASSERT_TRUE (two.ok()) << two.errorText();
    juce::StringArray staves;
    for (const auto& staff : *two.get()["staffList"].getArray())
        staves.add (staff["noteList"][0]["pitch"].toString());
    EXPECT_EQ (staves.joinIntoString (" "), "60 48 72 67");
}
