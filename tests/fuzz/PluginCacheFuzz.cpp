#include "tests/fuzz/FuzzTargets.h"
#include "tools/tvr/cache/AuCacheSvc.h"
#include "tools/tvr/cache/CacheText.h"
#include "tools/tvr/cache/VstCacheSvc.h"

#include <cstdlib>

namespace qvfuzz
{
void pluginCacheLines (const std::uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data),
                                              static_cast<int> (juce::jmin (size, static_cast<size_t> (1) << 20)));
    const auto lines = static_cast<size_t> (tvr::cacheText::splitLines (text).size());

    // A line the tool drops would be lost from the user's file on the next
    // rewrite: each one is either a row or handed back to be carried.
    const auto check = [lines] (size_t rows, const juce::StringArray& rejected) {
        if (rows + static_cast<size_t> (rejected.size()) != lines)
            std::abort();
    };
    juce::StringArray r1, r2, r3, r4;
    const auto triples = tvr::VstCacheSvc::parseTripleLines (text, &r1);
    check (triples.size(), r1);
    check (tvr::VstCacheSvc::parseKnownRawLines (text, &r2).size(), r2);
    check (tvr::AuCacheSvc::parseAuFilterLines (text, &r3).size(), r3);
    check (tvr::AuCacheSvc::parseAuKnownRawLines (text, &r4).size(), r4);

    for (const auto& t : triples)
    {
        const auto back = tvr::VstCacheSvc::parseTripleLines (t.line);
        if (back.size() != 1 || back[0].line != t.line || back[0].key != t.key)
            std::abort();
    }
}
} // namespace qvfuzz
