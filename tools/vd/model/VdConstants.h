#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The option values Vardex stores and sends, and its window's colours.
namespace vd::VdConstants
{
inline constexpr const char* kFormatDefault = "Default";
inline constexpr const char* kFormatWav = "Wav";
inline constexpr const char* kFormatAiff = "Aiff";
inline constexpr const char* kFormatMp3 = "Mp3";
inline constexpr const char* kSampleRate_441khz = "44.1khz";
inline constexpr const char* kSampleRate_48khz = "48khz";
inline constexpr const char* kBitDepth_16bit = "16bit";
inline constexpr const char* kBitDepth_24bit = "24bit";
inline constexpr const char* kBitDepth_32bit = "32bit";
inline constexpr const char* kBitRateSuffix = "kbps";

inline constexpr juce::uint32 kHeadColor = 0xff29a9e1;
inline constexpr juce::uint32 kMainColor = 0xfffde15a;
inline constexpr juce::uint32 kGradientEndColor = 0xfff69220;
inline constexpr juce::uint32 kOverlayColor = 0xff333333;

/** One choice of an option: the value stored and sent, and its label. */
struct Option
{
    const char* value;
    const char* label;
};

/** The choices of each option, in the order the options drawer lists them. */
std::vector<Option> audioFormats();
std::vector<Option> bitDepths();
std::vector<Option> bitRates();
std::vector<Option> sampleRates();
} // namespace vd::VdConstants
