/*
 * Feeds host replies, read from JSON fixtures, to the tool's `loadScore` and checks what each load
 * changes outside the decoded notes: the transport's delay, the status of registered media, and
 * the sidecar files beside the score. The fixture class points each full description at a score
 * path in a temporary folder, so the sidecar paths computed from that same path are the ones the
 * tool uses. Full and refresh loads are mixed because they treat the sidecar differently.
 */
#include "OxtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::score::io::DecodeMode;

namespace
{
/** The tool over a score saved as "Song.sib" in a temporary folder. */
class OxteraTest : public ::testing::Test
{
protected:
    juce::var description (const char* fixture)
    {
        auto reply = test::loadFixture (fixture);
        reply.getDynamicObject()->setProperty ("fileName", scoreFile.getFullPathName());
        return reply;
    }

    // Declaration order matters: the paths derive from the folder, and the tool, declared last, is
    // destroyed before the folder.
    qvtest::TempFolder folder;
    juce::File scoreFile = folder / "Song.sib";
    sidecar::SidecarPaths paths = sidecar::SidecarPaths::fromSibFile (scoreFile);
    LiveTool<Oxtera> tool;
};
} // namespace

TEST_F (OxteraTest, TheTransportFollowsOnlyWholeDescriptions)
{
    ASSERT_TRUE (tool.loadScore (description ("undo-refresh-one-staff.json"), DecodeMode::Full));
    EXPECT_EQ (tool.getTransport().getPlayLineDelayMillis(), 1000) << "NotePerformer";

    // A reply of hit points only, and one that is no object, leave it.
    ASSERT_TRUE (tool.loadScore (test::loadFixture ("hit-points-only.json"), DecodeMode::Full));
    // A non-object makes the load return false, whereas the hit-point reply above is accepted; the
    // delay stays 1000 after both.
    EXPECT_FALSE (tool.loadScore (juce::var (false), DecodeMode::Full));
    EXPECT_EQ (tool.getTransport().getPlayLineDelayMillis(), 1000);

    ASSERT_TRUE (tool.loadScore (description ("two-staves-full-score.json"), DecodeMode::Refresh));
    EXPECT_EQ (tool.getTransport().getPlayLineDelayMillis(), 0);
}

TEST_F (OxteraTest, MediaOfTheScoreMetaDataAreProbedAfterTheDecode)
{
    auto reply = description ("two-staves-full-score.json");
    // The metadata travels as JSON text inside the reply. The stored status is "Ok", so Missing
    // below can only come from a new probe.
    reply.getDynamicObject()->setProperty ("scoreMetadata", R"({"schemaVersion": 3, "keyEditor": {}, "media": [{"mi": "m1", "p": "/nowhere/a.wav", "st": "Ok"}]})");

    ASSERT_TRUE (tool.loadScore (reply, DecodeMode::Full));
    const auto item = tool.getScore().findScoreMetaData()->findMediaRegistry()->find ("m1");
    ASSERT_TRUE (item.has_value());
    EXPECT_EQ (item->getStatus(), MediaStatus::Missing) << "re-probed: the file is not there";
}

TEST_F (OxteraTest, ARefreshKeepsClipsNewerThanTheSidecar)
{
    // The first full load writes the sidecar of the score's audio tracks.
    ASSERT_TRUE (tool.loadScore (description ("two-staves-full-score.json"), DecodeMode::Full));
    ASSERT_TRUE (paths.mediaPool.existsAsFile());
    EXPECT_EQ (tool.getMediaPeakCache().getPeaksDir(), paths.peaks);

    auto audio = tool.getScore().getTrackList().getChild (0);
    Track (audio).addClip ("unsaved", 0, 256, 0, 0, 1.0f);
    // Emptied so that the last check shows the refresh itself sets the folder again.
    tool.getMediaPeakCache().setPeaksDir ({});

    ASSERT_TRUE (tool.loadScore (description ("undo-refresh-one-staff.json"), DecodeMode::Refresh));
    // ValueTree equality compares the underlying node, so this demands the same track object, not
    // an equal copy.
    EXPECT_EQ (tool.getScore().getTrackList().getChild (0), audio);
    EXPECT_EQ (audio.getNumChildren(), 1) << "the sidecar's empty track file was not read over it";
    EXPECT_EQ (tool.getMediaPeakCache().getPeaksDir(), paths.peaks);
}
