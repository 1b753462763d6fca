#include "tools/kr/script/LayoutScript.h"

#include "engine/values/JsonObject.h"
#include "engine/values/LeadingInt.h"

#include <algorithm>
#include <cmath>

namespace kr
{
namespace
{
    // Splits at every one of the separator characters, keeping empty pieces.
    juce::StringArray splitKeepingEmpty (const juce::String& text, juce::juce_wchar a, juce::juce_wchar b)
    {
        juce::StringArray pieces;
        auto start = text.getCharPointer();
        for (auto p = start;; ++p)
        {
            const auto c = *p;
            if (c == 0 || c == a || c == b)
            {
                pieces.add (juce::String (start, p));
                if (c == 0)
                    break;
                start = p + 1;
            }
        }
        return pieces;
    }

} // namespace

juce::String LayoutScript::write (KrState::PageList pages)
{
    // One growing buffer: a juce::String grows to the exact size asked, so
    // the host's description of many pages was copied whole at every page.
    juce::MemoryOutputStream text;
    for (int i = 0; i < pages.size(); ++i)
    {
        const auto page = pages[i];
        if (text.getDataSize() > 0)
            text << " - ";
        text << juce::String (page.getFirstBar() - 1 + page.getBarCount()) << "a" << juce::String (page.getSystemCount());
    }
    return text.toUTF8();
}

juce::String LayoutScript::syntaxError (int pageNumber, const juce::String& token)
{
    return "Could not recognize syntax of page " + juce::String (pageNumber) + ": '" + token
           + "'. Remember to use [Last bar]a[SystemCount]";
}

juce::String LayoutScript::tooManySystemsError (int pageNumber)
{
    return "Page " + juce::String (pageNumber) + " takes the layout past "
           + maxTotalSystems.errorText (juce::String (maxTotalSystems.value) + " systems in all")
           + ". The pages before it are kept.";
}

juce::var LayoutScript::read (const juce::String& script)
{
    juce::Array<juce::var> pageList;
    juce::String error;

    int firstBar = 1;
    int page = 0;
    int systemsSoFar = 0;
    for (auto token : splitKeepingEmpty (script, '-', '\n'))
    {
        token = token.trim();
        if (token.isEmpty())
            continue;

        const auto parts = splitKeepingEmpty (token, 'a', 'a');
        if (parts.size() != 2)
        {
            error = syntaxError (page + 1, token);
            break;
        }
        const int lastBar = values::readLeadingCount (parts[0], maxBarNumber);
        const int systemCount = values::readLeadingCount (parts[1], maxSystemCount);
        // createSystemList builds at most one system beyond the count.
        const int systems = (systemCount >= 2 ? systemCount : 1) + 1;
        if (systemsSoFar + systems > maxTotalSystems.value)
        {
            error = tooManySystemsError (page + 1);
            break;
        }
        systemsSoFar += systems;
        pageList.add (values::jsonObject ({ { ids::index, page },
                                            { ids::firstBar, firstBar },
                                            { ids::lastBar, lastBar },
                                            { ids::systemCount, systemCount },
                                            { ids::systemList, createSystemList (firstBar, lastBar, systemCount) } }));
        firstBar = lastBar + 1;
        ++page;
    }

    auto* result = new juce::DynamicObject();
    if (error.isNotEmpty())
        result->setProperty (ids::error, error);
    result->setProperty (ids::pageList, pageList);
    return juce::var (result);
}

lang::Outcome<juce::var> LayoutScript::readWhole (const juce::String& script)
{
    auto argument = read (script);
    if (argument.hasProperty (ids::error))
        return lang::Outcome<juce::var>::failure (argument[ids::error].toString());
    return argument;
}

juce::var LayoutScript::createSystemList (int firstBar, int lastBar, int systemCount)
{
    juce::Array<juce::var> systems;

    const int end = lastBar + 1;
    int span = end - firstBar;
    if (span < 0)
        span = 1;
    const int divisor = systemCount >= 2 ? systemCount : 1;
    const float step = static_cast<float> (span) / static_cast<float> (divisor);

    // The accumulated x may fall just short of the end and make one more
    // entry than there are systems (the host ignores such entries), never
    // more; stopping there also ends the loop where a tiny step would no
    // longer move x at all.
    float x = static_cast<float> (firstBar);
    while (static_cast<float> (end) > x && systems.size() <= divisor)
    {
        const float next = x + step;
        const int systemLast = std::min (lastBar, static_cast<int> (std::round (next) - 1.0f));
        systems.add (values::jsonObject ({ { ids::firstBar, static_cast<int> (std::round (x)) }, { ids::lastBar, systemLast } }));
        x = next;
    }
    return systems;
}
} // namespace kr
