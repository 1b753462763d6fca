// Oxtera's waveform peaks of a one-hour 48 kHz stereo WAV: the peaks build
// beside reading the same file with JUCE's reader (the build should cost
// little more than the read), the read of its peaks file beside loading its
// bytes, and drawing the whole waveform 1,600 pixels wide (well under a 16 ms
// frame) beside filling as many columns.

#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr int seconds = 60 * 60;

/** The hour of audio and its peaks file, made once in the temporary folder. */
struct Files
{
    juce::TemporaryFile wav { ".wav" };
    juce::TemporaryFile peaks { ".peaks" };

    Files()
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (wav.getFile().createOutputStream().release(), sampleRate, channels, 16, {}, 0));
        juce::AudioBuffer<float> block (channels, sampleRate);
        for (int second = 0; second < seconds; ++second)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < sampleRate; ++i)
                    block.setSample (ch, i, 0.8f * std::sin ((float) (i * (ch + 1)) * 0.01f) * (float) ((second % 10) + 1) / 10.0f);
            writer->writeFromAudioSampleBuffer (block, 0, sampleRate);
        }
        writer.reset();
        oxt::sidecar::PeaksIo::write (peaks.getFile(), *oxt::PeakBuilder::build (wav.getFile(), {}));
    }
};

Files& files()
{
    static Files made;
    return made;
}

void BM_JuceReadOfTheWav (benchmark::State& state)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioBuffer<float> block (channels, oxt::PeakBuilder::blockFrames);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (files().wav.getFile()));
        for (juce::int64 at = 0; at < reader->lengthInSamples; at += oxt::PeakBuilder::blockFrames)
            reader->read (block.getArrayOfWritePointers(), channels, at, (int) juce::jmin<juce::int64> (oxt::PeakBuilder::blockFrames, reader->lengthInSamples - at));
        benchmark::DoNotOptimize (block.getSample (0, 0));
    }
}
BENCHMARK (BM_JuceReadOfTheWav)->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_PeakBuild (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (oxt::PeakBuilder::build (files().wav.getFile(), {}));
}
BENCHMARK (BM_PeakBuild)->Unit (benchmark::kMillisecond)->Iterations (1);

void BM_PeaksFileRead (benchmark::State& state)
{
    for (auto _ : state)
    {
        oxt::AudioWaveformBuffer buffer;
        benchmark::DoNotOptimize (oxt::sidecar::PeaksIo::read (files().peaks.getFile(), buffer));
    }
}
BENCHMARK (BM_PeaksFileRead)->Unit (benchmark::kMillisecond);

// The floor of the peaks file's read: its bytes loaded into memory.
void BM_PeaksFileBytes (benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::MemoryBlock bytes;
        benchmark::DoNotOptimize (files().peaks.getFile().loadFileAsData (bytes));
    }
}
BENCHMARK (BM_PeaksFileBytes)->Unit (benchmark::kMillisecond);

void BM_DrawWaveform1600px (benchmark::State& state)
{
    oxt::AudioWaveformBuffer buffer;
    oxt::sidecar::PeaksIo::read (files().peaks.getFile(), buffer);
    juce::Image image (juce::Image::ARGB, 1600, 120, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        buffer.drawWaveform (g, image.getBounds(), juce::Colours::white, 0, 0);
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_DrawWaveform1600px)->Unit (benchmark::kMillisecond);

// The floor of the drawing: one vertical bar per pixel column, each of the
// waveform's height, filled with juce::Graphics alone.
void BM_FillColumnsJuce (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1600, 120, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        for (int x = 0; x < 1600; ++x)
            g.fillRect (juce::Rectangle<float> (static_cast<float> (x), 60.0f - static_cast<float> (x % 50), 1.0f, 2.0f * static_cast<float> (x % 50)));
    }
}
BENCHMARK (BM_FillColumnsJuce)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
const bool floors = qvbench::floorOf ("BM_PeakBuild", "BM_JuceReadOfTheWav")
                    && qvbench::floorOf ("BM_PeaksFileRead", "BM_PeaksFileBytes")
                    && qvbench::floorOf ("BM_DrawWaveform1600px", "BM_FillColumnsJuce");
} // namespace

int main (int argc, char** argv)
{
    return qvbench::runWithFloors (argc, argv);
}
