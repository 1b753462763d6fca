// Twenty conversions of a stem killed mid-write left twenty hidden
// temporaries of the kit's naming in the export folder, 698 MB, for good:
// only the kit's own folders were swept. The next write into a folder now
// removes what a writer that has gone left there.

#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> temporariesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".*.qvtmp-*");
}
} // namespace

TEST (KilledConversion, ItsTemporaryIsGoneOnceTheNextConversionWritesIntoTheFolder)
{
    qvtest::TempFolder folder;
    // Eight seconds: more than the one block the killed conversion writes.
    const auto stem = folder / "Strings.aiff";
    const auto next = folder / "Winds.aiff";
    for (const auto& [file, seconds] : { std::pair { stem, "8" }, std::pair { next, "1" } })
    {
        const auto made = qvtest::runProgram ({ "sox", "-n", "-b", "16", "-r", "44100", "-c", "2", file.getFullPathName(), "synth", seconds, "sine", "440" });
        ASSERT_TRUE (made.succeeded()) << "sox is needed (scripts/install-deps.sh): " << made.all();
    }

    const auto killed = qvtest::runProgram ({ VDDRV, "convert", stem.getFullPathName(), "Wav", "--killed-after-first-block" });
    ASSERT_TRUE (killed.finished) << killed.all();
    ASSERT_EQ (killed.exitCode, 128 + 9) << "killed by SIGKILL: " << killed.all();
    const auto left = temporariesIn (folder.get());
    ASSERT_EQ (left.size(), 1) << "the killed conversion's temporary";
    EXPECT_TRUE (left[0].getFileName().startsWith (".Strings.wav.qvtmp-")) << left[0].getFileName();
    EXPECT_GT (left[0].getSize(), 0);
    EXPECT_TRUE (stem.existsAsFile());
    EXPECT_FALSE ((folder / "Strings.wav").exists());

    const auto converted = qvtest::runProgram ({ VDDRV, "convert", next.getFullPathName(), "Wav" });
    ASSERT_TRUE (converted.succeeded()) << converted.all();
    EXPECT_EQ (converted.out, "converted\n");
    EXPECT_TRUE (temporariesIn (folder.get()).isEmpty()) << temporariesIn (folder.get())[0].getFileName();
    EXPECT_TRUE ((folder / "Winds.wav").existsAsFile());
    EXPECT_TRUE (stem.existsAsFile()) << "the killed conversion's source stays for the next export";
}
