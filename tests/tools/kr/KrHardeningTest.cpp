#include "tools/kr/script/LayoutScript.h"

#include <gtest/gtest.h>

// Each entry may ask for 10000 systems: a 9.9 KB script of such entries
// built some seven million systems (53 s, 3 GB). The systems of all pages
// are now counted against a named limit, and reading stops at the page
// that would pass it.
TEST (KrHardening, ALayoutScriptPastItsSystemsInAllStopsWithTheLimitNamed)
{
    juce::StringArray entries;
    for (int page = 1; page <= 700; ++page)
        entries.add (juce::String (page * 1000) + "a10000");
    const auto arg = kr::LayoutScript::read (entries.joinIntoString ("-"));

    const auto error = arg["error"].toString();
    EXPECT_TRUE (error.contains ("maxLayoutSystems")) << error;
    const int kept = arg["pageList"].size();
    EXPECT_EQ (kept, kr::LayoutScript::maxTotalSystems.value / 10001);
    EXPECT_TRUE (error.contains ("Page " + juce::String (kept + 1))) << error;

    int systems = 0;
    for (const auto& page : *arg["pageList"].getArray())
        systems += page["systemList"].size();
    EXPECT_LE (systems, kr::LayoutScript::maxTotalSystems.value);

    // An ordinary score is read whole.
    const auto score = kr::LayoutScript::read ("12a3 - 24a4 - 40a5");
    EXPECT_FALSE (score.getDynamicObject()->hasProperty ("error"));
    EXPECT_EQ (score["pageList"].size(), 3);
}
