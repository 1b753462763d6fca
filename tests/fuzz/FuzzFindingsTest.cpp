#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
void replay (const char* target, void (*function) (const std::uint8_t*, size_t))
{
    int count = 0;
    for (const char* kind : { "corpus", "findings" })
    {
        const auto folder = juce::File (QV_FUZZ_DIR).getChildFile (kind).getChildFile (target);
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            SCOPED_TRACE (entry.getFile().getFullPathName().toStdString());
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            function (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
            ++count;
        }
    }
    EXPECT_GT (count, 0) << "no saved inputs for " << target;
}
} // namespace

TEST (FuzzFindings, Mailbox) { replay ("mailbox", qvfuzz::mailboxLines); }
TEST (FuzzFindings, Replies) { replay ("replies", qvfuzz::hostReplies); }
TEST (FuzzFindings, ScoreDescriptions) { replay ("score", qvfuzz::scoreDescriptions); }
TEST (FuzzFindings, RequestFiles) { replay ("request", qvfuzz::requestFiles); }
TEST (FuzzFindings, StateFiles) { replay ("state", qvfuzz::stateFiles); }
