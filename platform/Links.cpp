/*
 * Checks a link's scheme and characters, then hands it to xdg-open as one argument; a refused link
 * starts no process.
 */
#include "platform/Links.h"

namespace platform::links
{
namespace
{
    bool hasBlankOrControl (const juce::String& s)
    {
        for (auto p = s.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p <= ' ' || *p == 0x7f)
                return true;
        return false;
    }
} // namespace

bool isWebLink (const juce::String& url)
{
    if (! url.startsWithIgnoreCase ("https://") || hasBlankOrControl (url))
        return false;
    return juce::URL (url).getDomain().isNotEmpty();
}

bool openWebLink (const juce::String& url, ProcessRunner& runner)
{
    return isWebLink (url) && runner.start ({ "xdg-open", url });
}

bool openMailLink (const juce::String& link, ProcessRunner& runner)
{
    if (! link.startsWithIgnoreCase ("mailto:") || hasBlankOrControl (link))
        return false;
    return runner.start ({ "xdg-open", link });
}
} // namespace platform::links
