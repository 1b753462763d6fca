// Vardex's conversion of a stem as the host reply may name it: a FIFO, a
// header that claims more than the file, and the conversion kept off the
// message thread.

#include "tests/engine/product/TestServices.h"
#include "tests/support/AudioFixtures.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/vd/RecordingRunner.h"
#include "tools/vd/Vardex.h"
#include "tools/vd/io/AudioConversion.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using vd::io::ConversionOutcome;

// A FIFO named like a stem never let the conversion return, on the message
// thread.
TEST (VdStemFiles, AFifoNamedLikeAStemIsRefusedAtOnce)
{
    qvtest::TempFolder folder;
    for (const auto& [name, format] : { std::pair ("x.aiff", "Wav"), std::pair ("x.wav", "Aiff") })
    {
        SCOPED_TRACE (name);
        const auto fifo = folder / name;
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        EXPECT_EQ (vd::io::convertToFileFormat (fifo, format, folder.get()), ConversionOutcome::unreadable);
        EXPECT_TRUE (fifo.exists());
    }

    // A link to /dev/zero: never followed where the host writes stems.
    const auto zero = folder / "zero.aiff";
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    EXPECT_EQ (vd::io::convertToFileFormat (zero, "Wav", folder.get()), ConversionOutcome::refused);
}

// A 1 KB WAV whose header claimed 4 GB made some 4 GB of temporary files.
TEST (VdStemFiles, AHeaderThatClaimsMoreThanTheFileMakesNoLargerFile)
{
    qvtest::TempFolder folder;
    const auto lying = folder / "Stem.wav";
    qvtest::writeWav16 (lying, 256, 0xfffffff0u);
    const auto size = lying.getSize();

    EXPECT_EQ (vd::io::convertToFileFormat (lying, "Aiff", folder.get()), ConversionOutcome::converted);
    const auto aiff = folder / "Stem.aiff";
    EXPECT_LT (aiff.getSize(), 2 * size);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 1);
}

namespace
{
struct VardexConversion : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    juce::File folder = home.getHome().getChildFile ("stems");
};
} // namespace

// The conversion reads and writes a whole stem; it ran on the message thread.
TEST_F (VardexConversion, RunsOffTheMessageThreadAndTheExportGoesOnAfterIt)
{
    services.processes = std::make_shared<qvtest::RecordingRunner>();
    LiveTool<vd::Vardex> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });
    ASSERT_TRUE (folder.createDirectory());
    tool.processInitialPayload (folder.getFullPathName() + "|");
    for (int id : { 1, 2 })
    {
        vd::VdScoreState::Stem stem;
        stem.setId (id);
        stem.setName ("Stem" + juce::String (id));
        tool.getScoreState().getOrCreateStemList().appendStem (stem);
    }
    tool.getState().getTree().setProperty ("audioFormat", "Aiff", nullptr);

    const auto wav = folder.getChildFile ("Stem1.wav");
    qvtest::writeWav16 (wav, 48000);
    tool.exportStems();
    ASSERT_EQ (sender.getSent().size(), 1u);
    auto reply = juce::JSON::parse (R"({"stemId": 1, "status": "Exported"})");
    reply.getDynamicObject()->setProperty ("file", wav.getFullPathName());
    sender.replyToLast (reply);

    // The reply's handler has returned; the stem is done, and the next one
    // asked for, only once the conversion has handed back.
    const auto first = tool.getScoreState().findStemById (1);
    EXPECT_EQ (first.getExportStatus(), vd::VdStemExportStatus::Processing);
    EXPECT_EQ (sender.getSent().size(), 1u);
    ASSERT_TRUE (qvtest::runUntil ([&] { return first.getExportStatus() == vd::VdStemExportStatus::Exported; }, 20000));
    EXPECT_EQ (sender.getSent().size(), 2u);
    EXPECT_TRUE (folder.getChildFile ("Stem1.aiff").existsAsFile());
    EXPECT_FALSE (wav.exists());
}
