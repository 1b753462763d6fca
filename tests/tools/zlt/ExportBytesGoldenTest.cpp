// The export writer's files against the bytes it wrote when it still added
// each event in its place (recorded in fixtures/*.golden.mid): collecting a
// track's events and sorting them once left every byte, and the order of
// events at equal times, as it was. export-order's record was written again
// once since, when notes of one pitch sounding together in two voices took
// their voice's channel and the staff's commands reached that channel too:
// its events are the old ones, those notes' channels apart, and the copies.

#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures { QV_ZLT_FIXTURES };

TEST (ExportBytes, FixturesWriteTheirRecordedBytes)
{
    // export-order.json: chords, note-offs on later note-ons, commands on
    // notes, ties, staff bars out of order, a bar listed twice, a bar of
    // negative length, durations of 0 and below, positions between ticks.
    for (const auto* name : { "export-three-staves", "export-order" })
    {
        SCOPED_TRACE (name);
        juce::var payload;
        ASSERT_TRUE (juce::JSON::parse (fixtures.getChildFile (juce::String (name) + ".json").loadFileAsString(), payload).wasOk());

        const auto encoded = zlt::writeMidiDataFromScoreData (payload);
        ASSERT_TRUE (encoded.ok());
        const auto& written = encoded.get();

        juce::MemoryBlock recorded;
        ASSERT_TRUE (fixtures.getChildFile (juce::String (name) + ".golden.mid").loadFileAsData (recorded));
        EXPECT_EQ (written.getSize(), recorded.getSize());
        EXPECT_TRUE (written == recorded);
    }
}

// Events added in time order land where adding them one by one would: after
// the track's own events of the same time, in the order given among
// themselves, before the track's later events.
TEST (ExportBytes, EventsJoinATrackAsAddedOneByOne)
{
    const auto cc = [] (int number, double time) { return juce::MidiMessage::controllerEvent (1, number, 0).withTimeStamp (time); };

    juce::MidiMessageSequence sorted, oneByOne;
    for (auto* track : { &sorted, &oneByOne })
    {
        track->addEvent (cc (1, 0.0));
        track->addEvent (cc (2, 7.5));
    }

    std::vector<juce::MidiMessage> events { cc (10, 7.5), cc (11, -3.75), cc (12, 0.0), cc (13, 7.5), cc (14, 3.75), cc (15, 0.0), cc (16, 9.0) };
    for (const auto& event : events)
        oneByOne.addEvent (event);
    zlt::appendInTimeOrder (sorted, events);

    const auto numbers = [] (const juce::MidiMessageSequence& track) {
        juce::StringArray list;
        for (const auto* holder : track)
            list.add (juce::String (holder->message.getControllerNumber()) + "@" + juce::String (holder->message.getTimeStamp()));
        return list.joinIntoString (" ");
    };
    EXPECT_EQ (numbers (sorted), "11@-3.75 1@0 12@0 15@0 14@3.75 2@7.5 10@7.5 13@7.5 16@9");
    EXPECT_EQ (numbers (sorted), numbers (oneByOne));
}
} // namespace
