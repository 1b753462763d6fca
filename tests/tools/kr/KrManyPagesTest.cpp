// The host's description of a score of many pages stalled Kelvra's opening:
// the layout script was written a page at a time into a text copied whole
// at each. It is now written in one pass, the same text.

#include "tools/kr/script/LayoutScript.h"

#include <gtest/gtest.h>

TEST (KrManyPages, TheScriptOfAQuarterMillionPagesIsWrittenAtOnce)
{
    kr::KrState state { juce::ValueTree (kr::ids::STATE) };
    auto pages = state.getPageList();
    pages.append (1, 1, 4, 2);
    pages.append (2, 5, 3, 1);
    EXPECT_EQ (kr::LayoutScript::write (pages), "4a2 - 7a1");

    pages.clear();
    constexpr int many = 250000;
    for (int i = 0; i < many; ++i)
        pages.append (i + 1, i + 1, 1, 1);
    const auto script = kr::LayoutScript::write (pages);
    EXPECT_TRUE (script.startsWith ("1a1 - 2a1 - 3a1"));
    EXPECT_TRUE (script.endsWith (" - 250000a1"));
    EXPECT_EQ (juce::StringArray::fromTokens (script, "-", "").size(), many);
}
