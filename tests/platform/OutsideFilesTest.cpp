// The one way the kit reads a file from outside: opened without waiting,
// regular files only (a FIFO, a device, a folder refused at once), within a
// named limit, audio through the checked descriptor and never for more audio
// than the file holds; and the lines of a text with a NUL in them.

#include "platform/AudioFiles.h"
#include "platform/Places.h"
#include "platform/TextDecoding.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using files::ReadStatus;

namespace
{
struct OutsideFiles : ::testing::Test
{
    qvtest::TempFolder folder;

    juce::File fifo (const char* name) const
    {
        const auto file = folder / name;
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        return file;
    }

    juce::File linkToDevZero (const char* name) const
    {
        const auto file = folder / name;
        EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true));
        return file;
    }

    juce::File wav (const char* name, int frames, juce::uint32 claimedDataBytes = 0) const
    {
        const auto file = folder / name;
        qvtest::writeWav16 (file, frames, claimedDataBytes);
        return file;
    }
};
} // namespace

// A FIFO at the guest outbox, at user-dirs.dirs or named like a document held
// its reader for good; a link to /dev/zero grew without end.
TEST_F (OutsideFiles, WhatIsNoRegularFileIsRefusedAtOnceAndTheOutcomeSaysWhy)
{
    ASSERT_TRUE ((folder / "notes.txt").replaceWithText ("twelve bytes"));
    const auto limit = lang::Limit<juce::int64> { "maxNotesFileBytes", 12 };

    struct Case
    {
        const char* what;
        juce::File file;
        bool refuseLinks;
        std::optional<ReadStatus> status; // none: read
        const char* errorText;
    };
    const Case cases[] = {
        { "a FIFO", fifo ("outbox.txt"), false, ReadStatus::notRegular, "outbox.txt: not a regular file" },
        { "a link to /dev/zero, followed", linkToDevZero ("user-dirs.dirs"), false, ReadStatus::notRegular, "user-dirs.dirs: not a regular file" },
        { "a link, refused", folder / "user-dirs.dirs", true, ReadStatus::link, "user-dirs.dirs: a symbolic link" },
        { "a folder", folder.get(), false, ReadStatus::notRegular, "not a regular file" },
        { "within the limit", folder / "notes.txt", false, std::nullopt, "" },
        { "missing", folder / "gone.txt", false, ReadStatus::missing, "gone.txt: no such file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = files::readRegularFile (c.file, { limit, c.refuseLinks });
        EXPECT_EQ (read.kind(), c.status);
        EXPECT_EQ (read.ok(), ! c.status.has_value());
        EXPECT_TRUE (read.errorText().endsWith (c.errorText)) << read.errorText();
        if (read.ok())
            EXPECT_EQ (read->bytes.getSize(), 12u);

        const auto opened = files::openRegularFile (c.file, { limit, c.refuseLinks });
        EXPECT_EQ (opened.kind(), c.status);
        EXPECT_EQ (opened.errorText(), read.errorText());
        EXPECT_EQ (opened.ok() && opened.get() != nullptr, ! c.status.has_value());
    }

    // Past the limit the outcome names the file and the limit.
    const auto big = files::readRegularFile (folder / "notes.txt", { lang::Limit<juce::int64> { "maxNotesFileBytes", 11 } });
    EXPECT_EQ (big.kind(), ReadStatus::tooBig);
    EXPECT_EQ (big.errorText(), "notes.txt: larger than 11 bytes (limit maxNotesFileBytes)");
    EXPECT_EQ (files::reasonOf (big), "larger than 11 bytes (limit maxNotesFileBytes)");
}

TEST_F (OutsideFiles, AStreamReadsTheFileAsItWasWhenOpened)
{
    const auto file = folder / "data.bin";
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    const auto opened = files::openRegularFile (file, { lang::Limit<juce::int64> { "maxDataBytes", 100 } });
    ASSERT_TRUE (opened.ok());
    const auto& in = opened.get();
    ASSERT_NE (in, nullptr);

    // Grown since it was opened: the stream ends where the file did.
    ASSERT_TRUE (file.appendText ("more"));
    EXPECT_EQ (in->getTotalLength(), 10);
    ASSERT_TRUE (in->setPosition (6));
    EXPECT_EQ (in->readEntireStreamAsString(), "6789");
    EXPECT_TRUE (in->isExhausted());
    ASSERT_TRUE (in->setPosition (0));
    char two[2] = {};
    EXPECT_EQ (in->read (two, 2), 2);
    EXPECT_EQ (std::string (two, 2), "01");
}

// A FIFO named x.wav or x.aiff never let Oxtera's peaks build and media
// probe or Vardex's conversion return.
TEST_F (OutsideFiles, AnAudioReaderIsMadeOnlyForARegularFile)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (const auto* name : { "x.wav", "x.aiff" })
    {
        SCOPED_TRACE (name);
        const auto read = files::openAudioFile (formats, fifo (name));
        EXPECT_EQ (read.reader, nullptr);
        EXPECT_EQ (read.file.kind(), ReadStatus::notRegular);
    }
    const auto zero = files::openAudioFile (formats, linkToDevZero ("zero.wav"));
    EXPECT_EQ (zero.reader, nullptr);
    EXPECT_EQ (zero.file.kind(), ReadStatus::notRegular);

    // Only the formats the extension names try the file, as JUCE opens one.
    const auto audio = wav ("tone.wav", 256);
    ASSERT_TRUE (audio.copyFileTo (folder / "tone.aiff"));
    const auto misnamed = files::openAudioFile (formats, folder / "tone.aiff");
    EXPECT_TRUE (misnamed.file.ok());
    EXPECT_EQ (misnamed.reader, nullptr);
}

// A 1 KB WAV whose header claimed 4 GB made Vardex write 4 GB of temporary
// files and Oxtera read far past the end of the file.
TEST_F (OutsideFiles, AnAudioHeaderClaimsNoMoreThanTheFileHolds)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto honest = files::openAudioFile (formats, wav ("honest.wav", 256));
    ASSERT_NE (honest.reader, nullptr);
    EXPECT_EQ (honest.reader->lengthInSamples, 256);

    const auto lyingFile = wav ("lying.wav", 256, 0xfffffff0u);
    const auto lying = files::openAudioFile (formats, lyingFile);
    ASSERT_NE (lying.reader, nullptr);
    EXPECT_EQ (lying.reader->lengthInSamples, lyingFile.getSize() / 4) << "four bytes a frame, header included";

    // What the file holds reads as written; past it, silence, and no read
    // goes on for the four gigabytes claimed.
    juce::AudioBuffer<float> both (2, 256);
    honest.reader->read (&both, 0, 256, 0, true, true);
    juce::AudioBuffer<float> claimed (2, (int) lying.reader->lengthInSamples);
    ASSERT_TRUE (lying.reader->read (&claimed, 0, claimed.getNumSamples(), 0, true, true));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (claimed.getSample (0, i), both.getSample (0, i)) << i;
    EXPECT_EQ (claimed.getMagnitude (256, claimed.getNumSamples() - 256), 0.0f);
}

// A WAV header may claim any count of channels. One of 26,879 had Oxtera
// ask for 7 GB for a block of its peaks; a frame past JUCE's reading buffer
// (5,760 bytes: 2,881 channels of 16 bits) is never read past, and one of
// 129 or more channels wrote past JUCE's writer's table of channels.
TEST_F (OutsideFiles, AnAudioFileOfMoreChannelsThanTheKitReadsIsRefusedByName)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // A plain 16-bit WAV header for the channels given and four frames of
    // silence.
    const auto wavOf = [this] (int channels)
    {
        const auto dataBytes = (juce::uint32) channels * 2 * 4;
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt ((int) (44100u * (juce::uint32) channels * 2u)); // past 2^31 for the widest: written as its bits
        out.writeShort ((short) (channels * 2));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
        out.writeRepeatedByte (0, dataBytes);
        const auto file = folder / ("c" + juce::String (channels) + ".wav");
        EXPECT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
        return file;
    };

    struct Case
    {
        int channels;
        const char* refusal;
    };
    const Case cases[] = {
        { 2, "" },
        { 128, "" },
        { 129, "129 channels, more than 128 (limit maxAudioChannels)" },
        { 3000, "3000 channels, more than 128 (limit maxAudioChannels)" },
        { 26879, "26879 channels, more than 128 (limit maxAudioChannels)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        const auto read = files::openAudioFile (formats, wavOf (c.channels));
        EXPECT_TRUE (read.file.ok());
        EXPECT_EQ (read.refusal, c.refusal);
        EXPECT_EQ (read.reader == nullptr, *c.refusal != 0);
        if (read.reader != nullptr)
        {
            EXPECT_EQ (read.reader->numChannels, (unsigned int) c.channels);
            EXPECT_EQ (read.reader->lengthInSamples, 4);
        }
    }
}

// A FIFO at user-dirs.dirs made --purge-host-plugins and --from-installer
// wait for good; a link from it to /dev/zero grew past 2.5 GB.
TEST_F (OutsideFiles, UserDirsThatIsNoRegularFileLeavesTheDefaultDocumentsFolder)
{
    const auto home = folder / "home";
    const auto config = folder / "config";
    ASSERT_TRUE (config.createDirectory());
    const Places places ({ .home = home, .config = config, .data = folder / "data", .runtime = folder / "run" });
    const auto userDirs = config.getChildFile ("user-dirs.dirs");

    ASSERT_TRUE (userDirs.replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", false, false, "\n"));
    EXPECT_EQ (places.documentsFolder(), home.getChildFile ("Papers"));

    ASSERT_TRUE (userDirs.deleteFile());
    ASSERT_EQ (::mkfifo (userDirs.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (places.documentsFolder(), home.getChildFile ("Documents"));

    ASSERT_TRUE (userDirs.deleteFile());
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (userDirs, true));
    EXPECT_EQ (places.documentsFolder(), home.getChildFile ("Documents"));
}

// A NUL byte ended the text of a mailbox file, so every later host line was
// silently never taken.
TEST (TextLines, ALineWithANulIsLeftOutAndTheLinesAfterItAreRead)
{
    using namespace std::string_literals;
    struct Case
    {
        const char* what;
        std::string bytes;
        juce::StringArray lines;
        juce::Array<int> withNul;
    };
    const auto utf16le = [] (const std::u16string& text)
    {
        std::string out = "\xff\xfe";
        for (const auto unit : text)
        {
            out += (char) (unit & 0xff);
            out += (char) (unit >> 8);
        }
        return out;
    };
    const Case cases[] = {
        { "no bytes", "", {}, {} },
        { "CR LF, CR and LF", "a\r\nb\rc\nd", { "a", "b", "c", "d" }, {} },
        { "a last line break", "a\r\n", { "a", "" }, {} },
        { "a NUL in the second line", "H1:X|1\r\nH2:\0Y|2\r\nH3:Z|3\r\n"s, { "H1:X|1", "H3:Z|3", "" }, { 2 } },
        { "a NUL at the end", "a\nb\0"s, { "a" }, { 2 } },
        { "UTF-8 with its mark", "\xef\xbb\xbfh\xc3\xa9\n\xff", { juce::String::fromUTF8 ("h\xc3\xa9"), juce::String::charToString (0xfffd) }, {} },
        { "UTF-16 with a NUL", utf16le (u"a\r\nb\0c\nd"s), { "a", "d" }, { 2 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = platform::decodeTextLines (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (read.lines, c.lines);
        EXPECT_EQ (read.linesWithNul, c.withNul);

        // Without a NUL, the lines are those of the whole text, as before.
        if (c.withNul.isEmpty())
        {
            juce::StringArray whole;
            if (const auto text = platform::decodeText (c.bytes.data(), c.bytes.size()); text.isNotEmpty())
                whole.addLines (text);
            EXPECT_EQ (read.lines, whole);
        }
    }
}
