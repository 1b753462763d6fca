/*
 * Checks which sidecar files are created, kept, rewritten or deleted around a score on disk. A
 * fixture puts a score file in a temporary folder and derives the expected sidecar places from its
 * path, so each test can act through SidecarStore or SidecarMedia and then look at the folders
 * themselves. SidecarMedia's load and save also take a peak cache, which may be null and is
 * pointed at the sidecar's peaks folder. The tests plant extra files or damage existing ones
 * before a call, because what stays untouched matters as much as what is written.
 */
#include "tests/support/TestSupport.h"
#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/audio/SidecarMedia.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::audio::SidecarMedia;
using oxt::sidecar::SidecarPaths;
using oxt::sidecar::SidecarStore;

namespace
{
/** A saved score with one audio track and the sidecar's places. */
struct SidecarFiles : ::testing::Test
{
    // Declaration order matters here: scoreFile is built from folder, and paths from scoreFile.
    qvtest::TempFolder folder;
    juce::File scoreFile = folder / "Song.sib";
    SidecarPaths paths = SidecarPaths::fromSibFile (scoreFile);
    Score score { juce::ValueTree (ids::SCORE) };

    SidecarFiles() { score.setHostFileName (scoreFile.getFullPathName()); }

    // Appends straight to the registry's tree with an id and a path and no status or length, so a
    // test can register an id with spaces around it or a file that does not exist.
    void registerItem (const juce::String& id, const juce::String& path)
    {
        score.getOrCreateScoreMetaData().getOrCreateMediaRegistry().getValueTree().appendChild (
            juce::ValueTree (ids::MEDIA_ITEM).setProperty (ids::mediaId, id, nullptr).setProperty (ids::path, path, nullptr), nullptr);
    }

    // Lists the files of one folder without descending, and sorts the names so that comparisons
    // don't depend on the order the file system returns them in.
    juce::StringArray namesIn (const juce::File& dir) const
    {
        juce::StringArray names;
        for (const auto& f : dir.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (SidecarFiles, PeaksPathsStayInTheirFolder)
{
    const auto peaks = folder / "peaks";
    EXPECT_EQ (SidecarPaths::mediaPeaksIn (peaks, "abc"), peaks.getChildFile ("abc.peaks"));
    // An id that is empty, a dot name or holds either kind of slash gives the empty File, so a
    // caller has to expect a path that names nothing.
    for (const char* id : { "", "../x", "a/b", "a\\b", "..", "." })
        EXPECT_EQ (SidecarPaths::mediaPeaksIn (peaks, id), juce::File()) << id;
    EXPECT_EQ (SidecarPaths::mediaPeaksIn ({}, "abc"), juce::File());
}

TEST_F (SidecarFiles, TheFirstAudioTrackCreatesFoldersAndManifestOnly)
{
    EXPECT_FALSE (SidecarStore::ensureCreatedForFirstAudioTrack (score)) << "no audio track";
    score.addAudioTrack ("A");
    ASSERT_TRUE (SidecarStore::ensureCreatedForFirstAudioTrack (score));
    for (const auto& dir : { paths.tracks, paths.peaks, paths.audio, paths.cache })
        EXPECT_TRUE (dir.isDirectory()) << dir.getFullPathName();
    EXPECT_TRUE (paths.manifest.existsAsFile());
    EXPECT_FALSE (paths.mediaPool.exists()) << "written by the next save";

    // A second track writes nothing.
    paths.manifest.deleteFile();
    score.addAudioTrack ("B");
    EXPECT_TRUE (SidecarStore::ensureCreatedForFirstAudioTrack (score));
    EXPECT_FALSE (paths.manifest.exists());
}

TEST_F (SidecarFiles, SaveRemovesStalePeaksAndCacheFilesAndFlushesThePeaks)
{
    auto track = score.addAudioTrack ("A");
    ASSERT_TRUE (paths.ensureDirs());
    const auto source = folder / "kick.wav";
    source.replaceWithText ("some bytes");
    // The id is registered with spaces around it, yet kick.peaks and the current kick cache file
    // survive the save below: ids are trimmed before they are matched with file names.
    registerItem (" kick ", source.getFullPathName());
    // This item is registered but its source is never created. Its cache file gone-5-6.wav is
    // kept, while other-1-2.wav, which belongs to no item, is removed.
    registerItem ("gone", (folder / "gone.wav").getFullPathName());

    // Of these, old.peaks goes because no item has the id "old", and notes.txt stays because it is
    // not a peaks file.
    for (const char* name : { "kick.peaks", "old.peaks", "notes.txt" })
        paths.peaks.getChildFile (name).replaceWithText ("x");
    paths.peaks.getChildFile ("sub").createDirectory();
    paths.peaks.getChildFile ("sub/old.peaks").replaceWithText ("x");

    // The name that fits the source as it is now. kick-1-2.wav belongs to the same item but
    // differs from it, so it counts as stale, and the .part file is left alone.
    const auto current = SidecarStore::cacheFileName ("kick", source);
    for (const auto& name : { current, juce::String ("kick-1-2.wav"), juce::String ("gone-5-6.wav"), juce::String ("other-1-2.wav"), juce::String ("kick-1-2.wav.part") })
        paths.cache.getChildFile (name).replaceWithText ("x");

    MediaPeakCache cache;
    ASSERT_TRUE (SidecarMedia::save (score, &cache));
    EXPECT_EQ (namesIn (paths.peaks), juce::StringArray ({ "kick.peaks", "notes.txt" }));
    EXPECT_TRUE (paths.peaks.getChildFile ("sub/old.peaks").existsAsFile()) << "sub-folders are left alone";
    juce::StringArray expected { current, juce::String ("gone-5-6.wav"), juce::String ("kick-1-2.wav.part") };
    expected.sort (false);
    EXPECT_EQ (namesIn (paths.cache), expected);
    EXPECT_EQ (cache.getPeaksDir(), paths.peaks);
    EXPECT_TRUE (paths.trackJson (track.getId()).existsAsFile());

    // A deleted track keeps its file; none is written for it.
    score.getTrackList().removeChild (track.getValueTree(), nullptr);
    score.addAudioTrack ("B");
    ASSERT_TRUE (SidecarStore::save (score));
    EXPECT_TRUE (paths.trackJson (track.getId()).existsAsFile());
}

TEST_F (SidecarFiles, AMediaPoolThatCannotBeReadIsNotOverwritten)
{
    auto track = score.addAudioTrack ("A");
    track.addClip ("m", 0, 256, 0, 48000, 1.0f);
    ASSERT_TRUE (SidecarStore::save (score));
    const auto trackText = paths.trackJson (track.getId()).loadFileAsString();

    // Text cut off in the middle of a value, so it does not parse as JSON.
    ASSERT_TRUE (paths.mediaPool.replaceWithText ("{\"schemaVersion\": 1, \"sources\": [tru"));
    Score reopened { juce::ValueTree (ids::SCORE) };
    reopened.setHostFileName (scoreFile.getFullPathName());
    auto again = reopened.addAudioTrack ("A");
    // The same id leads to the same track file. This track has no clips, so a save that went ahead
    // would replace the stored clip with an empty list.
    again.getValueTree().setProperty (ids::id, track.getId(), nullptr);
    EXPECT_FALSE (SidecarMedia::load (reopened, nullptr));

    EXPECT_FALSE (SidecarMedia::save (reopened, nullptr));
    EXPECT_EQ (paths.mediaPool.loadFileAsString(), "{\"schemaVersion\": 1, \"sources\": [tru");
    EXPECT_EQ (paths.trackJson (track.getId()).loadFileAsString(), trackText) << "the clips stay on disk";
}

TEST_F (SidecarFiles, ALoadWithoutAMediaPoolWritesTheWholeSidecar)
{
    auto track = score.addAudioTrack ("A");
    registerItem ("m", "/nowhere.wav");
    // Only the bare root folder exists. The load takes the absent media pool as a sidecar still to
    // be written and succeeds, although the registered source does not exist either.
    ASSERT_TRUE (paths.root.createDirectory());
    MediaPeakCache cache;
    ASSERT_TRUE (SidecarMedia::load (score, &cache));
    EXPECT_TRUE (paths.manifest.existsAsFile());
    EXPECT_TRUE (paths.mediaPool.existsAsFile());
    EXPECT_TRUE (paths.trackJson (track.getId()).existsAsFile());
    EXPECT_EQ (cache.getPeaksDir(), paths.peaks);
}
