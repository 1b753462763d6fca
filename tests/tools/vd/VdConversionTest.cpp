/*
 * Tries convertToFileFormat on real files: sox makes the sources, and soxi reads back what was
 * written. Each check pairs the returned outcome with what is then on disk, since a converted
 * source is replaced by its new file while any other outcome tested here leaves the source in
 * place. Both programs must be installed.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tools/vd/io/AudioConversion.h"

#include <gtest/gtest.h>

using vd::io::ConversionOutcome;

namespace
{
// A program that does not start yields a text instead of a failure, so its absence shows up in the
// caller's own check.
juce::String runProgram (const juce::StringArray& argv)
{
    const auto result = qvtest::runProgram (argv, 10000);
    return result.started ? result.all().trim() : "(not started)";
}

struct AudioConversion : ::testing::Test
{
    qvtest::TempFolder dir;

    // One second of a 440 Hz tone made by sox, in the format asked.
    juce::File makeTone (const juce::String& name, int bits, int rate, int channels)
    {
        // sox takes the container from the name's extension, and the options before the file name
        // describe the output.
        const auto file = dir / name;
        runProgram ({ "sox", "-n", "-b", juce::String (bits), "-r", juce::String (rate), "-c", juce::String (channels),
                      file.getFullPathName(), "synth", "1", "sine", "440" });
        return file;
    }

    // Type, rate, channels, bits and samples, in that order: one second of 24-bit stereo at 48000
    // Hz reads "aiff 48000 2 24 48000".
    static juce::String soxi (const juce::File& file)
    {
        return runProgram ({ "soxi", "-t", file.getFullPathName() }) + " " + runProgram ({ "soxi", "-r", file.getFullPathName() }) + " "
               + runProgram ({ "soxi", "-c", file.getFullPathName() }) + " " + runProgram ({ "soxi", "-b", file.getFullPathName() }) + " "
               + runProgram ({ "soxi", "-s", file.getFullPathName() });
    }
};
} // namespace

TEST_F (AudioConversion, AnAiffBecomesAWavOfTheSameFormatAndTheSourceGoes)
{
    const auto aiff = makeTone ("Strings.aiff", 24, 48000, 2);
    ASSERT_TRUE (aiff.existsAsFile()) << "sox is needed (scripts/install-deps.sh)";
    // Proves the source is what was asked for, so that a difference further down can only come
    // from the conversion.
    const auto before = soxi (aiff);
    EXPECT_EQ (before, "aiff 48000 2 24 48000");

    // An older export of the same name is replaced whole, not written into.
    const auto wav = dir / "Strings.wav";
    // These 1,000,000 bytes are longer than the new audio (48000 samples x 2 channels x 3 bytes =
    // 288,000), so writing over the start alone would leave a tail.
    wav.replaceWithText (juce::String::repeatedString ("old audio ", 100000));

    EXPECT_EQ (vd::io::convertToFileFormat (aiff, "Wav", dir.get()), ConversionOutcome::converted);
    EXPECT_FALSE (aiff.exists());
    EXPECT_EQ (soxi (wav), "wav 48000 2 24 48000");
    // The one file left is the WAV: neither the source nor a temporary remains.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (AudioConversion, LeavesFilesThatNeedNothingOrLieOutsideTheFolder)
{
    const auto aiff = makeTone ("Brass.aiff", 16, 44100, 1);
    const auto wav = makeTone ("Winds.wav", 16, 44100, 1);
    ASSERT_TRUE (aiff.existsAsFile());

    struct Case
    {
        juce::File file;
        const char* format;
        juce::File folder;
        ConversionOutcome outcome;
    };
    // A file already in the format, or a format that is neither WAV nor AIFF, needs nothing. A
    // folder that is not the file's own, an empty folder and a missing file are refused.
    const Case cases[] = {
        { aiff, "Aiff", dir.get(), ConversionOutcome::notNeeded },
        { aiff, "Default", dir.get(), ConversionOutcome::notNeeded },
        { aiff, "Mp3", dir.get(), ConversionOutcome::notNeeded },
        { wav, "Wav", dir.get(), ConversionOutcome::notNeeded },
        { aiff, "Wav", dir.get().getChildFile ("elsewhere"), ConversionOutcome::refused },
        { aiff, "Wav", juce::File(), ConversionOutcome::refused },
        { dir / "missing.aiff", "Wav", dir.get(), ConversionOutcome::refused },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName() + " " + c.format);
        EXPECT_EQ (vd::io::convertToFileFormat (c.file, c.format, c.folder), c.outcome);
    }
    EXPECT_TRUE (aiff.existsAsFile());
    EXPECT_FALSE ((dir / "Brass.wav").exists());

    // A file that is no audio stays as the host wrote it.
    const auto junk = dir / "Junk.aiff";
    junk.replaceWithText ("no audio here");
    // Inside the folder but without readable audio the outcome is unreadable, not refused.
    EXPECT_EQ (vd::io::convertToFileFormat (junk, "Wav", dir.get()), ConversionOutcome::unreadable);
    EXPECT_TRUE (junk.existsAsFile());

    // The other way round: a WAV asked for as AIFF.
    EXPECT_EQ (vd::io::convertToFileFormat (wav, "Aiff", dir.get()), ConversionOutcome::converted);
    EXPECT_EQ (soxi (dir / "Winds.aiff"), "aiff 44100 1 16 44100");
}

TEST_F (AudioConversion, AFileOfMoreChannelsThanTheWriterCopiesIsLeftAsItWas)
{
    // JUCE's writer copies through a table of 128 channels: 129 wrote past
    // it. A stem of 128 still converts.
    const auto wide = makeTone ("Wide.aiff", 16, 8000, 128);
    const auto wider = makeTone ("Wider.aiff", 16, 8000, 129);
    ASSERT_TRUE (wider.existsAsFile()) << "sox is needed (scripts/install-deps.sh)";
    const auto before = wider.loadFileAsString();

    // Too many channels give the same outcome as a file that is no audio, and no WAV is left
    // behind.
    EXPECT_EQ (vd::io::convertToFileFormat (wider, "Wav", dir.get()), ConversionOutcome::unreadable);
    EXPECT_EQ (wider.loadFileAsString(), before);
    EXPECT_FALSE ((dir / "Wider.wav").exists());

    EXPECT_EQ (vd::io::convertToFileFormat (wide, "Wav", dir.get()), ConversionOutcome::converted);
    EXPECT_EQ (soxi (dir / "Wide.wav"), "wav 8000 128 16 8000");
}
