#include "tools/oxt/model/PitchBendMapping.h"
#include "tools/oxt/model/ReadRules.h"

namespace oxt::midi
{
namespace
{
    constexpr int fineCentre = 512;
    constexpr int fineMax = 1023;
    constexpr int coarseCentre = 64;
    constexpr int coarseMax = 127;
    constexpr int wheelCentre = 8192;
} // namespace

int parseIntAfterComma (const juce::String& text, int from)
{
    const auto comma = text.indexOfChar (from, ',');
    return comma < 0 ? 0 : text::readScoreInt (text.substring (comma + 1));
}

int decodePitchBendCommandText (const juce::String& text, bool fine)
{
    const auto b = text.indexOfChar ('B');

    if (b < 0)
        return fine ? fineCentre : coarseCentre;

    if (! fine)
        return juce::jlimit (0, coarseMax, parseIntAfterComma (text, b));

    const auto comma = text.indexOfChar (b, ',');

    if (comma < 0)
        return fineCentre;

    const auto lowText = text.substring (b + 1, comma).trim();
    const auto low = lowText.isEmpty() ? 0 : (text::readScoreInt (lowText) & 0x7f);
    const auto high = parseIntAfterComma (text, comma);
    const auto wheel = juce::int64 { high } * 128 + low;
    return static_cast<int> (juce::jlimit<juce::int64> (0, fineMax, fineCentre + (wheel - wheelCentre) / 2));
}
} // namespace oxt::midi
