#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
/** The host's instrument type ids (style ids), found from a few English
    words. A constant table; the only other state is the common-type list,
    built once on first use from any thread. */
class InstrumentTypes
{
public:
    InstrumentTypes() = delete;

    struct Entry
    {
        const char* name;
        const char* styleId;
    };

    static constexpr int kNumEntries = 617;
    /** Display names exactly as the host shows them; table order breaks ranking ties. */
    static const Entry kEntries[kNumEntries];

    /** At most `maxResults` objects {"name", "styleId"}: every query word
        found in the row's name or id, plain and common types first. */
    static juce::Array<juce::var> search (const juce::String& query, int maxResults);
    /** One of the 28 types most scores use (exact comparison). */
    static bool isCommon (const juce::String& styleId);
};
} // namespace cvt
