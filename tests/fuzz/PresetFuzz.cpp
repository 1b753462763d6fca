#include "tests/fuzz/FuzzTargets.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t fingeringPresetsMaxBytes = (size_t (1) << 20) + 1;

void fingeringPresets (const std::uint8_t* data, size_t size)
{
    // A user preset is any file the user saved: read it as the tool does.
    const auto text = juce::String::createStringFromData (data, (int) juce::jmin (size, (size_t) 1 << 20));
    qln::QlnFingeringMapper mapper { qln::QlnPreferences() };
    mapper.loadPresetFromString (text);

    // Every stored fingering writes six hole symbols.
    for (auto type : { qln::QlnFluteType::FiveHole, qln::QlnFluteType::SixHole })
        for (const auto& [key, fingering] : mapper.getSection ({ type }))
            if (const auto written = fingering.toString(); written.length() != 6 || ! written.containsOnly ("01H"))
                std::abort();
}
} // namespace qvfuzz
