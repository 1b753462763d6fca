#include "engine/text/OutsideText.h"
#include "platform/TextDecoding.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/kr/script/LayoutScript.h"

#include <cstdlib>

namespace qvfuzz
{
// The script is kept in the tool's state file.
const size_t layoutScriptsMaxBytes = (size_t) text::maxStateFileBytes.value + 1;

void layoutScripts (const std::uint8_t* data, size_t size)
{
    // A script reaches the tool as the text of its editor or its state
    // file, of any length (the systems of all pages are what the reader
    // bounds), decoded as every file the kit reads.
    const auto arg = kr::LayoutScript::read (platform::decodeText (data, size));

    // Pages follow one another, and no page holds more than one system
    // beyond its count.
    int firstBar = 1;
    for (const auto& page : *arg["pageList"].getArray())
    {
        if ((int) page["firstBar"] != firstBar)
            std::abort();
        const int divisor = juce::jmax (1, (int) page["systemCount"]);
        if (page["systemList"].size() > divisor + 1)
            std::abort();
        firstBar = (int) page["lastBar"] + 1;
    }

    int systems = 0;
    for (const auto& page : *arg["pageList"].getArray())
        systems += page["systemList"].size();
    if (systems > kr::LayoutScript::maxTotalSystems.value)
        std::abort();

    // The pages read, written back as a script, read as the same pages.
    kr::KrState state;
    auto pages = state.getPageList();
    for (const auto& page : *arg["pageList"].getArray())
        if ((int) page["lastBar"] >= (int) page["firstBar"])
            pages.append (page["index"], page["firstBar"], (int) page["lastBar"] - (int) page["firstBar"] + 1, page["systemCount"]);
        else
            return;
    const auto again = kr::LayoutScript::read (kr::LayoutScript::write (pages));
    if (juce::JSON::toString (again["pageList"]) != juce::JSON::toString (arg["pageList"]))
        std::abort();
}
} // namespace qvfuzz
