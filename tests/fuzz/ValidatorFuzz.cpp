#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <cstdlib>

namespace qvfuzz
{
namespace
{
// juce::JSON recurses once per level; the parser never hands the validator a
// tree deeper than its own bound, so deeper inputs say nothing new.
bool nestedDeeperThan (const char* chars, size_t size, int limit)
{
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < size; ++i)
    {
        const char c = chars[i];
        if (inText)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        }
        else if (c == '"')
            inText = true;
        else if ((c == '[' || c == '{') && ++depth > limit)
            return true;
        else if (c == ']' || c == '}')
            --depth;
    }
    return false;
}
} // namespace

// As large as the trees the target takes (below).
const size_t validatorTreesMaxBytes = (size_t (1) << 16) + 1;

void validatorTrees (const std::uint8_t* data, size_t size)
{
    // A script tree arrives as the model's JSON, or from the parser.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (size > 1 << 16 || ! juce::CharPointer_UTF8::isValidString (chars, (int) size) || nestedDeeperThan (chars, size, 256))
        return;
    juce::var tree;
    if (juce::JSON::parse (juce::String::fromUTF8 (chars, (int) size), tree).failed())
        return;

    const bool mutating = cvt::ScriptValidator::isMutating (tree);
    const auto result = cvt::ScriptValidator::validate (tree);
    if (result.ok == result.error.isNotEmpty())
        std::abort();
    // The rewrites (text joins, named arguments) change nothing the
    // mutation test reads, and a tree that passed passes again unchanged.
    if (cvt::ScriptValidator::isMutating (tree) != mutating)
        std::abort();
    if (! result.ok)
        return;
    const auto once = juce::JSON::toString (tree, true);
    if (! cvt::ScriptValidator::validate (tree).ok || juce::JSON::toString (tree, true) != once)
        std::abort();
}
} // namespace qvfuzz
