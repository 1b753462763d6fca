// Every file the kit replaces goes through the one safe writer, and every
// writer keeps the owner and the mode of the file it replaces.

#include "engine/text/KeptFile.h"
#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "platform/SafeFiles.h"
#include "tests/support/SourceScan.h"
#include "tests/support/TestSupport.h"
#include "tools/vd/io/AudioConversion.h"
#include "tools/zlt/midi/MidiFileWriter.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Owner
{
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;

    bool operator== (const Owner&) const = default;
};

Owner ownerOf (const juce::File& file)
{
    struct stat st {};
    if (::lstat (file.getFullPathName().toRawUTF8(), &st) != 0)
        return { (uid_t) -1, (gid_t) -1, 0 };
    return { st.st_uid, st.st_gid, st.st_mode & 07777 };
}

std::ostream& operator<< (std::ostream& out, const Owner& o)
{
    return out << "uid " << o.uid << ", gid " << o.gid << ", mode " << std::oct << o.mode << std::dec;
}

// A short AIFF tone, written with JUCE's own writer.
bool writeAiff (const juce::File& file)
{
    juce::AiffAudioFormat aiff;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (aiff.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> tone (1, 4410);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * std::sin ((float) i * 0.06f));
    return writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}
} // namespace

// Zeltran's MIDI writer and Vardex's conversion wrote through JUCE's own
// temporary files, so a user's 0600 file became 0644 and root's when root
// wrote it; the safe writer kept the mode but gave the file to root.
TEST (SafeWriters, AFileOfAnotherOwnerReplacedByEachWriterKeepsItsOwnerAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner, which this test needs; run it as root";

    qvtest::TempFolder folder;
    const Owner user { 65534, 65534, 0600 }; // nobody, nogroup

    const auto midiClip = text::parseOutsideJson (R"({"barList": [{"length": 1024}], "staffList": [{}]})").get();
    const auto stem = folder / "Stem.aiff";

    struct Case
    {
        const char* writer;
        const char* target;
        std::function<bool (const juce::File&)> replace;
    };
    const Case cases[] = {
        { "the safe writer", "score.txt", [] (const juce::File& f) { return platform::files::replaceFileAtomically (f, juce::String ("new")).ok(); } },
        { "the streamed replacement", "stream.bin", [] (const juce::File& f)
          {
              const auto replacement = platform::files::FileReplacement::open (f);
              if (! replacement)
                  return false;
              if (auto stream = replacement.get()->createStream())
                  stream->writeText ("new", false, false, nullptr);
              return replacement.get()->commit().ok();
          } },
        { "a state file", "state.xml", [] (const juce::File& f) { return text::writeValueTreeFile (f, juce::ValueTree ("STATE")); } },
        { "a kept file", "log.txt", [] (const juce::File& f) { return text::KeptFile::in (f.getParentDirectory(), f.getFileName())->replaceText ("new").ok(); } },
        { "Zeltran's MIDI writer", "clip.mid", [&] (const juce::File& f) { return zlt::writeMidiFileFromScoreData (f, midiClip).ok(); } },
        { "Vardex's audio conversion", "Stem.wav", [&] (const juce::File&)
          { return writeAiff (stem) && vd::io::convertToFileFormat (stem, "Wav", folder.get()) == vd::io::ConversionOutcome::converted; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.writer);
        const auto target = folder / c.target;
        ASSERT_TRUE (target.replaceWithText ("the user's"));
        ASSERT_EQ (::chown (target.getFullPathName().toRawUTF8(), user.uid, user.gid), 0);
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), user.mode), 0);

        ASSERT_TRUE (c.replace (target));
        EXPECT_NE (target.loadFileAsString(), "the user's");
        EXPECT_EQ (ownerOf (target), user);
    }
}

// The writers above were found by hand; this keeps a new one from writing
// past the safe writer: no product source replaces or writes a file itself.
TEST (SafeWriters, NoProductSourceWritesAFileButThroughTheSafeWriter)
{
    // The build's own steps write into the build folder, never a user's file.
    const qvtest::SourceScan ownWrites {
        { "replaceWith", "append", "copyFileTo", "Temporary", "OutputStream", "ofstream", "fopen" },
        std::regex (R"((\.|->)\s*(replaceWithData|replaceWithText|appendData|appendText|copyFileTo)\s*\(|\b(TemporaryFile|FileOutputStream|createOutputStream)\b|\bofstream\b|\bfopen\s*\()"),
        { "app/bundle/", "cmake/" },
    };
    const auto found = ownWrites.inProduct (QV_SOURCE_DIR);
    EXPECT_TRUE (found.empty()) << "write through platform::files::replaceFileAtomically (or FileReplacement for a stream),"
                                   " which keeps the owner and mode and never follows a link:\n"
                                << qvtest::joinFindings (found);

    // The scan sees each way, and a function of the kit's own of that name is none.
    for (const auto* line : { "file.replaceWithData (d, n);", "out->appendText (t);", "juce::TemporaryFile aside (target);",
                              "auto s = std::make_unique<juce::FileOutputStream> (f);", "std::ofstream out (p);", "stub.copyFileTo (launch)" })
        EXPECT_EQ (ownWrites.inSource ("engine/x/Planted.cpp", line).size(), 1u) << line;
    EXPECT_TRUE (ownWrites.inSource ("tools/x/Planted.cpp", "return cacheText::replaceWithText (file, text);").empty());
}
