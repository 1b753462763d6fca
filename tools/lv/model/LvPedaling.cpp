/*
 * Converts a pedal setting between the text kept in the state tree, a map from pedal letter to
 * position, and a key's signature. The order of kPedals ties character i of the text to its letter
 * in both directions, so reordering it would change what stored text means. A separate function
 * gives the host's line style.
 */
#include "tools/lv/model/LvPedaling.h"

namespace lv
{
const juce::StringArray LvPedaling::kPedals { "D", "C", "B", "E", "F", "G", "A" };

LvPedaling LvPedaling::fromString (const juce::String& text)
{
    LvPedaling p;
    for (int i = 0; i < kPedals.size(); ++i)
    {
        const auto c = i < text.length() ? text[i] : (juce::juce_wchar) 0;
        if (c == '#')
            p.positions[kPedals[i]] = LvPedalPosition::Sharp;
        else if (c == '-')
            p.positions[kPedals[i]] = LvPedalPosition::Natural;
        else if (c == 'b')
            p.positions[kPedals[i]] = LvPedalPosition::Flat;
        else
        {
            // Letters before the unexpected character are already stored, so all seven are
            // overwritten: "##x----" ends all natural, not with D and C sharp.
            for (const auto& letter : kPedals)
                p.positions[letter] = LvPedalPosition::Natural;
            return p;
        }
    }
    return p;
}

juce::String LvPedaling::toString() const
{
    juce::String text;
    for (const auto& letter : kPedals)
    {
        switch (getPedalPosition (letter))
        {
            case LvPedalPosition::Natural: text << "-"; break;
            case LvPedalPosition::Sharp: text << "#"; break;
            case LvPedalPosition::Flat: text << "b"; break;
            default: break;
        }
    }
    return text;
}

LvPedaling LvPedaling::fromKey (const music::Key& key)
{
    LvPedaling p;
    for (const auto& letter : kPedals)
    {
        const auto a = key.getAccidentalForNoteName (letter);
        // Only the sign of the accidental counts, so 2 would give Sharp just as 1 does.
        p.setPedalPosition (letter, a > 0 ? LvPedalPosition::Sharp : a < 0 ? LvPedalPosition::Flat : LvPedalPosition::Natural);
    }
    return p;
}

void LvPedaling::setPedalPosition (const juce::String& letter, LvPedalPosition position)
{
    if (kPedals.contains (letter, false))
        positions[letter] = position;
}

LvPedalPosition LvPedaling::getPedalPosition (const juce::String& letter) const
{
    const auto found = positions.find (letter);
    return found == positions.end() ? LvPedalPosition::Natural : found->second;
}

juce::String hostLineStyleOf (LvLineType lineType)
{
    // Straight and any value outside the list take the plain line.
    return lineType == LvLineType::Gliss ? "line.staff.gliss.straight" : lineType == LvLineType::Wavy ? "line.staff.gliss.wavy" : "line.staff.plain";
}
} // namespace lv
