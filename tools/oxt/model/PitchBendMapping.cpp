/*
 * Converts pitch bend between its controller values, the pixels of a lane, semitones, tag labels
 * and host command texts. The functions keep no state, and the fine flag picks the 0 to 1023 scale
 * or the 0 to 127 one. Results that are values get clamped to their scale, while pixel results are
 * not.
 */
#include "tools/oxt/model/PitchBendMapping.h"
#include "tools/oxt/model/ReadRules.h"

#include <algorithm>
#include <cmath>

namespace oxt::midi
{
namespace
{
    constexpr int fineCentre = 512;
    // With the centre at 512 there are 512 steps below it but only 511 above, so a full +2
    // semitones would be 1024 and ends up clamped to 1023.
    constexpr int fineMax = 1023;
    constexpr int coarseCentre = 64;
    constexpr int coarseMax = 127;
    constexpr int wheelCentre = 8192;
    int scaleMax (bool fine) { return fine ? fineMax : coarseMax; }

    // Halves go to the even neighbour, as the rest of the lanes round.
    int roundEven (double value) { return static_cast<int> (std::nearbyint (value)); }
} // namespace

// The y axis grows downward, so the fraction is taken off the top value. With height 100 and
// margin 10 on the coarse scale, y 50 gives 0.5 x 127 = 63.5, rounded to 64, hence 63.
int viewYToPitchBendVal (int y, int laneHeight, int margin, bool fine)
{
    const auto top = scaleMax (fine);
    const auto fraction = static_cast<float> (y - margin) / static_cast<float> (laneHeight - 2 * margin);
    return juce::jlimit (0, top, top - roundEven (static_cast<double> (fraction) * top));
}

int pitchBendValToViewY (int val, int laneHeight, int margin, bool fine)
{
    const auto top = scaleMax (fine);
    return margin + roundEven (static_cast<double> (top - val) / top * (laneHeight - 2 * margin));
}

int semitonesToPitchBendNpVal (float semitones)
{
    return juce::jlimit (0, fineMax, roundEven (static_cast<double> (semitones) * 256.0 + fineCentre));
}

int snapPitchBendNpValToDragGrid (int val)
{
    // Value 600 is 0.34375 semitones, snaps to 0.35 and returns as 601.6, rounded to 602. Grid
    // values are therefore not evenly spaced integers.
    const auto semitones = (val - fineCentre) / 256.0;
    const auto snapped = std::nearbyint (semitones / 0.05) * 0.05;
    if (snapped < -2.0)
        return 0;
    return juce::jlimit (0, fineMax, roundEven (std::min (snapped, 2.0) * 256.0 + fineCentre));
}

juce::String formatPitchBendTagLabel (int val, bool fine)
{
    if (fine)
    {
        const auto semitones = static_cast<float> (val - fineCentre) / 256.0f;
        // One step is 1/256, about 0.004 semitones, so 511 and 513 still read "0" while 514 reads
        // "+0.01".
        if (std::abs (semitones) < 0.005f)
            return "0";
        return (semitones > 0.0f ? "+" : "") + juce::String (semitones, 2);
    }
    if (val <= coarseCentre)
        return juce::String (val - coarseCentre);
    return "+" + juce::String (val - coarseCentre);
}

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
    // "B0,66" gives wheel 8448, which is 256 above centre and so 640. The 64-bit product keeps a
    // huge high number from overflowing before the clamp.
    const auto wheel = juce::int64 { high } * 128 + low;
    return static_cast<int> (juce::jlimit<juce::int64> (0, fineMax, fineCentre + (wheel - wheelCentre) / 2));
}
} // namespace oxt::midi
