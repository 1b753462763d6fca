/*
 * Covers the sidecar's path rules and the round trip of clips, track settings and media items
 * through its JSON files. Most tests save or load a small score in a temporary folder, some after
 * replacing a file by hand, and then compare the score's tree with what the disk should have given
 * it. A load does one of three things: it refuses, it writes the sidecar from the score when there
 * is none yet, or it reads the media pool and then the track files. The last test takes the same
 * way through the whole tool, starting from a host reply.
 */
#include "OxtTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/audio/SidecarMedia.h"
#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/io/TrackIo.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace oxt;
using oxt::audio::SidecarMedia;
using oxt::sidecar::SidecarPaths;
using oxt::sidecar::SidecarStore;

namespace
{
// The score file has two dots in its name, so the path tests can tell dropping the last extension
// from cutting at the first dot. The peak cache is shared by all loads within a test, which lets a
// test see its folder change.
class SidecarStoreTest : public ::testing::Test
{
protected:
    SidecarStoreTest()
    {
        score.setHostFileName (scoreFile.getFullPathName());
    }

    qvtest::TempFolder folder;
    juce::File scoreFile = folder / "My.Song.sib";
    SidecarPaths paths = SidecarPaths::fromSibFile (scoreFile);
    Score score { juce::ValueTree (ids::SCORE) };
    MediaPeakCache peakCache;
};
} // namespace

TEST_F (SidecarStoreTest, PathsDropOnlyTheLastExtension)
{
    EXPECT_EQ (paths.root, folder / "My.Song.qvan");
    EXPECT_EQ (paths.mediaPool, paths.root.getChildFile ("media-pool.json"));
    EXPECT_EQ (paths.trackJson ("T"), paths.root.getChildFile ("tracks/T.json"));
    // An empty id still gives a path inside the tracks folder, unlike the ids with separators,
    // which give no path at all.
    EXPECT_EQ (paths.trackJson (""), paths.root.getChildFile ("tracks/.json"));
    EXPECT_EQ (SidecarPaths::fromSibFile ({}).root, juce::File());
}

TEST_F (SidecarStoreTest, TrackIdsNeverReachOutsideTheTracksFolder)
{
    // The backslash is refused on every platform, also where it is an ordinary character in a file
    // name.
    for (const char* id : { "../../escape", "a/b", "..\\x" })
        EXPECT_EQ (paths.trackJson (id), juce::File()) << id;

    auto track = score.addAudioTrack ("Evil");
    track.getValueTree().setProperty (ids::id, "../../escape", nullptr);
    // The save succeeds although this track has no usable path: the track is skipped and the rest
    // is written.
    EXPECT_TRUE (SidecarStore::save (score));
    EXPECT_FALSE ((folder / "escape.json").exists());
    EXPECT_EQ (paths.tracks.getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (SidecarStoreTest, NothingWithoutAFilePathOrAudioTracks)
{
    // Without audio tracks the load returns false and creates nothing, but the peak cache already
    // gets its folder, as that depends on the score's path alone.
    EXPECT_FALSE (SidecarMedia::load (score, &peakCache));
    EXPECT_EQ (peakCache.getPeaksDir(), paths.peaks);
    EXPECT_FALSE (paths.root.exists());

    score.addAudioTrack ("A");
    // Neither an empty nor a relative path gives a sidecar place. The cache still holds the folder
    // set above, so the empty File expected below shows that a refused load clears it rather than
    // leaving the old one.
    for (const char* path : { "", "relative/Song.sib" })
    {
        score.setHostFileName (path);
        EXPECT_FALSE (SidecarMedia::load (score, &peakCache)) << path;
        EXPECT_EQ (peakCache.getPeaksDir(), juce::File()) << path;
    }
}

TEST_F (SidecarStoreTest, LoadWithoutAFolderSavesAndALaterLoadReadsTheClips)
{
    auto track = score.addAudioTrack ("Drums");
    track.addClip ("media-1", 256, 512, 10, 48000, 0.5f);
    track.getValueTree().setProperty (ids::mute, true, nullptr);
    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry().getValueTree();
    registry.appendChild (juce::ValueTree (ids::MEDIA_ITEM).setProperty (ids::mediaId, "media-1", nullptr).setProperty (ids::path, "/nowhere.wav", nullptr), nullptr);

    ASSERT_TRUE (SidecarMedia::load (score, &peakCache));
    EXPECT_TRUE (paths.manifest.existsAsFile());
    EXPECT_TRUE (paths.cache.isDirectory());
    const auto trackFile = paths.trackJson (track.getId());
    ASSERT_TRUE (trackFile.existsAsFile());
    // The track file is written with CRLF line ends.
    EXPECT_TRUE (trackFile.loadFileAsString().contains ("\r\n"));

    // A fresh load of the same score (tracks from its metadata, no clips).
    Score reloaded { juce::ValueTree (ids::SCORE) };
    reloaded.setHostFileName (scoreFile.getFullPathName());
    auto emptyTrack = reloaded.addAudioTrack ("Drums");
    // Track files are found by track id. Without the same id the load would look for another file,
    // and the clip would not come back.
    emptyTrack.getValueTree().setProperty (ids::id, track.getId(), nullptr);

    ASSERT_TRUE (SidecarMedia::load (reloaded, &peakCache));
    ASSERT_EQ (emptyTrack.getValueTree().getNumChildren(), 1);
    // Compares type, properties and children, so each value of the clip has to survive the way
    // through JSON.
    EXPECT_TRUE (emptyTrack.getValueTree().getChild (0).isEquivalentTo (track.getValueTree().getChild (0)));
    EXPECT_TRUE (static_cast<bool> (emptyTrack.getValueTree()[ids::mute]));
    const auto item = reloaded.findScoreMetaData()->findMediaRegistry()->find ("media-1");
    ASSERT_TRUE (item.has_value());
    // The item came back from the media pool, as this score never registered it. Its status is
    // worked out from the disk, where /nowhere.wav does not exist.
    EXPECT_EQ (item->getStatus(), MediaStatus::Missing);
}

TEST_F (SidecarStoreTest, BrokenMediaPoolReadsNothingElse)
{
    auto track = score.addAudioTrack ("A");
    ASSERT_TRUE (SidecarStore::save (score));
    // Added after the save, so the track file does not have it. Reading that file would empty the
    // track, and the count of 1 below shows it was not read.
    track.addClip ("kept", 0, 1, 0, 0, 1.0f);
    // Valid JSON, but without the "sources" list, which is enough for the pool to count as broken.
    ASSERT_TRUE (paths.mediaPool.replaceWithText ("{\"schemaVersion\": 1}"));

    EXPECT_FALSE (SidecarMedia::load (score, &peakCache));
    EXPECT_EQ (track.getValueTree().getNumChildren(), 1);
}

TEST_F (SidecarStoreTest, MediaPoolAndTrackFileReadingRules)
{
    const auto pool = folder / "pool.json";
    // The bare 7 is skipped without failing the load. The empty location becomes "external", the
    // length 1.9e6 is stored as the whole number 1900000, and the status "ok" does not make the
    // item Ok.
    ASSERT_TRUE (pool.replaceWithText (R"({"sources": [7, {"id": "m", "location": "", "sampleRate": 44100, "lengthInSamples": 1.9e6, "status": "ok"}]})"));
    MediaRegistry registry { juce::ValueTree (ids::MEDIA_REGISTRY) };
    ASSERT_TRUE (sidecar::MediaPoolIo::load (pool, registry));
    const auto item = registry.getValueTree().getChild (0);
    EXPECT_EQ (registry.getValueTree().getNumChildren(), 1);
    EXPECT_EQ (item[ids::location].toString(), "external");
    EXPECT_DOUBLE_EQ (static_cast<double> (item[ids::sampleRate]), 44100.0);
    EXPECT_EQ (static_cast<juce::int64> (item[ids::lengthInSamples]), 1900000);
    EXPECT_EQ (item[ids::status].toString(), "Missing");

    auto track = score.addAudioTrack ("A");
    track.addClip ("x", 0, 1, 0, 0, 1.0f);
    track.getValueTree().setProperty (ids::mute, true, nullptr);
    const auto file = folder / "track.json";
    // No clips and no mute in the file. The clips are replaced by what the file lists, here
    // nothing, while a setting it does not mention keeps its value.
    ASSERT_TRUE (file.replaceWithText (R"({"schemaVersion": 1})"));
    ASSERT_TRUE (sidecar::TrackIo::load (file, track));
    EXPECT_EQ (track.getValueTree().getNumChildren(), 0);
    EXPECT_TRUE (static_cast<bool> (track.getValueTree()[ids::mute]));
}

TEST_F (SidecarStoreTest, LocalMediaResolveUnderTheSidecar)
{
    score.addAudioTrack ("A");
    ASSERT_TRUE (SidecarStore::save (score));

    juce::WavAudioFormat wav;
    const auto audioFile = paths.root.getChildFile ("audio/tone.wav");
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (audioFile.createOutputStream().release(), 8000, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> buffer (1, 800);
        buffer.clear();
        writer->writeFromAudioSampleBuffer (buffer, 0, 800);
    }
    // Replaces the pool the save wrote. It has no length, rate or channel count, so the 800
    // samples and one channel checked below have to come from the audio file itself.
    ASSERT_TRUE (paths.mediaPool.replaceWithText (R"({"schemaVersion": 1, "sources": [{"id": "tone", "location": "local", "path": "audio/tone.wav"}]})"));

    ASSERT_TRUE (SidecarMedia::load (score, &peakCache));
    const auto item = score.findScoreMetaData()->findMediaRegistry()->find ("tone")->getValueTree();
    EXPECT_EQ (item[ids::status].toString(), "Ok");
    EXPECT_EQ (static_cast<juce::int64> (item[ids::lengthInSamples]), 800);
    EXPECT_EQ (static_cast<int> (item[ids::numChannels]), 1);
}

TEST_F (SidecarStoreTest, FullLoadReadsAudioClipsOfTheTracksItsMetadataLists)
{
    // The host's score description of a saved score with one audio track.
    auto reply = test::loadFixture ("two-staves-full-score.json");
    reply.getDynamicObject()->setProperty ("fileName", scoreFile.getFullPathName());

    LiveTool<Oxtera> tool;
    ASSERT_TRUE (tool.loadScore (reply, score::io::DecodeMode::Full));
    EXPECT_EQ (tool.getMediaPeakCache().getPeaksDir(), paths.peaks);
    EXPECT_TRUE (paths.mediaPool.existsAsFile()) << "the first load wrote the sidecar";

    Track (tool.getScore().getTrackList().getChild (0)).addClip ("m", 0, 256, 0, 0, 1.0f);
    ASSERT_TRUE (SidecarStore::save (tool.getScore()));

    LiveTool<Oxtera> again;
    // The reply is the same as for the first tool and knows nothing of the clip, so the one child
    // found can only have come from the sidecar.
    ASSERT_TRUE (again.loadScore (reply, score::io::DecodeMode::Full));
    EXPECT_EQ (again.getScore().getTrackList().getChild (0).getNumChildren(), 1);
}
