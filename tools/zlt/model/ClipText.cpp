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

lang::Outcome<juce::String> clipTextWithin (const juce::var& clip, const lang::Limit<juce::int64>& limit)
{
    // JUCE writes its line breaks as CR LF and every character past ASCII
    // escaped: the text's bytes are the file's.
    auto stored = clipToText (clip);
    const auto bytes = (juce::int64) stored.getNumBytesAsUTF8();
    if (bytes > limit.value)
        return lang::Outcome<juce::String>::failure (
            lang::Diagnostic::of (limit.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (limit.value) + " bytes")));
    return stored;
}
} // namespace zlt
