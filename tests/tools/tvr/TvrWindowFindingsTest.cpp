// What opening Tovrin's window finds is said in its status line at once:
// a linked backup folder set aside, and a cache a change would refuse.

#include "tests/tools/tvr/TovrinToolFixture.h"

#include <sys/stat.h>

using tvrtest::Tool;

// A linked TovrinBackups was replaced without a word, and a cache that
// "apply" refused showed nothing until the user tried.
TEST_F (Tool, OpeningSaysWhatWasSetAsideAndWhatAChangeWouldRefuse)
{
    qvtest::TempFolder outside;
    ASSERT_TRUE (outside.get().createSymbolicLink (engine.getChildFile ("TovrinBackups"), true));
    ASSERT_EQ (::chmod (engine.getChildFile ("vst_x64.cache").getFullPathName().toRawUTF8(), 0444), 0);

    const auto status = open().getStatusMessage();
    const auto lines = juce::StringArray::fromLines (status);
    ASSERT_EQ (lines.size(), 2) << status;
    EXPECT_TRUE (lines[0].startsWith ("TovrinBackups was a link to " + outside.get().getFullPathName())) << status;
    EXPECT_TRUE (lines[1].startsWith (engine.getChildFile ("vst_x64.cache").getFullPathName() + ": read-only")) << status;
    EXPECT_TRUE (engine.getChildFile ("TovrinBackups.link-aside").isSymbolicLink());
}
