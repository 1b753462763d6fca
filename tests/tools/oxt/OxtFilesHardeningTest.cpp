// Oxtera's media as a score may name it: an external item may name any
// absolute path, a FIFO or a device included, and a header may claim any
// length.

#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace oxt;

// A FIFO named x.wav or x.aiff never let the peaks build or the media probe
// return, and a peaks file that was one held the peak cache; a link to
// /dev/zero is no audio either.
TEST (OxtMediaFiles, AFifoNamedLikeAudioIsRefusedAtOnce)
{
    qvtest::TempFolder folder;
    MediaRegistry registry { juce::ValueTree (ids::MEDIA_REGISTRY) };
    for (const auto* name : { "x.wav", "x.aiff", "x.peaks", "zero.wav" })
    {
        SCOPED_TRACE (name);
        const auto fifo = folder / name;
        if (juce::String (name).startsWith ("zero"))
            ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (fifo, true)); // followed: the media are the user's
        else
            ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        EXPECT_EQ (PeakBuilder::build (fifo, {}), nullptr);
        EXPECT_EQ (registry.getStatus (audio::registerFile (registry, fifo)), MediaStatus::Unsupported);
        AudioWaveformBuffer untouched;
        EXPECT_FALSE (sidecar::PeaksIo::read (fifo, untouched));
    }
}

// A 1 KB WAV whose header claims 4 GB: the build read a billion frames of
// what lies past the file's end.
TEST (OxtMediaFiles, AHeaderThatClaimsMoreThanTheFileIsCutToTheFile)
{
    qvtest::TempFolder folder;
    const auto lying = folder / "lying.wav";
    qvtest::writeWav16 (lying, 256, 0xfffffff0u);
    const auto holds = lying.getSize() / 4; // four bytes a frame, the header's included

    const auto buffer = PeakBuilder::build (lying, {});
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getLengthInSamples(), holds);

    MediaRegistry registry { juce::ValueTree (ids::MEDIA_REGISTRY) };
    const auto item = registry.find (audio::registerFile (registry, lying))->getValueTree();
    EXPECT_EQ (item[ids::status].toString(), "Ok");
    EXPECT_EQ ((juce::int64) item[ids::lengthInSamples], holds);
}

// Peaks files were written with replaceWithData, which wrote through a link
// at the peaks file's name (into whatever it pointed at) and truncated the
// old peaks before writing the new.
TEST (OxtMediaFiles, PeaksAreWrittenInOneStepAndNeverThroughALink)
{
    qvtest::TempFolder sidecar, elsewhere;
    AudioWaveformBuffer buffer;
    {
        const auto wav = sidecar / "m.wav";
        qvtest::writeWav16 (wav, 4096);
        const auto built = PeakBuilder::build (wav, {});
        ASSERT_NE (built, nullptr);
        buffer = *built;
    }

    const auto outside = elsewhere / "notes.txt";
    ASSERT_TRUE (outside.replaceWithText ("the user's"));
    const auto peaks = sidecar / "m.peaks";
    ASSERT_TRUE (outside.createSymbolicLink (peaks, true));
    ASSERT_TRUE (sidecar::PeaksIo::write (peaks, buffer));
    EXPECT_FALSE (peaks.isSymbolicLink());
    EXPECT_EQ (outside.loadFileAsString(), "the user's");
    AudioWaveformBuffer read;
    EXPECT_TRUE (sidecar::PeaksIo::read (peaks, read));

    // A write that fails (no temporary file fits beside so long a name)
    // leaves the old peaks whole.
    const auto longName = sidecar / (juce::String::repeatedString ("p", 240) + ".peaks");
    ASSERT_TRUE (peaks.copyFileTo (longName));
    const auto before = longName.getSize();
    EXPECT_FALSE (sidecar::PeaksIo::write (longName, buffer));
    EXPECT_EQ (longName.getSize(), before);
    EXPECT_TRUE (sidecar::PeaksIo::read (longName, read));
}
