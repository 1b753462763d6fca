/*
 * Checks how a score's tempo points turn into tempo segments and ticks, and how audio files turn
 * into registry items and clips. Small builders make scores of 1024-tick bars, lay raw tempo
 * points on them and write silent WAV files into a temporary folder. The tempo tests build maps
 * from such scores and compare the segments, then walk a number of seconds from a tick. The media
 * tests register files, change the registry or the disk, and look at what the next call makes of
 * it, so the order of their steps matters.
 */
#include "tests/support/TestSupport.h"
#include "tests/tools/oxt/TempoPoints.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/TempoMap.h"
#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace oxt;

namespace
{
// Bar ids start at 1, so bar n starts at tick (n - 1) * 1024: bar 3 is at 2048.
Score scoreOfBars (int count)
{
    Score score { juce::ValueTree (ids::SCORE) };
    for (int id = 1; id <= count; ++id)
    {
        score.getOrCreateBar (id);
        score.setBarLength (id, 1024);
    }
    return score;
}

// A tempo point at pos ticks into a bar. The shape is "J" for a jump at the point or "R" for a
// ramp that reaches bpm there. Despite its name, muted holds "P" for a point that plays and "M"
// for a muted one.
struct Point
{
    int bar, pos;
    double bpm;
    const char* shape;
    const char* muted;
};

/** Points appended in this order, bypassing the curve's sorting and merging. */
Score scoreWithTempo (juce::var startLevel, std::vector<Point> points)
{
    auto score = scoreOfBars (4);
    auto curve = score.getOrCreateTempoCurve();
    // A void start level leaves the property unset, which is a different case from a stored 0.
    if (! startLevel.isVoid())
        curve.getValueTree().setProperty (ids::startLevel, startLevel, nullptr);
    for (const auto& p : points)
        oxt::test::appendTempoNode (score, p.bar, p.pos, p.bpm, p.shape, p.muted);
    return score;
}

// Writes silence at 16 bits. It has to return void because ASSERT_NE returns from the function it
// stands in.
void writeWav (const juce::File& file, int sampleRate, int channels, int frames)
{
    juce::WavAudioFormat wav;
    // A JUCE file stream opens an existing file at its end, so old content must go first.
    file.deleteFile();
    // The writer takes over the released stream. It completes the file when it is destroyed, so
    // the WAV is ready to probe only after this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned) channels, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}
} // namespace

TEST (TempoMap, SegmentsFromTheCurve)
{
    struct Case
    {
        const char* name;
        juce::var startLevel;
        std::vector<Point> points;
        std::vector<TempoSegment> expected;
    };

    // A segment reads start tick, end tick, BPM at its start, BPM at its end. The last one has
    // equal ticks and holds its tempo from there on. In "jump then ramp" 60 BPM holds to 1024, the
    // jump sets 90, and the ramp climbs from 90 to 120 at 2048.
    const std::vector<Case> cases {
        { "no curve", {}, {}, { { 0, 0, 120, 120 } } },
        { "start level 0", 0.0, {}, { { 0, 0, 120, 120 } } },
        { "negative start level", -5.0, {}, { { 0, 0, 120, 120 } } },
        { "jump then ramp", 60.0, { { 2, 0, 90, "J", "P" }, { 3, 0, 120, "R", "P" } }, { { 0, 1024, 60, 60 }, { 1024, 2048, 90, 120 }, { 2048, 2048, 120, 120 } } },
        { "val 0 is 120", 60.0, { { 2, 0, 0, "J", "P" } }, { { 0, 1024, 60, 60 }, { 1024, 1024, 120, 120 } } },
        { "muted has no effect", 60.0, { { 1, 0, 200, "J", "M" }, { 2, 0, 200, "R", "M" } }, { { 0, 0, 60, 60 } } },
        { "point at 0 replaces the start", 100.0, { { 1, 0, 60, "J", "P" } }, { { 0, 0, 60, 60 } } },
        { "same tick: later child wins", 100.0, { { 2, 0, 70, "J", "P" }, { 2, 0, 80, "R", "P" } }, { { 0, 1024, 100, 80 }, { 1024, 1024, 80, 80 } } },
        { "unknown bar counts at 0", 100.0, { { 99, 10, 50, "J", "P" } }, { { 0, 0, 50, 50 } } },
        { "unsorted children", 100.0, { { 3, 0, 50, "J", "P" }, { 2, 0, 70, "J", "P" } }, { { 0, 1024, 100, 100 }, { 1024, 2048, 70, 70 }, { 2048, 2048, 50, 50 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TempoMap::fromScore (scoreWithTempo (c.startLevel, c.points)).getSegments(), c.expected) << c.name;
}

TEST (TempoMap, TicksAfterATime)
{
    const auto plain = TempoMap::fromScore (scoreWithTempo ({}, {}));
    const auto slowStart = TempoMap::fromScore (scoreWithTempo (120.0, { { 1, 0, 60, "J", "P" } }));
    const auto ramp = TempoMap::fromScore (scoreWithTempo (60.0, { { 2, 0, 120, "R", "P" } }));
    // A quarter is 256 ticks, so a tick lasts 60 / 256 / BPM seconds, and 60 / 256 is 0.234375.
    // Summed over 1024 ticks while the tempo climbs by 60 from 60 to 120, this gives 0.234375 *
    // 1024 / 60 * ln 2, about 2.77 seconds.
    const auto rampSeconds = 0.234375 * (1024.0 / 60.0) * std::log (2.0);

    struct Case
    {
        const char* name;
        // Held by reference, so the maps above must outlive the table.
        const TempoMap& map;
        int start;
        double seconds;
        int expected;
    };

    // At 120 BPM a second is 512 ticks, at 60 BPM 256. Zero or negative seconds and a negative
    // start give the start back unchanged.
    const std::vector<Case> cases {
        { "120 BPM", plain, 0, 1.0, 512 },
        { "from 100", plain, 100, 0.5, 356 },
        { "zero seconds", plain, 77, 0.0, 77 },
        { "negative seconds", plain, 77, -1.0, 77 },
        { "negative start", plain, -10, 1.0, -10 },
        { "point at 0, 60 BPM", slowStart, 0, 1.0, 256 },
        { "through the ramp", ramp, 0, 3.0, 1024 + (int) std::lround ((3.0 - rampSeconds) * 512) },
        { "exactly the ramp", ramp, 0, rampSeconds, 1024 },
        { "inside the ramp at its start tempo", ramp, 0, 0.01, (int) std::lround (0.01 * 256) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.map.tickAtSecondsFrom (c.start, c.seconds), c.expected) << c.name;

    // The same result as a plain number: about 0.227 seconds remain after the ramp, which is 116
    // ticks at 120 BPM.
    EXPECT_NEAR (ramp.tickAtSecondsFrom (0, 3.0), 1140, 1);

    // Halfway through the ramp's time from its middle agrees with walking
    // from its start: time is additive along the curve.
    const auto mid = ramp.tickAtSecondsFrom (0, rampSeconds / 2);
    // Half the time reaches only about tick 424, not 512, since the ramp starts slow. The middle
    // is rounded to a whole tick, hence the tolerance of 1.
    EXPECT_NEAR (ramp.tickAtSecondsFrom (mid, rampSeconds / 2), 1024, 1);
}

TEST (MediaRegistry, RegistrationProbeAndResolve)
{
    qvtest::TempFolder folder;
    const auto wav = folder / "tone.wav";
    writeWav (wav, 48000, 2, 48000);
    const auto text = folder / "notes.txt";
    text.replaceWithText ("no audio");

    MediaRegistry registry { juce::ValueTree (ids::MEDIA_REGISTRY) };
    const auto id = audio::registerFile (registry, wav);
    // A ValueTree shares its data with the registry, so edits through item reach the registry and
    // later changes there show up in item.
    auto item = registry.find (id)->getValueTree();
    EXPECT_EQ (item[ids::status].toString(), "Ok");
    EXPECT_EQ (item[ids::displayName].toString(), "tone.wav");
    EXPECT_EQ (item[ids::location].toString(), "external");
    EXPECT_EQ ((juce::int64) item[ids::lengthInSamples], 48000);
    EXPECT_EQ ((int) item[ids::numChannels], 2);
    // The length of a UUID written with dashes.
    EXPECT_EQ (id.length(), 36);

    // The same path again: the first id, no new item, no new probe.
    item.setProperty (ids::status, "Missing", nullptr);
    EXPECT_EQ (audio::registerFile (registry, wav), id);
    EXPECT_EQ (registry.getValueTree().getNumChildren(), 1);
    EXPECT_EQ (item[ids::status].toString(), "Missing");
    item.setProperty (ids::status, "Ok", nullptr);

    // A file that does not exist still gets an item and an id, but no measurements.
    const auto missing = registry.find (audio::registerFile (registry, folder / "gone.wav"))->getValueTree();
    EXPECT_EQ (missing[ids::status].toString(), "Missing");
    EXPECT_FALSE (missing.hasProperty (ids::sampleRate));
    EXPECT_FALSE (missing.hasProperty (ids::lengthInSamples));
    EXPECT_EQ (registry.getStatus (audio::registerFile (registry, text)), MediaStatus::Unsupported);

    // A local item with the same path as text is another item.
    registry.getValueTree().appendChild (juce::ValueTree (ids::MEDIA_ITEM).setProperty (ids::mediaId, "loc", nullptr).setProperty (ids::location, "local", nullptr).setProperty (ids::path, "sub/x.wav", nullptr), nullptr);
    const auto before = registry.getValueTree().getNumChildren();
    // With the same full path on both sides, only the location can tell the two items apart.
    registry.find ("loc")->getValueTree().setProperty (ids::path, (folder / "other.wav").getFullPathName(), nullptr);
    EXPECT_NE (audio::registerFile (registry, folder / "other.wav"), "loc");
    EXPECT_EQ (registry.getValueTree().getNumChildren(), before + 1);
    registry.find ("loc")->getValueTree().setProperty (ids::path, "sub/x.wav", nullptr);

    // Ids compare exactly; unknown and empty statuses read Missing.
    EXPECT_FALSE (registry.find (" " + id).has_value());
    EXPECT_FALSE (registry.find (id.toUpperCase()).has_value());
    EXPECT_EQ (registry.getStatus ("nobody"), MediaStatus::Missing);
    item.setProperty (ids::status, "ok", nullptr);
    EXPECT_EQ (registry.getStatus (id), MediaStatus::Missing);

    // Local items resolve under the handle's base folder only.
    EXPECT_EQ (registry.resolveFile ("loc"), juce::File());
    registry.setBaseFolder (folder.get());
    EXPECT_EQ (registry.resolveFile ("loc"), folder / "sub/x.wav");

    // A deleted file: Missing, old measurements kept.
    wav.deleteFile();
    audio::resolveAll (registry);
    // Compares the stored text, because getStatus already read "ok" as Missing before the file was
    // deleted.
    EXPECT_EQ (item[ids::status].toString(), "Missing");
    EXPECT_EQ ((juce::int64) item[ids::lengthInSamples], 48000);
    EXPECT_DOUBLE_EQ ((double) item[ids::sampleRate], 48000.0);
}

TEST (MediaRegistry, FullLengthClips)
{
    qvtest::TempFolder folder;
    const auto wav = folder / "one-second.wav";
    writeWav (wav, 48000, 1, 48000);

    auto score = scoreOfBars (2);
    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    auto track = score.addAudioTrack ("A");
    const auto id = audio::registerFile (registry, wav);

    const auto clip = audio::addFullLengthClip (track, registry, score, id, 0);
    ASSERT_TRUE (clip.has_value());
    const auto node = clip->getValueTree();
    // 48000 samples at 48 kHz last one second, which is 512 ticks at the default 120 BPM.
    EXPECT_EQ ((int) node[ids::lengthTicks], 512);
    EXPECT_EQ ((juce::int64) node[ids::sourceLengthSamples], 48000);
    EXPECT_EQ ((juce::int64) node[ids::sourceOffsetSamples], 0);
    EXPECT_FLOAT_EQ ((float) node[ids::gain], 1.0f);

    // An unknown id still makes a clip, with length 0, while an empty id is refused.
    const auto unknown = audio::addFullLengthClip (track, registry, score, "nobody", 256);
    ASSERT_TRUE (unknown.has_value());
    EXPECT_EQ ((int) unknown->getValueTree()[ids::lengthTicks], 0);
    EXPECT_EQ ((int) unknown->getValueTree()[ids::startTicks], 256);

    EXPECT_FALSE (audio::addFullLengthClip (track, registry, score, "", 0).has_value());

    auto notation = score.addNotationTrack (Staff (score.getOrCreateStaff (1)));
    const auto children = notation.getValueTree().getNumChildren();
    EXPECT_FALSE (audio::addFullLengthClip (notation, registry, score, id, 0).has_value());
    // The refused call must leave nothing behind in the notation track.
    EXPECT_EQ (notation.getValueTree().getNumChildren(), children);
}
