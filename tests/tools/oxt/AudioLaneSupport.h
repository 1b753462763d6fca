#pragma once

#include "tests/support/TestSupport.h"
#include "tests/tools/oxt/RollTestSupport.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/model/QuantizeValue.h"
#include "tools/oxt/roll/RollGridTool.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace oxt::test
{
/** A peak cache that records what the lanes ask of it and answers with
    the peaks and pending ids a test gives it; it never builds. */
struct RecordingPeakCache : public MediaPeakCache
{
    void acquire (const juce::String& id, const juce::File&) override { acquired.push_back (id); }
    void release (const juce::String& id) override { released.push_back (id); }
    void ensureLoaded (const juce::String& id, const juce::File&) override { ensured.push_back (id); }
    void invalidate (const juce::String& id) override { invalidated.push_back (id); }
    const AudioWaveformBuffer* find (juce::StringRef id) const override
    {
        const auto it = buffers.find (juce::String (id));
        return it == buffers.end() ? nullptr : &it->second;
    }
    bool isPending (juce::StringRef id) const override { return pending.count (juce::String (id)) > 0; }

    std::vector<juce::String> acquired, released, ensured, invalidated;
    std::map<juce::String, AudioWaveformBuffer> buffers;
    std::set<juce::String> pending;
};

/** The peaks of a drum loop at 48 kHz, one level per 256 samples: a
    decaying hit every 94 levels, for the showcases' waveforms. */
inline AudioWaveformBuffer drumPeaks (juce::int64 samples)
{
    const auto count = static_cast<size_t> ((samples + 255) / 256);
    std::vector<juce::int8> mins (count), maxs (count);
    for (size_t i = 0; i < count; ++i)
    {
        const auto beat = static_cast<double> (i % 94) / 94.0;
        maxs[i] = static_cast<juce::int8> (8 + 110.0 * std::exp (-6.0 * beat) * (0.7 + 0.3 * std::sin (static_cast<double> (i) * 0.7)));
        mins[i] = static_cast<juce::int8> (-maxs[i]);
    }
    AudioWaveformBuffer buffer;
    buffer.set (AudioWaveformBuffer::buildLevels (mins, maxs), samples, 1, 48000.0, {});
    return buffer;
}

/** A silent 16-bit WAV of the given frames at 48 kHz. */
inline void writeSilentWav (const juce::File& file, int frames, int channels = 1, int sampleRate = 48000)
{
    juce::WavAudioFormat wav;
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned) channels, 16, {}, 0));
    if (writer == nullptr)
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
    juce::AudioBuffer<float> buffer (channels, frames);
    buffer.clear();
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

/** A score of four 1024-tick bars with `laneCount` audio tracks, each shown
    by an 800 x 60 audio lane at 4 ticks a pixel, snapping off, in a
    track-lanes area of 60-pixel rows; with `withTool` the lanes forward
    their mouse to a roll grid tool. Files go to a fresh folder. */
struct AudioFixture
{
    explicit AudioFixture (int laneCount = 2, bool withTool = false)
    {
        tools.addBarsAndStaff (4);
        for (int i = 0; i < laneCount; ++i)
            tools.score.addAudioTrack ("Audio " + juce::String (laneCount - i));
        for (const auto& node : tools.score.getTrackList())
            if (Track (node).isAudio())
                tracks.emplace_back (node);

        editorState = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        editorState.getOrCreateCameraState().setZoomX (0.25f);
        snap().setEnabled (false);
        referenceLane = std::make_unique<Lane> (context());
        multiLane.rowHeight = 60.0f;
        if (withTool)
            tool = std::make_unique<roll::RollGridTool> (multiLane, *referenceLane, editorState, tools);

        for (auto& track : tracks)
        {
            lanes.push_back (std::make_unique<AudioLane> (track, context(), peaks, tool.get()));
            lanes.back()->setSize (800, 60);
            multiLane.audioLanes.push_back (lanes.back().get());
        }
    }

    ~AudioFixture()
    {
        dropLanes();
        tool.reset();
    }

    LaneContext context()
    {
        return { tools.score, editorState.getOrCreateCameraState(), snap() };
    }
    SnapSettings snap() { return SnapSettings (editorState.getOrCreateSnapSettings()); }
    void snapToQuarters()
    {
        snap().setEnabled (true);
        snap().setQuantizeValue (QuantizeValue (QuantizeValue::Resolution::Quarter));
    }

    Track track (int i) { return tracks[static_cast<size_t> (i)]; }
    AudioLane& lane (int i) { return *lanes[static_cast<size_t> (i)]; }
    MediaRegistry registry() { return tools.score.getOrCreateScoreMetaData().getOrCreateMediaRegistry(); }

    void dropLanes()
    {
        multiLane.audioLanes.clear();
        lanes.clear();
    }

    juce::File wav (const juce::String& name, int frames)
    {
        const auto file = folder.getChildFile (name);
        writeSilentWav (file, frames);
        return file;
    }

    /** Registers a new WAV; answers its media id. */
    juce::String registerWav (const juce::String& name, int frames)
    {
        return audio::registerFile (registry(), wav (name, frames));
    }

    /** A media item of that length that plays no file; answers its id. */
    juce::String media (const juce::String& id, juce::int64 lengthInSamples)
    {
        juce::ValueTree item (ids::MEDIA_ITEM);
        item.setProperty (ids::mediaId, id, nullptr)
            .setProperty (ids::lengthInSamples, lengthInSamples, nullptr)
            .setProperty (ids::status, "Ok", nullptr);
        registry().getValueTree().appendChild (item, nullptr);
        return id;
    }

    FakeOxtera tools;
    RecordingPeakCache peaks;
    KeyEditorState editorState { juce::ValueTree (ids::KEY_EDITOR_STATE) };
    FakeMultiLane multiLane;
    std::unique_ptr<Lane> referenceLane;
    std::unique_ptr<roll::RollGridTool> tool;
    std::vector<Track> tracks;
    std::vector<std::unique_ptr<AudioLane>> lanes;
    qvtest::TempFolder scratch; // a name of its own: test programs run side by side
    juce::File folder = scratch.get();
};

/** The whole lane painted on a clear picture of its size. */
inline juce::Image paintLane (juce::Component& lane)
{
    juce::Image image (juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
    juce::Graphics g (image);
    lane.paintEntireComponent (g, false);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace oxt::test
