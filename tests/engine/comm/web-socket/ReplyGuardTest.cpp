/*
 * Checks that a wrapped reply callback runs only while its guard exists and its pending calls have
 * not been dropped, by adding distinct amounts to one counter.
 */
#include "engine/comm/web-socket/ReplyGuard.h"

#include <gtest/gtest.h>

TEST (ReplyGuard, CallbacksDieWithTheGuardOrWhenDropped)
{
    int calls = 0;
    std::function<void (juce::var)> early, late;
    {
        comm::ReplyGuard guard;
        EXPECT_FALSE (guard.guard ({})); // no callback stays no callback

        early = guard.guard ([&calls] (juce::var v)
                             { calls += (int) v; });
        early (1);
        EXPECT_EQ (calls, 1);

        guard.dropPending();
        early (10);
        EXPECT_EQ (calls, 1);

        // A drop ends only what was wrapped earlier: 1 + 100 gives 101.
        late = guard.guard ([&calls] (juce::var v)
                            { calls += (int) v; });
        late (100);
        EXPECT_EQ (calls, 101);
    }
    late (1000);
    EXPECT_EQ (calls, 101);
}
