#include "tools/zlt/model/ClipText.h"

#include "engine/text/OutsideText.h"

namespace zlt
{
juce::String clipToText (const juce::var& clip)
{
    if (clip.isVoid() || clip.isUndefined())
        return {};
    return juce::JSON::toString (clip, false, 15);
}

juce::var clipFromText (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    juce::var parsed;
    if (text::parseOutsideJson (text, parsed).failed())
        return {};
    return parsed;
}
} // namespace zlt
