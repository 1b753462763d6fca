#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
/** Built-in how-to notes on the host's features, scored against a
    question's words and phrases. A constant table; the stop words are built
    once on first use from any thread. */
class SibeliusHelp
{
public:
    SibeliusHelp() = delete;

    struct Entry
    {
        const char* id;
        const char* topic;
        /** Comma-separated words and phrases, used only for scoring. */
        const char* keywords;
        const char* ribbon;
        const char* shortcut;
        const char* steps;
        const char* assistantCanDo;
        const char* guideRef;
    };

    static constexpr int kNumEntries = 23;
    static const Entry kEntries[kNumEntries];

    /** The best `maxResults` notes, highest score first, ties in table order;
        each {"id", "topic", "ribbon", ["shortcut"], "steps", ["assistantCanDo"], "guideRef"}. */
    static juce::Array<juce::var> search (const juce::String& query, int maxResults);
};
} // namespace cvt
