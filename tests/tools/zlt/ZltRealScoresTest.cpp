// Zeltran over real scores: each shared score fetched whole through the
// tool, its "fetchFullScoreMidi" answered by the plug-in in the stand-in
// Sibelius, and written as the MIDI file the user drags out; the file as
// python3-mido reads it sounds the score's notes. And one pitch in two
// voices of a staff: each note sounds its own length, read back by mido.

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/ScorePayload.h"

namespace
{
using musicxml::RealScores;

/** A sounding note in MIDI ticks (960 to a quarter note) and its channel
    (0 where it does not matter). */
struct Sounding
{
    int start, end, pitch, channel;
};

/** What mido reads of each file, one line of JSON each. */
std::vector<juce::var> readByMido (const juce::StringArray& files)
{
    juce::StringArray command { "/usr/bin/python3", juce::File (QV_ZLT_CHECKS).getChildFile ("mido_sounding_notes.py").getFullPathName() };
    command.addArray (files);
    const auto mido = qvtest::runProgram (command, 120000);
    EXPECT_TRUE (mido.succeeded()) << mido.all();
    juce::StringArray lines;
    lines.addLines (mido.out.trim());
    std::vector<juce::var> read;
    for (const auto& l : lines)
        read.push_back (juce::JSON::parse (l));
    EXPECT_EQ (read.size(), (size_t) files.size()) << mido.all();
    return read;
}

/** The notes of a track as mido read them, "start-end:pitch" (with the
    channel when asked), sorted. */
juce::StringArray described (const juce::var& track, bool withChannel)
{
    juce::StringArray out;
    if (const auto* notes = track.getArray())
        for (const auto& n : *notes)
            out.add (n[0].toString() + "-" + n[1].toString() + ":" + n[2].toString() + (withChannel ? "@" + n[3].toString() : juce::String()));
    out.sort (false);
    return out;
}

int midiTicks (double payloadTicks)
{
    return juce::roundToInt (payloadTicks * 3.75);
}

/** The score's notes as they sound, staff by staff: from each note-rest's
    place in time for its length (a tuplet's notated length scaled by its
    numbers), a tied note and the note of its pitch in its voice that
    follows it as one; grace notes, which take no time of the bar, left out. */
std::vector<juce::StringArray> soundingNotes (const manuscript::FakeScore& score)
{
    std::vector<juce::StringArray> staves;
    for (const auto& staff : score.staves)
    {
        struct Held
        {
            double start, end;
            int pitch, voice;
            bool tied;
        };
        std::vector<Held> notes;
        double barStart = 0;
        for (const auto& bar : staff->bars)
        {
            for (const auto& nr : bar->noteRests)
            {
                if (nr->graceNote)
                    continue;
                double length = nr->duration;
                for (auto t = nr->tuplet; t != nullptr; t = t->parent)
                    length = length * t->right / t->left;
                for (const auto& n : nr->notes)
                    notes.push_back ({ barStart + nr->position, barStart + nr->position + std::round (length), n->pitch, nr->voice, n->tied });
            }
            barStart += bar->length;
        }
        std::vector<Held> joined;
        std::map<std::pair<int, int>, size_t> open;
        for (const auto& n : notes)
        {
            const auto key = std::make_pair (n.voice, n.pitch);
            if (const auto found = open.find (key); found != open.end())
            {
                auto& held = joined[found->second];
                open.erase (found);
                // Tuplets' places are whole ticks: a tie may meet its note a tick or two off.
                if (std::abs (n.start - held.end) <= 2)
                {
                    held.end = n.end;
                    if (n.tied)
                        open[key] = (size_t) (&held - joined.data());
                    continue;
                }
            }
            joined.push_back (n);
            if (n.tied)
                open[key] = joined.size() - 1;
        }
        juce::StringArray out;
        for (const auto& n : joined)
            out.add (juce::String (midiTicks (n.start)) + "-" + juce::String (midiTicks (n.end)) + ":" + juce::String (n.pitch));
        out.sort (false);
        staves.push_back (out);
    }
    return staves;
}

/** The first difference of two sorted note lists, within a MIDI tick. */
juce::String firstDifference (const juce::StringArray& got, const juce::StringArray& expected)
{
    auto parse = [] (const juce::String& s)
    {
        return std::array<int, 3> { s.upToFirstOccurrenceOf ("-", false, false).getIntValue(), s.fromFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf (":", false, false).getIntValue(), s.fromFirstOccurrenceOf (":", false, false).getIntValue() };
    };
    if (got.size() != expected.size())
        return juce::String (got.size()) + " notes sound where the score has " + juce::String (expected.size());
    for (int i = 0; i < got.size(); ++i)
    {
        const auto a = parse (got[i]), b = parse (expected[i]);
        if (a[2] != b[2] || std::abs (a[0] - b[0]) > 1 || std::abs (a[1] - b[1]) > 1)
            return "sounds " + got[i] + " where the score has " + expected[i];
    }
    return {};
}

struct ZeltranOnAScore
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<zlt::Zeltran> tool = std::make_unique<LiveTool<zlt::Zeltran>>();
    manuscript::Session session;

    ZeltranOnAScore()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
        tool->applyHostSession ({});
        for (const auto* name : { "KWE", "QV_Zeltran" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            EXPECT_TRUE (session.load (name, platform::decodeText (bytes.data(), bytes.size())).empty()) << name;
        }
    }

    /** The whole score fetched through the tool and written as its drag
        file, copied to the file given. */
    void exportScore (const std::shared_ptr<manuscript::FakeScore>& score, const juce::File& to)
    {
        session.setScore (score);
        sender.clear();
        tool->fetchFullScoreMidi();
        ASSERT_EQ (sender.getMethods().joinIntoString (","), "fetchFullScoreMidi");
        const auto result = session.call ("QV_Zeltran", "fetchFullScoreMidi", { manuscript::JsonBridge::fromJson (session.getHost(), sender.getSent()[0].arg) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
        sender.replyToLast (manuscript::JsonBridge::toJson (result.value));
        ASSERT_TRUE (services.presenter->messages().isEmpty()) << services.presenter->messages().joinIntoString ("\n");
        const auto made = tool->makeDragFile (tool->getState().getChipContentVar());
        ASSERT_TRUE (made.ok()) << made.errorText();
        ASSERT_TRUE (made.get().copyFileTo (to));
    }
};
} // namespace

// Every note of every score sounds from its place for its length, a tied
// note and its continuation as one, each staff on its own track; the
// conductor track's meters are the score's.
TEST (ZltRealScores, EveryScoreFetchedWholeSoundsItsNotesInTheMidiFile)
{
    qvtest::TempFolder folder;
    ZeltranOnAScore zeltran;
    const auto names = RealScores::names();
    juce::StringArray files;
    std::vector<std::shared_ptr<manuscript::FakeScore>> scores;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        scores.push_back (RealScores::open (name));
        files.add ((folder / (name + ".mid")).getFullPathName());
        zeltran.exportScore (scores.back(), juce::File (files.strings.getLast()));
    }
    const auto read = readByMido (files);
    ASSERT_EQ (read.size(), scores.size());
    for (size_t i = 0; i < scores.size(); ++i)
    {
        SCOPED_TRACE (names[(int) i].toStdString());
        const auto expected = soundingNotes (*scores[i]);
        const auto* tracks = read[i]["tracks"].getArray();
        ASSERT_NE (tracks, nullptr);
        ASSERT_EQ (tracks->size(), (int) expected.size());
        for (size_t s = 0; s < expected.size(); ++s)
            EXPECT_EQ (firstDifference (described ((*tracks)[(int) s], false), expected[s]), juce::String()) << "staff " << s + 1;

        juce::StringArray meters, scoreMeters;
        for (const auto& m : *read[i]["meters"].getArray())
            meters.add (m[0].toString() + ":" + m[1].toString() + "/" + m[2].toString());
        double start = 0;
        std::pair<int, int> last { 0, 0 };
        for (const auto& bar : scores[i]->systemStaff->bars)
        {
            if (const auto meter = scores[i]->timeSignatureAt (bar->number); meter != last)
                scoreMeters.add (juce::String (midiTicks (start)) + ":" + juce::String (meter.first) + "/" + juce::String (meter.second));
            last = scores[i]->timeSignatureAt (bar->number);
            start += bar->length;
        }
        EXPECT_EQ (meters.joinIntoString (" "), scoreMeters.joinIntoString (" "));
    }
}

// A whole-note C4 in voice 1 and a beat-2 C4 in voice 2 shared channel 1,
// so the quarter's note-off at 1920 ended the whole note, due to sound to
// 3840. Two notes of one pitch in two voices of a staff, every pair of voices
// and every way two notes can meet (one inside the other, overlapping at
// either end, starting or ending together, the same, one after the other):
// each sounds from its start to its end, and the notes of voice 1 and those
// that sound alone stay on channel 1.
TEST (ZltRealScores, OnePitchInTwoVoicesSoundsEachNoteItsOwnLength)
{
    struct Meeting
    {
        const char* what;
        int firstStart, firstLength, secondStart, secondLength;
        bool together;
    };
    const Meeting meetings[] = {
        { "inside", 0, 1024, 256, 256, true },
        { "overlapping its end", 0, 512, 256, 512, true },
        { "overlapping its start", 256, 512, 0, 512, true },
        { "starting together", 0, 1024, 0, 256, true },
        { "ending together", 0, 1024, 768, 256, true },
        { "the same", 0, 512, 0, 512, true },
        { "one after the other", 0, 512, 512, 512, false },
        { "apart", 0, 256, 768, 256, false },
    };
    qvtest::TempFolder folder;
    juce::StringArray files, expected;
    for (const auto& m : meetings)
        for (int first = 1; first <= 4; ++first)
            for (int second = 1; second <= 4; ++second)
            {
                if (first == second)
                    continue; // one voice holds one note of a pitch at a time
                const auto pot = [] (int position, int length, int voice)
                {
                    return "{\"position\": " + juce::String (position) + ", \"duration\": " + juce::String (length) + ", \"voice\": " + juce::String (voice)
                           + ", \"noteList\": [{\"pitch\": 60}, {\"pitch\": 67}]}";
                };
                const auto payload = zlttest::json (R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}], "staffList": [{"staffBarList": [{"barNumber": 1, "potList": [)"
                                                    + pot (m.firstStart, m.firstLength, first) + ", " + pot (m.secondStart, m.secondLength, second) + "]}]}]}");
                const auto file = folder / (juce::String (files.size()) + ".mid");
                ASSERT_TRUE (zlt::writeMidiFileFromScoreData (file, payload).ok());
                files.add (file.getFullPathName());
                juce::StringArray notes;
                for (const auto pitch : { 60, 67 })
                {
                    notes.add (juce::String (midiTicks (m.firstStart)) + "-" + juce::String (midiTicks (m.firstStart + m.firstLength)) + ":" + juce::String (pitch) + "@"
                               + juce::String (m.together && first > 1 ? first : 1));
                    notes.add (juce::String (midiTicks (m.secondStart)) + "-" + juce::String (midiTicks (m.secondStart + m.secondLength)) + ":" + juce::String (pitch) + "@"
                               + juce::String (m.together && second > 1 ? second : 1));
                }
                notes.sort (false);
                expected.add (juce::String (m.what) + ", voices " + juce::String (first) + " and " + juce::String (second) + ": " + notes.joinIntoString (" "));
            }
    const auto read = readByMido (files);
    ASSERT_EQ (read.size(), (size_t) files.size());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ (expected[i].upToFirstOccurrenceOf (": ", true, false) + described (read[(size_t) i]["tracks"][0], true).joinIntoString (" "), expected[i]);
}

// A staff's controller and pitch-bend texts reach a voice that sounds on a
// channel of its own.
TEST (ZltRealScores, AStaffsCommandsReachEveryChannelItsVoicesSoundOn)
{
    const auto payload = zlttest::json (R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}], "staffList": [{"staffBarList": [{"barNumber": 1, "potList": [
        {"position": 0, "duration": 1024, "voice": 1, "noteList": [{"pitch": 60}]},
        {"position": 256, "duration": 256, "voice": 3, "noteList": [{"pitch": 60}]}],
        "commandList": [{"position": 0, "text": "~C64,127", "cmdType": 1}]}]}]})");
    juce::MidiMessageSequence track;
    const auto bars = zlt::buildScorePayloadBarTable (payload["barList"]);
    ASSERT_TRUE (bars.ok());
    zlt::appendStaffBarsToMidiTrack (track, payload["staffList"][0]["staffBarList"], bars.get().table, bars.get().index);
    juce::StringArray events;
    for (const auto* holder : track)
        events.add (juce::String (holder->message.getTimeStamp()) + " " + holder->message.getDescription());
    EXPECT_EQ (events.joinIntoString (" | "),
               "0 Note on C3 Velocity 100 Channel 1 | 0 Controller Hold Pedal (on/off): 127 Channel 1 | 0 Controller Hold Pedal (on/off): 127 Channel 3 | "
               "960 Note on C3 Velocity 100 Channel 3 | 1920 Note off C3 Velocity 0 Channel 3 | 3840 Note off C3 Velocity 0 Channel 1");
}
