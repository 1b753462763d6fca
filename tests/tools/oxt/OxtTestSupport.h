#pragma once

#include "tools/oxt/io/IScoreLoaderServices.h"

#include <juce_core/juce_core.h>

namespace oxt::test
{
/** The parsed JSON of a fixture under fixtures/. */
inline juce::var loadFixture (const char* name)
{
    return juce::JSON::parse (juce::File (QV_OXT_FIXTURES).getChildFile (name));
}

/** The tool's transport and peak cache, without the tool. */
struct FakeServices : score::io::IScoreLoaderServices
{
    Transport& getTransport() override { return transport; }
    MediaPeakCache& getMediaPeakCache() override { return peakCache; }

    Transport transport;
    MediaPeakCache peakCache;
};
} // namespace oxt::test
