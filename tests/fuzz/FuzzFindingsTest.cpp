// Replays every saved input of the fuzz targets this program links: the
// seeds in corpus/ and the inputs that once broke something in findings/.
// The build hands the rows in as QV_FUZZ_REPLAYS, a list of
// QV_FUZZ_REPLAY ("<folder>", <function>) taken from the targets table.

#include "tests/fuzz/FuzzTargets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

namespace
{
struct Replay
{
    const char* folder;
    void (*function) (const std::uint8_t*, size_t);
    const char* name;
};

#define QV_FUZZ_REPLAY(folder, function) Replay { folder, qvfuzz::function, #function },
const Replay replays[] = { QV_FUZZ_REPLAYS };
#undef QV_FUZZ_REPLAY

class FuzzFindings : public ::testing::TestWithParam<Replay>
{
};

std::string nameOf (const ::testing::TestParamInfo<Replay>& row) { return row.param.name; }
} // namespace

TEST_P (FuzzFindings, EverySavedInputRunsThrough)
{
    const auto& row = GetParam();
    int count = 0;
    for (const char* kind : { "corpus", "findings" })
    {
        const auto folder = juce::File (QV_FUZZ_DIR).getChildFile (kind).getChildFile (row.folder);
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            SCOPED_TRACE (entry.getFile().getFullPathName().toStdString());
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            row.function (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
            ++count;
        }
    }
    EXPECT_GT (count, 0) << "no saved inputs for " << row.folder;
}

INSTANTIATE_TEST_SUITE_P (Saved, FuzzFindings, ::testing::ValuesIn (replays), nameOf);
