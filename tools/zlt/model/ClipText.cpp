#include "tools/zlt/model/ClipText.h"

#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"

namespace zlt
{
juce::String clipToText (const juce::var& clip)
{
    if (clip.isVoid() || clip.isUndefined())
        return {};
    return text::jsonText (clip, false, 15);
}

juce::var clipFromText (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    return text::parseOutsideJson (text).valueOr ({});
}
} // namespace zlt
