#pragma once

#include "tests/hosts/manuscript/FakeScore.h"

#include <algorithm>

namespace oxt::test
{
/** The stand-in score's tempo texts as "bar:position:plain text", in bar and
    position order, a text that does not play on every pass marked "-". */
inline juce::String tempoTexts (const manuscript::FakeScore& score)
{
    juce::StringArray found;
    for (const auto& bar : score.systemStaff->bars)
    {
        auto held = bar->texts;
        std::stable_sort (held.begin(), held.end(), [] (const auto& a, const auto& b) { return a->position < b->position; });
        for (const auto& text : held)
            if (text->styleId == "text.system.tempo")
                found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText()
                           + (text->unplayedPasses != 0 ? "-" : ""));
    }
    return found.joinIntoString (" ");
}
} // namespace oxt::test
