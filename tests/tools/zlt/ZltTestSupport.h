#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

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

/** A value as one line of JSON, for comparing whole structures. */
inline std::string line (const juce::var& value)
{
    return juce::JSON::toString (value, true).toStdString();
}
} // namespace zlttest
