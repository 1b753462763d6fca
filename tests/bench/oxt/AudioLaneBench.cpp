// One drag step of 200 selected audio clips over four audio lanes: the
// group drag's update (ghosts moved on every lane, the clips dimmed in
// their places) and the four lanes painted with their ghosts, beside its
// floor: the same clip rectangles filled with juce::Graphics alone; a frame
// of 16 ms is the yardstick.

#include "tests/tools/oxt/AudioLaneSupport.h"
#include "tools/oxt/roll/AudioClipGroupDrag.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numLanes = 4;
constexpr int clipsPerLane = 50;

// 50 clips of 48 ticks a lane, 64 ticks apart, all playing one loud media
// item whose peaks the cache holds.
struct Lanes
{
    Lanes()
    {
        const auto id = fixture.media ("loud", 48000 * 60);
        const auto frames = static_cast<size_t> (48000 * 60 / 256);
        oxt::AudioWaveformBuffer peaks;
        std::vector<juce::int8> mins (frames), maxs (frames);
        for (size_t i = 0; i < frames; ++i)
        {
            maxs[i] = static_cast<juce::int8> (20 + (i * 7) % 100);
            mins[i] = static_cast<juce::int8> (-maxs[i]);
        }
        peaks.set (oxt::AudioWaveformBuffer::buildLevels (mins, maxs), 48000 * 60, 1, 48000.0, {});
        fixture.peaks.buffers.emplace (id, std::move (peaks));

        for (int lane = 0; lane < numLanes; ++lane)
        {
            fixture.lane (lane).setSize (1600, 80);
            for (int i = 0; i < clipsPerLane; ++i)
                fixture.track (lane).addClip (id, i * 64, 48, i * 4800, 4800, 1.0f).setSelected (true);
        }
        drag.begin (fixture.tools.selection, fixture.track (0));
    }

    oxt::test::AudioFixture fixture { numLanes };
    oxt::AudioClipGroupDrag drag { fixture.multiLane };
};

std::unique_ptr<Lanes> made;

Lanes& lanes()
{
    if (made == nullptr)
        made = std::make_unique<Lanes>();
    return *made;
}

void BM_DragStepOf200Clips (benchmark::State& state)
{
    auto& l = lanes();
    std::vector<juce::Image> images;
    for (int i = 0; i < numLanes; ++i)
        images.emplace_back (juce::Image::ARGB, 1600, 80, true);
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        l.drag.update ((step % 8) * 40, l.fixture.snap(), &l.fixture.lane (step % 2));
        for (int i = 0; i < numLanes; ++i)
        {
            juce::Graphics g (images[static_cast<size_t> (i)]);
            l.fixture.lane (i).paintEntireComponent (g, false);
        }
    }
    state.counters["clips"] = numLanes * clipsPerLane;
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_DragStepOf200Clips)->Unit (benchmark::kMillisecond);

void BM_FillSameRectanglesJuce (benchmark::State& state)
{
    auto& l = lanes();
    std::vector<juce::Image> images;
    std::vector<std::vector<juce::Rectangle<float>>> rects (numLanes);
    for (int i = 0; i < numLanes; ++i)
    {
        images.emplace_back (juce::Image::ARGB, 1600, 80, true);
        for (auto* element : l.fixture.lane (i).getObjects())
            rects[static_cast<size_t> (i)].push_back (element->viewBounds());
    }
    for (auto _ : state)
        for (int i = 0; i < numLanes; ++i)
        {
            juce::Graphics g (images[static_cast<size_t> (i)]);
            g.fillAll (juce::Colours::darkgrey);
            for (const auto& r : rects[static_cast<size_t> (i)])
            {
                g.setColour (juce::Colour (0xff336699));
                g.fillRect (r);
            }
        }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_FillSameRectanglesJuce)->Unit (benchmark::kMillisecond);

const bool floors = qvbench::floorOf ("BM_DragStepOf200Clips", "BM_FillSameRectanglesJuce");
} // namespace

int main (int argc, char** argv)
{
    // Components want a message manager, as in the kit.
    juce::MessageManager::getInstance();
    const auto result = qvbench::runWithFloors (argc, argv);
    made.reset();
    juce::MessageManager::deleteInstance();
    return result;
}
