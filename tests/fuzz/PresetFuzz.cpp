#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/qln/preset/QlnFingeringMapper.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t fingeringPresetsMaxBytes = (size_t) qln::QlnFingeringMapper::maxPresetFileBytes.value + 1;

void fingeringPresets (const std::uint8_t* data, size_t size)
{
    // A user preset is any file the user saved: read it as the tool does,
    // from its file, where one past the limit is refused and loads empty.
    const auto file = scratchFileWith ("preset.txt", data, size);
    if (file == juce::File())
        return;
    qln::QlnPreferences preferences;
    preferences.setPresetMode ("User");
    preferences.setUserPresetFile (file.getFullPathName());
    qln::QlnFingeringMapper mapper { preferences };
    const auto loaded = mapper.loadCorrespondingPreset();
    if (loaded.ok() == (size > (size_t) qln::QlnFingeringMapper::maxPresetFileBytes.value))
        std::abort();

    // Every stored fingering writes six hole symbols.
    for (auto type : { qln::QlnFluteType::FiveHole, qln::QlnFluteType::SixHole })
        for (const auto& [key, fingering] : mapper.getSection ({ type }))
            if (const auto written = fingering.toString(); written.length() != 6 || ! written.containsOnly ("01H"))
                std::abort();
}
} // namespace qvfuzz
