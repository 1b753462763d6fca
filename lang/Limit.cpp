/*
 * Words the refusal that DepthGuard hands on when nesting passes its limit.
 */
#include "lang/Limit.h"

namespace lang
{
juce::String tooDeep (const juce::String& what, const Limit<int>& limit)
{
    return limit.errorText (what + " deeper than " + juce::String (limit.value) + " levels");
}
} // namespace lang
