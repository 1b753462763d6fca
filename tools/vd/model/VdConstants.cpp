#include "tools/vd/model/VdConstants.h"

namespace vd::VdConstants
{
std::vector<Option> audioFormats()
{
    return { { kFormatDefault, "Default" }, { kFormatWav, "WAV" }, { kFormatAiff, "AIFF" }, { kFormatMp3, "MP3" } };
}

std::vector<Option> bitDepths()
{
    return { { kFormatDefault, "Default" }, { kBitDepth_16bit, "16-bit" }, { kBitDepth_24bit, "24-bit" }, { kBitDepth_32bit, "32-bit" } };
}

std::vector<Option> bitRates()
{
    // The values are the numbers with the suffix appended; kept whole here so
    // that Option can hold plain literals.
    return { { kFormatDefault, "Default" },
             { "320kbps", "320 kbps" },
             { "256kbps", "256 kbps" },
             { "224kbps", "224 kbps" },
             { "192kbps", "192 kbps" },
             { "160kbps", "160 kbps" },
             { "128kbps", "128 kbps" },
             { "112kbps", "112 kbps" },
             { "96kbps", "96 kbps" },
             { "80kbps", "80 kbps" } };
}

std::vector<Option> sampleRates()
{
    return { { kFormatDefault, "Default" }, { kSampleRate_441khz, "44.1 kHz" }, { kSampleRate_48khz, "48 kHz" } };
}
} // namespace vd::VdConstants
