#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zlttest
{
/** Parses JSON written in a test; a typo fails the test at once. */
inline juce::var json (const juce::String& text)
{
    juce::var value;
    const auto result = juce::JSON::parse (text, value);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage() << "\n" << text;
    return value;
}

/** An import clip of that many notes, as a MIDI read makes one; every note
    is a copy of its own. */
inline juce::var importClipOf (int notes)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated (notes);
    const auto note = json (R"({"relativeTicks": 123456, "pitch": 60, "duration": 256, "velocity": 100, "relativeBarIndex": 120, "positionInBar": 512, "voice": 1})");
    for (int i = 0; i < notes; ++i)
        list.add (note.clone());
    auto* staff = new juce::DynamicObject();
    staff->setProperty ("relativeStaffIndex", 0);
    staff->setProperty ("noteList", list);
    auto* clip = new juce::DynamicObject();
    clip->setProperty ("staffList", juce::Array<juce::var> { juce::var (staff) });
    clip->setProperty ("totalTicks", 256);
    return juce::var (clip);
}

/** Appends a MIDI file's variable-length number: seven bits a byte, the
    highest first, every byte but the last with its top bit set. */
inline void appendVarLength (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    std::uint8_t groups[5];
    int count = 0;
    do
    {
        groups[count++] = static_cast<std::uint8_t> (value & 0x7f);
        value >>= 7;
    } while (value != 0);
    while (count > 0)
    {
        --count;
        out.push_back (static_cast<std::uint8_t> (groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

/** A value as one line of JSON, for comparing whole structures. */
inline std::string line (const juce::var& value)
{
    return juce::JSON::toString (value, true).toStdString();
}
} // namespace zlttest
