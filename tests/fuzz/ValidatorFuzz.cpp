#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/validator/ScriptValidator.h"

#include <cstdlib>

namespace qvfuzz
{
// A tree comes inside the model's reply, within the client's bound.
const size_t validatorTreesMaxBytes = (size_t) cvt::CvtHttp::maxReplyBytes + 1;

void validatorTrees (const std::uint8_t* data, size_t size)
{
    // A script tree arrives as the model's JSON, read by the guarded parse,
    // or from the parser.
    juce::var tree = text::parseOutsideJsonValue (platform::decodeUtf8 (data, size)).valueOr ({});
    if (tree.isVoid())
        return;

    const bool mutating = cvt::ScriptValidator::isMutating (tree);
    const auto result = cvt::ScriptValidator::validate (tree);
    if (result.ok() == result.errorText().isNotEmpty())
        std::abort();
    // The rewrites (text joins, named arguments) change nothing the
    // mutation test reads, and a tree that passed passes again unchanged.
    if (cvt::ScriptValidator::isMutating (tree) != mutating)
        std::abort();
    if (! result.ok())
        return;
    const auto once = juce::JSON::toString (tree, true);
    if (! cvt::ScriptValidator::validate (tree).ok() || juce::JSON::toString (tree, true) != once)
        std::abort();
}
} // namespace qvfuzz
