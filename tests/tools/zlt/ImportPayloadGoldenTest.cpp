// The import payloads of the MIDI fixtures, against the payloads recorded
// in import-payloads.golden.json: building the payload's objects directly
// and reading the files without JUCE's matching of note-offs left every
// member, value and order as it was.

#include "tools/zlt/midi/MidiFileReader.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures { QV_ZLT_FIXTURES };
} // namespace

TEST (ZltImportPayload, FixturesReadAsRecorded)
{
    juce::var cases;
    ASSERT_TRUE (juce::JSON::parse (fixtures.getChildFile ("import-payloads.golden.json").loadFileAsString(), cases).wasOk());
    ASSERT_TRUE (cases.isArray());
    ASSERT_FALSE (cases.getArray()->isEmpty());

    for (const auto& c : *cases.getArray())
    {
        juce::Array<juce::File> files;
        for (const auto& name : *c["files"].getArray())
            files.add (fixtures.getChildFile (name.toString()));
        const auto snap = c["snap"].toString();
        SCOPED_TRACE ((files[0].getFileName() + " snap " + snap).toStdString());

        const auto read = zlt::parseMidiFilesToScorePayload (files, zlt::SnapSettings::fromString (snap));
        ASSERT_TRUE (read.ok());
        EXPECT_EQ (juce::JSON::toString (read.get(), true), juce::JSON::toString (c["payload"], true));
    }
}
