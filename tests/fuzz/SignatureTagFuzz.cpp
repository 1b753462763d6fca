#include "tests/fuzz/FuzzTargets.h"
#include "tools/syv/model/SignatureLayout.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t signatureTagsMaxBytes = (size_t (1) << 20) + 1;

void signatureTags (const std::uint8_t* data, size_t size)
{
    // A tag text as a score holds it: its lines joined, read as one JSON object.
    // The tag reaches the tool as text from a JSON reply: valid UTF-8 only.
    const auto* chars = reinterpret_cast<const char*> (data);
    if (size > 1 << 20 || ! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return;
    const auto text = juce::String::fromUTF8 (chars, (int) size);
    syv::SignatureLayout layout;
    layout.fromVar (juce::JSON::parse (text));

    if (layout.getDys().size() > syv::SignatureDys::maxCount)
        std::abort();

    // What is read once writes back the same tag every later time.
    const auto lines = layout.toTagLines();
    syv::SignatureLayout again;
    again.fromVar (juce::JSON::parse (lines.joinIntoString ("")));
    if (again.toTagLines() != lines)
        std::abort();
}
} // namespace qvfuzz
