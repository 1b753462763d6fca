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

lang::Outcome<juce::int64> clipMemoryOfText (const juce::String& text)
{
    if (text.isEmpty())
        return juce::int64 (0);
    const auto measured = text::measureOutsideJson (text);
    if (! measured.ok())
        return measured;
    return clipMemoryOf ((juce::int64) text.getNumBytesAsUTF8(), measured.get());
}

lang::Outcome<bool> mayKeep (const juce::var& clip, const lang::Limit<juce::int64>& fileLimit, const lang::Limit<juce::int64>& memoryLimit)
{
    using Kept = lang::Outcome<bool>;
    if (clip.isVoid() || clip.isUndefined())
        return true;
    // The values first, which cost a walk: a clip past the memory alone is
    // refused without its text counted. What bounds it is the most its
    // values hold while they are parsed, as the tool's opening bounds them.
    // JUCE writes its line breaks as CR LF and every character past ASCII
    // escaped: the text's bytes are the file's.
    const auto values = text::outsideJsonMemoryOf (clip).most;
    const auto refusedByMemory = [&memoryLimit] (juce::int64 memory)
    {
        return Kept::failure (lang::Diagnostic::of (
            memoryLimit.errorText ("would hold " + juce::String (memory) + " bytes of memory, more than " + juce::String (memoryLimit.value) + " bytes")));
    };
    if (values > memoryLimit.value)
        return refusedByMemory (values);
    const auto bytes = text::jsonTextBytes (clip, false, 15);
    if (bytes > fileLimit.value)
        return Kept::failure (lang::Diagnostic::of (fileLimit.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (fileLimit.value) + " bytes")));
    if (const auto memory = clipMemoryOf (bytes, values); memory > memoryLimit.value)
        return refusedByMemory (memory);
    return true;
}

lang::Outcome<juce::String> clipTextWithin (const juce::var& clip, const lang::Limit<juce::int64>& fileLimit, const lang::Limit<juce::int64>& memoryLimit)
{
    if (const auto kept = mayKeep (clip, fileLimit, memoryLimit); ! kept.ok())
        return kept.failedAs<juce::String>();
    return clipToText (clip);
}
} // namespace zlt
