#include "engine/text/TextUtils.h"

#include <gtest/gtest.h>

namespace
{
juce::var parsed (const char* json)
{
    juce::var value;
    EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (json), value).wasOk());
    return value;
}
} // namespace

// The kit keeps clips and hands replies on as this text, so it must stay the
// text JUCE's writer gave, in both forms, for every kind of value.
TEST (JsonText, WritesWhatJuceWrites)
{
    const char* const texts[] = {
        "{}",
        "[]",
        R"({"a": [], "b": {}, "c": [[], [{}]]})",
        R"({"title": "Caf\u00e9 \"Quoted\"\n\t\u0001", "pi": 3.14159265358979, "n": -12, "big": 12345678901234, "yes": true, "none": null})",
        R"([{"staffList": [{"name": "Flute", "noteList": [{"tick": 0, "durationTicks": 480, "pitch": 60, "velocity": 0.125}]}], "division": 480}])",
    };
    for (const auto* json : texts)
    {
        SCOPED_TRACE (json);
        const auto value = parsed (json);
        for (const bool oneLine : { false, true })
        {
            EXPECT_EQ (text::jsonText (value, oneLine, 15), juce::JSON::toString (value, oneLine, 15));
            EXPECT_EQ (text::jsonText (value, oneLine, 3), juce::JSON::toString (value, oneLine, 3));
            // Counted without being made, to the byte.
            EXPECT_EQ (text::jsonTextBytes (value, oneLine, 15), (juce::int64) text::jsonText (value, oneLine, 15).getNumBytesAsUTF8());
        }
    }
}

// A clip of a few megabytes: far past the megabyte by which JUCE's buffer
// grows, so every growth of this writer's storage is crossed.
TEST (JsonText, LargeClipIsWrittenWhole)
{
    juce::Array<juce::var> notes;
    for (int i = 0; i < 60000; ++i)
    {
        auto* note = new juce::DynamicObject();
        note->setProperty ("tick", i * 120);
        note->setProperty ("durationTicks", 120);
        note->setProperty ("pitch", 40 + i % 48);
        notes.add (juce::var (note));
    }
    auto* clip = new juce::DynamicObject();
    clip->setProperty ("noteList", notes);
    const juce::var value (clip);

    const auto written = text::jsonText (value);
    EXPECT_GT (written.getNumBytesAsUTF8(), (size_t) 4 * 1024 * 1024);
    EXPECT_EQ (written, juce::JSON::toString (value));
}
