// Painting a 1,600 x 600 piano roll of a staff of 10,000 and of 100,000
// notes, and one lasso step over it, each beside its floor: filling the same
// rectangles with juce::Graphics alone, and testing the same rectangles
// against the lasso. The roll visits only the notes in view, so both sizes
// should take the same time; a frame of 16 ms is the yardstick.

#include "tests/tools/oxt/RollTestSupport.h"
#include "tools/oxt/track/TrackStyleSvc.h"

#include "BenchMain.h"
#include "tests/bench/BenchFloors.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
// Sixteenth notes in runs up and down two octaves from C3, every third note
// a phantom one, the view on bars 100 to 110 around middle C.
struct Roll
{
    explicit Roll (int numNotes)
    {
        const auto numBars = numNotes / 16;
        auto staff = tools.addBarsAndStaff (numBars);
        for (int i = 0; i < numNotes; ++i)
            staff.addNote (1 + i / 16, (i % 16) * 64, 48 + (i * 5) % 24, 64, i % 3 == 0 ? oxt::Note::Phantom : oxt::Note::Written);

        auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = state.getOrCreateCameraState();
        camera.setScrollX (99.0f * 1024.0f);
        port = std::make_unique<oxt::roll::RollPort> (staff, tools, oxt::LaneContext (tools.score, camera, oxt::SnapSettings (state.getOrCreateSnapSettings())), nullptr, styles);
        port->setSize (1620, 600);
        port->setScrollDocY (67.0f * 18.0f - 300.0f);
    }

    oxt::roll::RollGrid& grid() { return port->getGrid(); }

    // What the roll fills: the rows, then each note meeting the view.
    std::vector<juce::Rectangle<float>> rectangles()
    {
        std::vector<juce::Rectangle<float>> rects;
        for (int row = 0; row < 128; ++row)
            rects.emplace_back (0.0f, grid().docToViewY (row * 18.0f), 1600.0f, 18.0f);
        const auto view = grid().getLocalBounds().toFloat();
        for (const auto& note : grid().getRollNotes())
            if (const auto b = note->viewBounds(); b.intersects (view))
                rects.push_back (b);
        return rects;
    }

    oxt::test::FakeOxtera tools;
    oxt::TrackStyleSvc styles;
    std::unique_ptr<oxt::roll::RollPort> port;
};

// Built once for each size and kept to the end of the program, past the
// message manager.
Roll& roll (const benchmark::State& state)
{
    static std::map<int, Roll*> rolls;
    const auto numNotes = static_cast<int> (state.range (0));
    auto& r = rolls[numNotes];
    if (r == nullptr)
        r = new Roll (numNotes);
    return *r;
}

void BM_PaintRoll (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1600, 600, true);
    auto& grid = roll (state).grid();
    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_PaintRoll)->Unit (benchmark::kMillisecond)->Arg (10000)->Arg (100000);

void BM_FillSameRectanglesJuce (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 1600, 600, true);
    const auto rects = roll (state).rectangles();
    for (auto _ : state)
    {
        juce::Graphics g (image);
        for (const auto& r : rects)
        {
            g.setColour (juce::Colour (0xff336699));
            g.fillRect (r);
        }
    }
    state.counters["rectangles"] = static_cast<double> (rects.size());
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_FillSameRectanglesJuce)->Unit (benchmark::kMillisecond)->Arg (10000)->Arg (100000);

void BM_LassoStep (benchmark::State& state)
{
    auto& grid = roll (state).grid();
    for (auto _ : state)
        grid.selectNotesWithinRect ({ 200.0f, 100.0f, 900.0f, 300.0f }, false);
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_LassoStep)->Unit (benchmark::kMillisecond)->Arg (10000)->Arg (100000);

void BM_LassoRectanglesJuce (benchmark::State& state)
{
    const juce::Rectangle<float> lasso (200.0f, 100.0f, 900.0f, 300.0f);
    const auto rects = roll (state).rectangles();
    for (auto _ : state)
    {
        int met = 0;
        for (const auto& r : rects)
            met += r.intersects (lasso) ? 1 : 0;
        benchmark::DoNotOptimize (met);
    }
    state.counters["frame_ms"] = 16;
}
BENCHMARK (BM_LassoRectanglesJuce)->Unit (benchmark::kMillisecond)->Arg (10000)->Arg (100000);

const bool floors = qvbench::floorOf ("BM_PaintRoll/10000", "BM_FillSameRectanglesJuce/10000")
                    && qvbench::floorOf ("BM_PaintRoll/100000", "BM_FillSameRectanglesJuce/100000")
                    && qvbench::floorOf ("BM_LassoStep/10000", "BM_LassoRectanglesJuce/10000")
                    && qvbench::floorOf ("BM_LassoStep/100000", "BM_LassoRectanglesJuce/100000");
} // namespace

int main (int argc, char** argv)
{
    return oxt::bench::runWithMessageManager (argc, argv);
}
