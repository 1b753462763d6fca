#include "lang/Limit.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
struct Overflow
{
    juce::String message;
};

// Recurses as a parser would, one guard per level, until the guard reports;
// the bound on levels only keeps a broken guard from running the stack out.
void descend (int& depth, const lang::Limit<int>& limit, int& deepest, int levels = 1000)
{
    const lang::DepthGuard guard (depth, limit, "nesting", [] (const juce::String& message) { throw Overflow { message }; });
    deepest = std::max (deepest, depth);
    if (levels > 0)
        descend (depth, limit, deepest, levels - 1);
}

TEST (DepthGuard, StopsAtTheLimitWithAMessageThatNamesIt)
{
    lang::Limit<int> maxNesting { "maxNesting", 100 };
    maxNesting = 3; // setting the value keeps the name the message uses

    int depth = 0, deepest = 0;
    try
    {
        descend (depth, maxNesting, deepest);
        FAIL() << "no overflow";
    }
    catch (const Overflow& e)
    {
        EXPECT_EQ (e.message, "nesting deeper than 3 levels (limit maxNesting)");
    }
    EXPECT_EQ (deepest, 3); // the limit itself is still allowed
    EXPECT_EQ (depth, 0);   // every level given back, the refused one too
}

TEST (DepthGuard, AReportThatReturnsStillEndsTheDescent)
{
    const lang::Limit<int> limit { "maxEvalDepth", 0 };
    int depth = 0;
    bool reported = false;
    try
    {
        const lang::DepthGuard guard (depth, limit, "calls and expressions nested", [&] (const juce::String&) { reported = true; });
        FAIL() << "the guard let a level past its limit";
    }
    catch (const std::length_error& e)
    {
        EXPECT_STREQ (e.what(), "calls and expressions nested deeper than 0 levels (limit maxEvalDepth)");
    }
    EXPECT_TRUE (reported);
    EXPECT_EQ (depth, 0);
}
TEST (DepthGuard, TheFormThatDoesNotThrowRefusesWhereTheGuardDoes)
{
    // One table for both forms: a walk that goes on past a deep branch must
    // refuse the same level a parser's guard refuses, with the same text.
    const lang::Limit<int> maxPageTreeDepth { "maxPageTreeDepth", 64 };
    struct Case
    {
        int depth;
        bool refused;
    };
    for (const auto& c : { Case { 0, false }, Case { 63, false }, Case { 64, true }, Case { 65, true } })
    {
        SCOPED_TRACE (c.depth);
        const auto refusal = lang::DepthGuard::refusal (c.depth, maxPageTreeDepth, "page tree nested");
        ASSERT_EQ (refusal.has_value(), c.refused);
        if (refusal)
            EXPECT_EQ (*refusal, "page tree nested deeper than 64 levels (limit maxPageTreeDepth)");

        int depth = c.depth;
        std::optional<juce::String> thrown;
        try
        {
            const lang::DepthGuard guard (depth, maxPageTreeDepth, "page tree nested", [] (const juce::String& message) { throw Overflow { message }; });
            EXPECT_EQ (depth, c.depth + 1);
        }
        catch (const Overflow& e)
        {
            thrown = e.message;
        }
        EXPECT_EQ (thrown, refusal);
        EXPECT_EQ (depth, c.depth);
    }
}
} // namespace
