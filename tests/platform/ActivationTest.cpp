#include "platform/Activation.h"

#include <gtest/gtest.h>

TEST (Activation, FullScreenSpacesBehaviourKeepsOtherFlags)
{
    using platform::activation::fullScreenSpacesBehaviour;
    EXPECT_EQ (fullScreenSpacesBehaviour (0), 0x101u);
    EXPECT_EQ (fullScreenSpacesBehaviour (0x183), 0x101u);              // primary and move-to-active cleared
    EXPECT_EQ (fullScreenSpacesBehaviour (0x2 | 0x40 | 0x80), 0x141u); // an unrelated flag survives
}
