// The export writer makes its file's bytes itself, with no JUCE event per
// event: here against JUCE's own writer of the same tracks, over generated
// payloads; and its bound of notes, held as the notes are read, before any
// track is made.

#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using zlttest::json;

juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : members)
        o->setProperty (key, value);
    return juce::var (o);
}

// A payload of every shape the writer meets: bars of every meter, of no,
// negative or zero length, listed twice; staves that are no objects, of
// blank, long or non-ASCII names; staff bars of unknown numbers, pots before
// their bar and between ticks, durations of zero and below, chords, pitches
// outside MIDI's range, ties that do and do not meet, two voices on one
// pitch, and command texts that make a controller, a bend or nothing.
juce::var randomPayload (juce::Random& r)
{
    const auto pick = [&r] (std::initializer_list<const char*> list) { return juce::String (list.begin()[r.nextInt ((int) list.size())]); };
    juce::Array<juce::var> bars;
    const int numBars = 1 + r.nextInt (10);
    for (int b = 1; b <= numBars; ++b)
        bars.add (object ({ { "barNumber", r.nextInt (8) == 0 ? b - 1 : b },
                            { "meter", pick ({ "4/4", "3/4", "6/8", "", "0/4", "5/16", "7/3" }) },
                            { "length", pick ({ "1024", "768", "0", "-256", "1536", "96" }).getIntValue() } }));

    juce::Array<juce::var> staves;
    const int numStaves = 1 + r.nextInt (4);
    for (int s = 0; s < numStaves; ++s)
    {
        if (r.nextInt (6) == 0)
        {
            staves.add (juce::var (s));
            continue;
        }
        juce::Array<juce::var> staffBars;
        const int numStaffBars = r.nextInt (numBars + 3);
        for (int b = 0; b < numStaffBars; ++b)
        {
            juce::Array<juce::var> pots, commands;
            const int numPots = r.nextInt (7);
            for (int p = 0; p < numPots; ++p)
            {
                juce::Array<juce::var> noteList;
                const int numNotes = r.nextInt (4);
                for (int n = 0; n < numNotes; ++n)
                    noteList.add (object ({ { "pitch", 58 + r.nextInt (6) + (r.nextInt (20) == 0 ? 80 : 0) - (r.nextInt (20) == 0 ? 70 : 0) },
                                            { "tied", r.nextInt (3) == 0 } }));
                pots.add (object ({ { "position", r.nextInt (1100) - (r.nextInt (10) == 0 ? 300 : 0) },
                                    { "duration", r.nextInt (10) == 0 ? -r.nextInt (64) : r.nextInt (600) },
                                    { "voice", 1 + r.nextInt (3) },
                                    { "noteList", noteList } }));
            }
            const int numCommands = r.nextInt (3);
            for (int c = 0; c < numCommands; ++c)
                commands.add (object ({ { "position", r.nextInt (1024) },
                                        { "text", pick ({ "~C7,64", "~C64,127", "~B0,100", "~B0,20000", "~C200,1", "plain", "~C1,-5" }) } }));
            staffBars.add (object ({ { "barNumber", 1 + r.nextInt (numBars + 1) }, { "potList", pots }, { "commandList", commands } }));
        }
        staves.add (object ({ { "header", object ({ { "fullInstrumentName", pick ({ "Flute", "", "  ", "Violoncello \xc3\xa0 5 cordes", "Staff" }) },
                                                    { "shortInstrumentName", pick ({ "Fl.", "" }) } }) },
                              { "staffBarList", staffBars } }));
    }
    return object ({ { "barList", bars }, { "staffList", staves } });
}

// A payload whose staves give their notes and commands in time order, as a
// score does: pots one after another (the first maybe before its bar), each
// note ending no earlier than the one before, chords of one length, two
// voices, commands at the notes' times. Its events meet at equal times
// across the notes' starts, their ends and the commands, which the writer
// merges in place of sorting them.
juce::var inOrderPayload (juce::Random& r)
{
    juce::Array<juce::var> bars;
    const int numBars = 1 + r.nextInt (6);
    for (int b = 1; b <= numBars; ++b)
        bars.add (object ({ { "barNumber", b }, { "meter", b % 3 == 0 ? "3/4" : "4/4" }, { "length", b % 3 == 0 ? 768 : 1024 } }));

    juce::Array<juce::var> staves;
    for (int s = 0, numStaves = 1 + r.nextInt (3); s < numStaves; ++s)
    {
        juce::Array<juce::var> staffBars;
        for (int b = 1; b <= numBars; ++b)
        {
            juce::Array<juce::var> pots, commands;
            const int numPots = r.nextInt ((b % 3 == 0 ? 768 : 1024) / 128 + 1);
            for (int p = 0; p < numPots; ++p)
            {
                juce::Array<juce::var> noteList;
                for (int n = 0, numNotes = 1 + r.nextInt (3); n < numNotes; ++n)
                    noteList.add (object ({ { "pitch", 55 + r.nextInt (8) }, { "tied", r.nextInt (8) == 0 } }));
                pots.add (object ({ { "position", p == 0 && b == 1 && r.nextBool() ? -128 : p * 128 },
                                    { "duration", r.nextBool() ? 128 : 256 },
                                    { "voice", 1 + r.nextInt (2) },
                                    { "noteList", noteList } }));
            }
            for (int position = 0; position < 768; position += 128 * (1 + r.nextInt (3)))
                commands.add (object ({ { "position", position }, { "text", r.nextBool() ? "~C7,64" : "~B0,100" } }));
            staffBars.add (object ({ { "barNumber", b }, { "potList", pots }, { "commandList", commands } }));
        }
        staves.add (object ({ { "header", object ({ { "fullInstrumentName", "Staff" } }) }, { "staffBarList", staffBars } }));
    }
    return object ({ { "barList", bars }, { "staffList", staves } });
}

// The same file as JUCE writes it: the conductor as the writer wrote it, and
// each staff's track made of juce::MidiMessages, its name first, its events
// added in time order.
juce::MemoryBlock juceWrites (const juce::var& payload, const juce::MemoryBlock& written)
{
    juce::MidiFile file, read;
    juce::MemoryInputStream in (written, false);
    EXPECT_TRUE (read.readFrom (in, false));
    file.setTicksPerQuarterNote (zlt::midiTicksPerQuarter);
    file.addTrack (*read.getTrack (0));

    const auto bars = zlt::buildScorePayloadBarTable (payload["barList"]);
    int number = 0;
    for (const auto& staff : *payload["staffList"].getArray())
    {
        if (staff.getDynamicObject() == nullptr)
            continue;
        ++number;
        auto name = staff["header"]["fullInstrumentName"].toString().trim();
        if (name.isEmpty())
            name = staff["header"]["shortInstrumentName"].toString().trim();
        if (name.isEmpty())
            name = "Track " + juce::String (number);
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0.0);
        zlt::appendStaffBarsToMidiTrack (track, staff["staffBarList"], bars->table, bars->index);
        file.addTrack (track);
    }

    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    file.writeTo (out, 1);
    out.flush();
    return bytes;
}

TEST (ExportWriter, WritesTheBytesJuceWritesOfTheSameTracks)
{
    for (const auto* name : { "export-three-staves", "export-order" })
    {
        SCOPED_TRACE (name);
        const auto payload = json (juce::File (QV_ZLT_FIXTURES).getChildFile (juce::String (name) + ".json").loadFileAsString());
        const auto written = zlt::writeMidiDataFromScoreData (payload);
        ASSERT_TRUE (written.ok());
        EXPECT_TRUE (written.get() == juceWrites (payload, written.get()));
    }

    for (int seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random r (seed);
        for (const auto& payload : { randomPayload (r), inOrderPayload (r) })
        {
            const auto written = zlt::writeMidiDataFromScoreData (payload);
            ASSERT_TRUE (written.ok()) << written.errorText();
            ASSERT_TRUE (written.get() == juceWrites (payload, written.get())) << juce::JSON::toString (payload, true);
        }
    }
}

// Each note's channel against the plain rule, pair by pair: a note of a
// voice above the first sounding together with a note of the same pitch of
// another voice sounds on its voice's channel. Notes of few pitches, voices
// and starts, so that pitches are held by many notes at once.
TEST (ExportWriter, NotesOfOnePitchInTwoVoicesTakeTheirVoicesChannels)
{
    for (int seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random r (seed);
        std::vector<zlt::ScorePayloadNote> notes (1 + (size_t) r.nextInt (60));
        for (auto& n : notes)
            n = { r.nextInt (12) * 64, r.nextInt (6) * 64 - 64, 60 + r.nextInt (3), r.nextInt (4) + (r.nextInt (10) == 0 ? 20 : 0), false };

        std::vector<int> expected (notes.size(), 1);
        for (size_t i = 0; i < notes.size(); ++i)
            for (size_t j = 0; j < notes.size(); ++j)
            {
                const auto& a = notes[i];
                const auto& b = notes[j];
                const bool together = a.duration > 0 && b.duration > 0 && a.pitch == b.pitch && a.voice != b.voice
                                      && a.start < b.start + b.duration && b.start < a.start + a.duration;
                if (together && a.voice > 1)
                    expected[i] = juce::jlimit (1, 16, a.voice);
            }
        EXPECT_EQ (zlt::channelsOfNotes (notes), expected);
    }
}

// A pot or staff bar that says whether anything of it was read.
struct Tripwire : juce::DynamicObject
{
    explicit Tripwire (bool& touchedFlag) : touched (touchedFlag) {}

    const juce::var& getProperty (const juce::Identifier& name) const override
    {
        touched = true;
        return juce::DynamicObject::getProperty (name);
    }

    bool& touched;
};

// The notes are counted as the tracks would hold them (ties that meet make
// one note of several), and the count stops reading once past its bound.
TEST (ExportWriter, NotesAreCountedAsTheTrackHoldsThemAndOnlyToTheBound)
{
    const auto notes = [] (std::initializer_list<std::pair<int, bool>> startsAndTies) {
        juce::Array<juce::var> pots;
        for (const auto& [start, tied] : startsAndTies)
            pots.add (object ({ { "position", start }, { "duration", 256 }, { "voice", 1 }, { "noteList", juce::Array<juce::var> { object ({ { "pitch", 60 }, { "tied", tied } }) } } }));
        return pots;
    };
    const auto bars = zlt::buildScorePayloadBarTable (json (R"([{"barNumber": 1, "length": 4096}])"));
    struct Case
    {
        const char* name;
        juce::Array<juce::var> pots;
        juce::int64 bound;
        juce::int64 counted;
        bool readToTheEnd;
    } cases[] = {
        { "four fragments tied into one", notes ({ { 0, true }, { 256, true }, { 512, true }, { 768, false } }), 1, 1, true },
        { "then a note apart", notes ({ { 0, true }, { 256, false }, { 1024, false } }), 1, 2, false },
        { "a tie that does not meet", notes ({ { 0, true }, { 600, false } }), 1, 2, false },
        { "at the bound", notes ({ { 0, false }, { 256, false }, { 512, false } }), 3, 3, true },
        { "past it", notes ({ { 0, false }, { 256, false }, { 512, false } }), 2, 3, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bool touched = false;
        auto* after = new Tripwire (touched);
        after->setProperty ("noteList", juce::Array<juce::var>());
        c.pots.add (juce::var (after));
        const auto staffBars = juce::var (juce::Array<juce::var> { object ({ { "barNumber", 1 }, { "potList", c.pots } }) });

        EXPECT_EQ (zlt::countStaffNotes (staffBars, bars->table, bars->index, c.bound), c.counted);
        EXPECT_EQ (touched, c.readToTheEnd);
    }

    // Over every shape of payload: the count, the notes read, and the notes
    // of the plain parse with its ties resolved are one number.
    for (int seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random r (seed);
        const auto payload = randomPayload (r);
        const auto laid = zlt::buildScorePayloadBarTable (payload["barList"]);
        for (const auto& staff : *payload["staffList"].getArray())
        {
            const auto& staffBars = staff["staffBarList"];
            const auto resolved = (juce::int64) zlt::resolveTies (zlt::parseStaffNotes (staffBars, laid->table, laid->index)).size();
            EXPECT_EQ ((juce::int64) zlt::readStaffBars (staffBars, laid->table, laid->index).notes.size(), resolved);
            EXPECT_EQ (zlt::countStaffNotes (staffBars, laid->table, laid->index, std::numeric_limits<juce::int64>::max()), resolved);
        }
    }
}

// At the reader's bound the file is written; one note past it, the payload
// is refused by name, and nothing past that note is read (not the staves
// after it) nor anything made of it. One note object stands for all, so the
// payload costs a few megabytes however many notes it names.
TEST (ExportWriter, APayloadPastTheReadersBoundIsRefusedWhereItPassesIt)
{
    const auto limit = zlt::MidiReadLimits::maxNotes.value;
    const auto payloadOf = [] (int notes, bool& touched) {
        juce::Array<juce::var> noteList;
        noteList.insertMultiple (0, object ({ { "pitch", 60 } }), notes);
        auto* laterBar = new Tripwire (touched);
        laterBar->setProperty ("barNumber", 1);
        auto* laterStaff = new juce::DynamicObject();
        laterStaff->setProperty ("staffBarList", juce::Array<juce::var> { juce::var (laterBar) });
        const auto pot = object ({ { "position", 0 }, { "duration", 256 }, { "noteList", noteList } });
        return object ({ { "barList", juce::Array<juce::var> { object ({ { "barNumber", 1 }, { "meter", "4/4" }, { "length", 1024 } }) } },
                         { "staffList", juce::Array<juce::var> { object ({ { "staffBarList", juce::Array<juce::var> { object ({ { "barNumber", 1 }, { "potList", juce::Array<juce::var> { pot } } }) } } }),
                                                                 juce::var (laterStaff) } } });
    };

    bool touched = false;
    const auto atTheBound = zlt::writeMidiDataFromScoreData (payloadOf (limit, touched));
    ASSERT_TRUE (atTheBound.ok()) << atTheBound.errorText();
    EXPECT_TRUE (touched);

    touched = false;
    const auto past = zlt::writeMidiDataFromScoreData (payloadOf (limit + 1, touched));
    EXPECT_EQ (past.errorText(), "MIDI file would hold more than " + juce::String (limit) + " notes (limit maxMidiNotes).");
    EXPECT_FALSE (touched) << "the staff after the one past the bound was read";
}
} // namespace
