#pragma once

#include "tests/support/RunProgram.h"

#include <juce_core/juce_core.h>

namespace oxt::test
{
/** The parsed JSON of a fixture under fixtures/. */
inline juce::var loadFixture (const char* name)
{
    return juce::JSON::parse (juce::File (QV_OXT_FIXTURES).getChildFile (name));
}
} // namespace oxt::test

namespace oxt::test
{
/** Whether jq reads every value as JSON (each written on its own, as the
    host link sends an action's argument). */
inline bool jqReadsEach (const juce::Array<juce::var>& values, juce::String& failure)
{
    const auto file = juce::File::createTempFile (".json");
    for (const auto& value : values)
    {
        file.replaceWithText (juce::JSON::toString (value, true));
        const auto jq = qvtest::runProgram ({ "jq", "-e", ".", file.getFullPathName() });
        if (! jq.started)
        {
            failure = "jq did not start";
            return false;
        }
        if (! jq.succeeded())
        {
            failure = juce::JSON::toString (value, true) + ": " + jq.all();
            file.deleteFile();
            return false;
        }
    }
    file.deleteFile();
    return true;
}
} // namespace oxt::test
