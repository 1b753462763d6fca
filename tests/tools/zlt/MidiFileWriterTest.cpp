/*
 * Checks the MIDI writer by giving it small JSON score payloads and reading its output back with
 * JUCE, so the expectations are about events and not raw bytes. Payload text is parsed and
 * written, the bytes are loaded into a MidiFile, and each track is flattened to one line of text
 * that is compared whole. A missing, extra or reordered event therefore fails the comparison. The
 * last test writes to disk instead, to see what becomes of a target file when the payload is
 * refused.
 */
#include "tests/tools/zlt/ZltTestSupport.h"
#include "tools/zlt/midi/MidiFileWriter.h"

#include <gtest/gtest.h>

namespace
{
using zlttest::json;

juce::MidiFile written (const juce::String& payload)
{
    const auto result = zlt::writeMidiDataFromScoreData (json (payload));
    // Stays an EXPECT because gtest's ASSERT macros need a function returning void; on failure the
    // empty bytes below simply fail to read as well.
    EXPECT_TRUE (result.ok()) << result.errorText();
    const auto bytes = result.valueOr ({});

    juce::MidiFile file;
    // The stream refers to the bytes without copying them, so they must outlive it.
    juce::MemoryInputStream in (bytes, false);
    int type = -1;
    EXPECT_TRUE (file.readFrom (in, false, &type));
    EXPECT_EQ (type, 1);
    EXPECT_EQ (file.getTimeFormat(), 960);
    return file;
}

// Every meta and channel event of a track as "time description".
juce::String eventsOf (const juce::MidiMessageSequence& track, bool metaOnly)
{
    juce::StringArray events;
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        // The end-of-track event is left out, so a track holding only a name reads as "0 name
        // Track 2".
        if (m.isEndOfTrackMetaEvent() || (metaOnly && ! m.isMetaEvent()))
            continue;

        if (m.isTimeSignatureMetaEvent())
        {
            int n = 0, d = 0;
            m.getTimeSignatureInfo (n, d);
            events.add (juce::String (m.getTimeStamp()) + " meter " + juce::String (n) + "/" + juce::String (d));
        }
        else if (m.isTempoMetaEvent())
            events.add (juce::String (m.getTimeStamp()) + " tempo " + juce::String (m.getTempoSecondsPerQuarterNote()));
        else if (m.isTrackNameEvent())
            events.add (juce::String (m.getTimeStamp()) + " name " + m.getTextFromTextMetaEvent());
        else
            events.add (juce::String (m.getTimeStamp()) + " " + m.getDescription());
    }
    return events.joinIntoString (" | ");
}

// Numbers the bars from 1 and gives each the length 1024 whatever its meter, so bar starts depend
// on the count of bars alone.
juce::String bars (std::initializer_list<const char*> meters)
{
    juce::StringArray list;
    int number = 0;
    for (const auto* meter : meters)
        list.add ("{\"barNumber\": " + juce::String (++number) + ", \"meter\": \"" + meter + "\", \"length\": 1024}");
    return "[" + list.joinIntoString (", ") + "]";
}

TEST (MidiFileWriter, ConductorTrackHoldsTempoAndMeterChanges)
{
    struct Case
    {
        const char* name;
        juce::String barList;
        const char* expected;
    };

    // 1024 length units come out as 3840 ticks at 960 a quarter, so a change at the third bar
    // falls at 2 x 3840 = 7680. Only changes are written: 2/4 returning after the unusable 0/4
    // adds no second event.
    const Case cases[] = {
        { "4/4 then 3/4", bars ({ "4/4", "4/4", "3/4", "3/4" }), "0 tempo 0.5 | 0 meter 4/4 | 7680 meter 3/4" },
        { "one meter", bars ({ "4/4", "4/4", "4/4" }), "0 tempo 0.5 | 0 meter 4/4" },
        { "first bar without meter", bars ({ "", "6/8", "6/8" }), "0 tempo 0.5 | 3840 meter 6/8" },
        { "an unusable meter changes nothing", bars ({ "2/4", "0/4", "2/4", "/4" }), "0 tempo 0.5 | 0 meter 2/4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = written ("{\"barList\": " + c.barList + ", \"staffList\": [{}]}");
        // Must stop the test on a mismatch, since the next line dereferences the track pointer.
        ASSERT_EQ (file.getNumTracks(), 2);
        EXPECT_EQ (eventsOf (*file.getTrack (0), false), c.expected);
    }
}

TEST (MidiFileWriter, OneNamedTrackPerStaffObject)
{
    const auto file = written (R"({"barList": [{"barNumber": 1, "meter": "4/4", "length": 1024}], "staffList": [
        {"header": {"fullInstrumentName": " Oboe ", "shortInstrumentName": "Ob."},
         "staffBarList": [{"barNumber": 1, "potList": [{"position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 69}]}]}]},
        "skipped",
        {"header": {"fullInstrumentName": "", "shortInstrumentName": ""}},
        {"header": {"fullInstrumentName": " ", "shortInstrumentName": " Vla. "}},
        {"header": 5}]})");

    // Five staff entries give four staff tracks plus the conductor, because the string is not an
    // object. Names are trimmed and fall back from full to short to "Track N", where N counts
    // objects only: the fifth entry becomes Track 4.
    ASSERT_EQ (file.getNumTracks(), 5);
    // Duration 256 is a quarter, hence 960 ticks; JUCE's descriptions call note 60 C3, so 69 is
    // A3.
    EXPECT_EQ (eventsOf (*file.getTrack (1), false), "0 name Oboe | 0 Note on A3 Velocity 100 Channel 1 | 960 Note off A3 Velocity 0 Channel 1");
    EXPECT_EQ (eventsOf (*file.getTrack (2), false), "0 name Track 2");
    EXPECT_EQ (eventsOf (*file.getTrack (3), false), "0 name Vla.");
    EXPECT_EQ (eventsOf (*file.getTrack (4), false), "0 name Track 4");

    // A staff list with entries but no objects still succeeds, unlike the empty list refused in
    // the next test.
    const auto conductorOnly = written (R"({"barList": [{"barNumber": 1, "length": 1024}], "staffList": [1, "two"]})");
    EXPECT_EQ (conductorOnly.getNumTracks(), 1);
}

TEST (MidiFileWriter, FailuresNameTheFaultAndWriteNothing)
{
    struct Case
    {
        const char* payload;
        const char* error;
    };

    const Case cases[] = {
        { "[]", "Score payload is not a JSON object." },
        { "{\"staffList\": [{}]}", "Score payload is missing the bar list." },
        { "{\"barList\": [1, 2], \"staffList\": [{}]}", "Score payload contains no bars in the selection." },
        { "{\"barList\": [{\"length\": 1024}]}", "Score payload contains no staves to export." },
        { "{\"barList\": [{\"length\": 1024}], \"staffList\": []}", "Score payload contains no staves to export." },
        { "{\"barList\": [{\"length\": 1024}], \"staffList\": {}}", "Score payload contains no staves to export." },
    };

    const auto dir = juce::File::createTempFile ("zlt-writer");
    ASSERT_TRUE (dir.createDirectory());
    const auto target = dir.getChildFile ("clip.mid");
    // Earlier content makes a truncated or replaced target visible after each refused payload.
    ASSERT_TRUE (target.replaceWithText ("previous"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.payload);
        EXPECT_EQ (zlt::writeMidiFileFromScoreData (target, json (c.payload)).errorText(), c.error);
        EXPECT_EQ (target.loadFileAsString(), "previous");
    }

    const auto good = json (R"({"barList": [{"length": 1024}], "staffList": [{}]})");
    EXPECT_TRUE (zlt::writeMidiFileFromScoreData (target, good).ok());
    EXPECT_TRUE (target.loadFileAsString().startsWith ("MThd"));

    const auto blocked = dir.getChildFile ("no-such-folder").getChildFile ("clip.mid");
    EXPECT_EQ (zlt::writeMidiFileFromScoreData (blocked, good).errorText(), "Could not write MIDI file to disk: " + blocked.getFullPathName() + ": its folder has gone");

    dir.deleteRecursively();
}
} // namespace
