// Painting a 1,600 x 206 automation lane whose curve holds 20,000 nodes, and
// one drawing step on it, each beside stroking the same polyline as one
// juce::Path; a frame of 16 ms is the yardstick for both.

#include "tests/tools/oxt/AutomationLaneSupport.h"

#include "BenchMain.h"

#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numNodes = 20000;
constexpr int nodesPerBar = 16;

// Ramps and jumps up and down the expression scale, sixteen to a bar of 1024
// ticks, the view on bars 100 to 110.
struct Bench
{
    Bench()
    {
        f.staff = f.tools.addBarsAndStaff (numNodes / nodesPerBar);
        auto curve = f.staff.getOrCreateCurve (11);
        for (int i = 0; i < numNodes; ++i)
            curve.addNode (1 + i / nodesPerBar, (i % nodesPerBar) * 64, (i * 7) % 128, i % 5 == 0 ? oxt::Node::Jump : oxt::Node::Ramp);

        auto state = f.tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = state.getOrCreateCameraState();
        camera.setScrollX (99.0f * 1024.0f);
        f.con->setSize (1600, 206);
        f.con->setActiveLane (2);

        for (int i = 0; i < numNodes; ++i)
        {
            const juce::Point<float> p (lane().poserToViewX (1 + i / nodesPerBar, (i % nodesPerBar) * 64), lane().valToViewY ((i * 7) % 128));
            if (i == 0)
                polyline.startNewSubPath (p);
            else
                polyline.lineTo (p);
        }
    }

    oxt::au::AuLane& lane() { return f.lane (2); }

    oxt::test::AuFixture f;
    juce::Path polyline;
};

// Built once and kept to the end of the program, past the message manager.
Bench& bench()
{
    static auto* b = new Bench();
    return *b;
}

void BM_PaintAutomationLane (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1600, 206, true);
    auto& lane = bench().lane();
    for (auto _ : state)
    {
        juce::Graphics g (image);
        lane.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_PaintAutomationLane)->Unit (benchmark::kMillisecond);

void BM_StrokeSamePolylineJuce (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1600, 206, true);
    const auto& path = bench().polyline;
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::orange);
        g.strokePath (path, juce::PathStrokeType (2.0f));
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_StrokeSamePolylineJuce)->Unit (benchmark::kMillisecond);

// One drag step of a drawing gesture in the middle of the view, back and
// forth over three grid steps: the node of the step is set, the nodes passed
// over removed and the tag moved.
void BM_DrawingStep (benchmark::State& state)
{
    auto& b = bench();
    auto& lane = b.lane();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    lane.mouseDown (b.f.event (lane, 800.0f, 100.0f, left));
    float y = 20.0f;
    float x = 800.0f;
    for (auto _ : state)
    {
        y = y > 180.0f ? 20.0f : y + 7.0f;
        x = x > 800.0f ? 790.0f : 810.0f;
        lane.mouseDrag (b.f.event (lane, x, y, left));
    }
    lane.mouseUp (b.f.event (lane, x, y, left));
    b.f.tools.sender.sent.clear();
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_DrawingStep)->Unit (benchmark::kMillisecond);
} // namespace

namespace
{
const bool floors = qvbench::floorOf ("BM_PaintAutomationLane", "BM_StrokeSamePolylineJuce")
                    && qvbench::floorOf ("BM_DrawingStep", "BM_StrokeSamePolylineJuce");
} // namespace

int main (int argc, char** argv)
{
    return oxt::bench::runWithMessageManager (argc, argv);
}
