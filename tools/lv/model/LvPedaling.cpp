#include "tools/lv/model/LvPedaling.h"

#include "engine/values/NamedEnum.h"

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

//==============================================================================
namespace
{
    struct BeamsNames
    {
        using Value = LvBeams::Value;
        static constexpr const char* names[] = { "Beams2", "Beams3", "Beams4", "Beams5" };
        static constexpr Value fallback = LvBeams::Beams4;
        static constexpr bool unknownWritesEmpty = true;
    };

    struct LineTypeNames
    {
        using Value = LvLineType::Value;
        static constexpr const char* names[] = { "Straight", "Wavy", "Gliss" };
        static constexpr Value fallback = LvLineType::Straight;
    };
} // namespace

LvBeams LvBeams::fromString (const juce::String& text) { return { values::EnumText<BeamsNames>::fromString (text) }; }

juce::String LvBeams::toString() const { return values::EnumText<BeamsNames>::toString (static_cast<Value> (value)); }

LvLineType LvLineType::fromString (const juce::String& text) { return { values::EnumText<LineTypeNames>::fromString (text) }; }

juce::String LvLineType::toString() const { return values::EnumText<LineTypeNames>::toString (static_cast<Value> (value)); }

juce::String LvLineType::getHostLineStyle() const
{
    return value == Gliss ? "line.staff.gliss.straight" : value == Wavy ? "line.staff.gliss.wavy" : "line.staff.plain";
}
} // namespace lv
