// Zeltran's MIDI read at its file bound and off the message thread. A file
// just under the 64 MB bound once took about 29 times its size (a JUCE
// object per note, with no count limit) and aborted with bad_alloc; the
// read ran on the message thread, again each time the watched file changed.
// Now the reader holds notes compactly within a named bound on their
// number: each shape of a 63 MB file is read by zlt-midi, a process of its
// own, within half a gigabyte of address space, or refused by name. The
// tool reads off the message thread and keeps only the result it awaits.

#include "engine/values/JsonObject.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/midi/MidiFileReader.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

constexpr size_t fileBytes = 63 * 1024 * 1024;

// A build with the address sanitizer reserves terabytes of address space
// for itself: there its own checks stand in for the bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSpaceBound = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSpaceBound = false;
#else
constexpr bool addressSpaceBound = true;
#endif
#else
constexpr bool addressSpaceBound = true;
#endif

// A type 0 file of one track at 256 ticks a quarter (a file tick is a
// payload tick), the track's events from `events`, which appends them.
template <typename Events>
Bytes oneTrack (Events&& events)
{
    Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0, 'M', 'T', 'r', 'k', 0, 0, 0, 0 };
    out.reserve (fileBytes + 64);
    events (out);
    const auto length = out.size() - 22;
    for (int i = 0; i < 4; ++i)
        out[18 + static_cast<size_t> (i)] = static_cast<std::uint8_t> (length >> (24 - 8 * i));
    return out;
}

// Notes one tick long, one after another over eight keys, in running
// status: a note-off (velocity 0) and the next note-on, six bytes a note.
void notesOfOneTick (Bytes& out, size_t notes)
{
    out.insert (out.end(), { 0x00, 0x90, 0x3c, 0x40 });
    for (size_t i = 1; i < notes; ++i)
        out.insert (out.end(), { 0x01, static_cast<std::uint8_t> (0x3c + (i - 1) % 8), 0x00, 0x00, static_cast<std::uint8_t> (0x3c + i % 8), 0x40 });
    out.insert (out.end(), { 0x01, static_cast<std::uint8_t> (0x3c + (notes - 1) % 8), 0x00 });
}

const auto maxNotes = static_cast<size_t> (zlt::MidiReadLimits::maxNotes.value);

struct Shape
{
    const char* what;
    Bytes bytes;
    const char* answer; // the start of zlt-midi's line
};

std::vector<Shape> shapesAtTheBound()
{
    std::vector<Shape> shapes;
    shapes.push_back ({ "notes to the end", oneTrack ([] (Bytes& out)
                                                      { notesOfOneTick (out, (fileBytes - 32) / 6); }),
                        "song.mid: MIDI file holds more than 500000 notes (limit maxMidiNotes)." });
    shapes.push_back ({ "as many notes as the bound allows, then a meta event to the end", oneTrack ([] (Bytes& out)
                                                                                                      {
        notesOfOneTick (out, maxNotes);
        const auto rest = static_cast<std::uint32_t> (fileBytes - out.size() - 16);
        out.insert (out.end(), { 0x00, 0xff, 0x7f });
        zlttest::appendVarLength (out, rest);
        out.resize (out.size() + rest, 0x00); }),
                        "staves 1 notes 500000 " });
    shapes.push_back ({ "time signatures every tick, between a note's ends", oneTrack ([] (Bytes& out)
                                                                                      {
        out.insert (out.end(), { 0x00, 0x90, 0x3c, 0x40 });
        while (out.size() < fileBytes - 16)
            out.insert (out.end(), { 0x01, 0xff, 0x58, 0x04, static_cast<std::uint8_t> (3 + out.size() % 2), 0x02, 0x18, 0x08 });
        out.insert (out.end(), { 0x01, 0x80, 0x3c, 0x00 }); }),
                        "staves 1 notes 1 " });
    return shapes;
}
} // namespace

TEST (ZltReadHardening, AFileAtItsBoundIsReadWithinHalfAGigabyteOrRefusedByName)
{
    qvtest::TempFolder folder;
    const auto file = folder / "song.mid";
    for (const auto& shape : shapesAtTheBound())
    {
        SCOPED_TRACE (shape.what);
        ASSERT_LE (shape.bytes.size(), fileBytes);
        ASSERT_TRUE (file.replaceWithData (shape.bytes.data(), shape.bytes.size()));

        juce::StringArray command;
        if (addressSpaceBound)
            command.addArray ({ "/usr/bin/prlimit", "--as=500000000", "--" });
        command.addArray ({ QV_ZLT_MIDI, "read", "--summary", file.getFullPathName() });
        const auto run = qvtest::runProgram (command, 240000);
        ASSERT_TRUE (run.finished) << run.all();
        EXPECT_TRUE (run.out.startsWith (shape.answer)) << run.all();
        EXPECT_EQ (run.exitCode, juce::String (shape.answer).startsWith ("staves") ? 0 : 1) << run.all();
    }
}

// Files dropped together are read into one payload: sixteen files of the
// most notes one file may hold took sixteen times its memory and aborted
// with bad_alloc under a 2 GB cap. They share one budget now: the first
// file is the clip, the others are refused by the limit's name, each having
// cost no more than the notes left.
TEST (ZltReadHardening, FilesDroppedTogetherShareOneBudgetOfNotes)
{
    qvtest::TempFolder folder;
    const auto file = folder / "full.mid";
    const auto full = oneTrack ([] (Bytes& out) { notesOfOneTick (out, maxNotes); });
    ASSERT_TRUE (file.replaceWithData (full.data(), full.size()));

    juce::StringArray command;
    if (addressSpaceBound)
        command.addArray ({ "/usr/bin/prlimit", "--as=2000000000", "--" });
    command.addArray ({ QV_ZLT_MIDI, "read", "--summary" });
    for (int i = 0; i < 16; ++i)
        command.add (file.getFullPathName());
    const auto run = qvtest::runProgram (command, 240000);
    ASSERT_TRUE (run.finished) << run.all();
    EXPECT_EQ (run.exitCode, 0) << run.all();
    juce::StringArray lines;
    lines.addLines (run.out.trimEnd());
    ASSERT_EQ (lines.size(), 16) << run.all();
    EXPECT_TRUE (lines[0].startsWith ("staves 1 notes 500000 ")) << lines[0];
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], "full.mid: MIDI files read together hold more than 500000 notes (limit maxMidiNotes).");
}

// The same budget at a small size: what fits is kept, file by file in the
// order dropped, and the file past it is refused by name.
TEST (ZltReadHardening, TheImportsBudgetKeepsTheFilesThatFitIt)
{
    const juce::File fixtures (QV_ZLT_FIXTURES);
    const auto waltz = fixtures.getChildFile ("waltz.mid");
    const auto notesOf = [] (const juce::var& payload)
    {
        int notes = 0;
        for (const auto& staff : *payload["staffList"].getArray())
            notes += staff["noteList"].size();
        return notes;
    };
    const auto one = zlt::parseMidiFileToScorePayload (waltz, {});
    ASSERT_TRUE (one.ok()) << one.errorText();
    const int perFile = notesOf (one.get());

    struct Case
    {
        int budget;
        int kept; // files read
    };
    const Case cases[] = { { 3 * perFile, 3 }, { 3 * perFile - 1, 2 }, { perFile, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.budget);
        const auto read = zlt::parseMidiFilesToScorePayload ({ waltz, waltz, waltz }, {}, { "maxMidiNotes", c.budget });
        ASSERT_TRUE (read.ok()) << read.errorText();
        EXPECT_EQ (notesOf (read.get()), c.kept * perFile);
        ASSERT_EQ ((int) read.getDiagnostics().size(), 3 - c.kept);
        for (const auto& refused : read.getDiagnostics())
            EXPECT_EQ (refused.toString(), "waltz.mid: MIDI files read together hold more than " + juce::String (c.budget) + " notes (limit maxMidiNotes).");
    }

    // A single file past the budget is refused as one file.
    const auto alone = zlt::parseMidiFilesToScorePayload ({ waltz }, {}, { "maxMidiNotes", perFile - 1 });
    EXPECT_EQ (alone.errorText(), "waltz.mid: MIDI file holds more than " + juce::String (perFile - 1) + " notes (limit maxMidiNotes).");
}

namespace
{
// Zeltran with a recording sender and a temporary home, no window; files
// dropped from a folder of the test's.
struct ZeltranReads : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder files;
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();

    ZeltranReads()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        tool->queryForegroundHost = [] { return zlt::HostKind::None; };
        tool->applyHostSession ({});
    }

    juce::File midiFile (const char* fixture) const
    {
        const auto file = files / fixture;
        juce::File (QV_ZLT_FIXTURES).getChildFile (fixture).copyFileTo (file);
        return file;
    }

    juce::String property (const juce::Identifier& id) const { return tool->getState().getTree()[id].toString(); }

    /** Waits until every message posted so far has been handled. */
    static void handlePosted()
    {
        auto reached = false;
        juce::MessageManager::callAsync ([&reached] { reached = true; });
        ASSERT_TRUE (qvtest::runUntil ([&reached] { return reached; }, 60000));
    }
};
} // namespace

TEST_F (ZeltranReads, ADroppedFileIsReadOffTheMessageThreadAndItsClipFollows)
{
    tool->handleMidiFilesDropped ({ midiFile ("waltz.mid") });
    // The message thread is free at once: the clip comes with a later message.
    EXPECT_TRUE (tool->isReadingMidiFiles());
    EXPECT_EQ (property (zlt::State::chipContent), "");
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    EXPECT_EQ (property (zlt::State::transferMode), "Import");
    EXPECT_TRUE (tool->getState().getChipContentVar()["staffList"].isArray());
}

TEST_F (ZeltranReads, OnlyTheLastRequestIsAnswered)
{
    const auto damaged = midiFile ("damaged.mid");
    const auto waltz = midiFile ("waltz.mid");

    // A damaged file's alert is never shown once another drop replaced it.
    tool->handleMidiFilesDropped ({ damaged });
    tool->handleMidiFilesDropped ({ waltz });
    ASSERT_TRUE (qvtest::runUntil ([this] { return ! tool->isReadingMidiFiles(); }, 60000));
    handlePosted();
    EXPECT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");
    EXPECT_EQ (property (zlt::State::importFileToWatch), waltz.getFullPathName());
    const auto waltzClip = property (zlt::State::chipContent);

    // A fetch started while a file is read is not overtaken by the file.
    tool->handleMidiFilesDropped ({ midiFile ("two-staves.midi") });
    tool->fetchMidi();
    EXPECT_FALSE (tool->isReadingMidiFiles());
    handlePosted();
    EXPECT_EQ (property (zlt::State::transferMode), "Export");
    EXPECT_EQ (property (zlt::State::chipContent), waltzClip);
}

TEST_F (ZeltranReads, AReadFindsTheToolGoneAndIsDropped)
{
    tool->handleMidiFilesDropped ({ midiFile ("damaged.mid") });
    tool.reset(); // waits for the read, whose result is then posted
    handlePosted();
    EXPECT_TRUE (services.presenter->messages().isEmpty());
}

// The tool's end waited for every file of a drop to be read, however many
// and however large: a stop asked ends the read before its next file.
TEST_F (ZeltranReads, AStoppedReadReadsNoFurtherFile)
{
    const auto waltz = midiFile ("waltz.mid");
    std::stop_source stop;
    stop.request_stop();
    const auto stopped = zlt::parseMidiFilesToScorePayload ({ waltz, waltz }, {}, zlt::MidiReadLimits::maxNotes, stop.get_token());
    EXPECT_FALSE (stopped.ok());
    EXPECT_TRUE (zlt::parseMidiFilesToScorePayload ({ waltz, waltz }, {}).ok());
}

// A fetched passage is held to the notes a MIDI file of the tool may hold,
// counted over the staves' bars and pots, or an import clip's staves: past
// the limit it is refused by name and never kept; at the limit it is the clip.
TEST_F (ZeltranReads, AFetchedPassagePastTheNoteLimitIsRefusedByName)
{
    const int limit = zlt::MidiReadLimits::maxNotes.value;
    const auto notes = [] (int n) {
        juce::Array<juce::var> list;
        list.resize (n);
        return juce::var (list);
    };
    const auto pot = [] (juce::var noteList) { return values::jsonObject ({ { "noteList", std::move (noteList) } }); };
    const auto exportClip = [&] (int first, int second) {
        const auto bar = values::jsonObject ({ { "potList", juce::Array<juce::var> { pot (notes (first)), pot (notes (second)) } } });
        return values::jsonObject ({ { "barList", juce::Array<juce::var> { values::jsonObject ({ { "barNumber", 1 } }) } },
                                     { "staffList", juce::Array<juce::var> { values::jsonObject ({ { "staffBarList", juce::Array<juce::var> { bar } } }),
                                                                             values::jsonObject ({ { "noteList", notes (1) } }) } } });
    };
    const struct
    {
        juce::var reply;
        bool kept;
    } cases[] = {
        { exportClip (limit / 2, limit - limit / 2), false },
        { values::jsonObject ({ { "staffList", juce::Array<juce::var> { pot (notes (limit + 1)) } } }), false },
        { exportClip (limit - 1, 0), true },
    };
    const juce::String refusal = "The passage holds more than " + juce::String (limit) + " notes (limit maxMidiNotes).";
    juce::StringArray alerts;
    for (const auto& c : cases)
    {
        tool->fetchMidi();
        sender.replyToLast (c.reply);
        if (! c.kept)
            alerts.add (refusal);
        EXPECT_EQ (services.presenter->messages(), alerts);
        EXPECT_EQ (tool->getState().getChipContentVar()["staffList"].isArray(), c.kept);
    }
}
