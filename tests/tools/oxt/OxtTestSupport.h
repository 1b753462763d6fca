#pragma once

#include <juce_core/juce_core.h>

namespace oxt::test
{
/** The parsed JSON of a fixture under fixtures/. */
inline juce::var loadFixture (const char* name)
{
    return juce::JSON::parse (juce::File (QV_OXT_FIXTURES).getChildFile (name));
}
} // namespace oxt::test
