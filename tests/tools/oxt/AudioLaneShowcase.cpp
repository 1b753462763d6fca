// Paints an Oxtera audio track's row in the kit's look and writes it as a
// PNG into the folder given: the selected track's header, and its lane with
// clips and their waveforms, a selected one, one hovered with its trim
// handles, one being dragged (dimmed, its ghost further on), the scissors
// line and the area past the end of the score.

#include "tests/tools/oxt/AudioLaneSupport.h"
#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"
#include "tools/oxt/lanes/AudioLaneHeader.h"

#include <iostream>

namespace
{
using oxt::test::drumPeaks;

bool writeAudioLane (const juce::File& file)
{
    oxt::test::AudioFixture f (1);
    auto& lane = f.lane (0);
    const auto drums = f.media ("drums", 48000 * 8);
    f.registry().find (drums)->getValueTree().setProperty (oxt::ids::displayName, "drums.wav", nullptr);
    f.peaks.buffers.emplace (drums, drumPeaks (48000 * 8));
    const auto vocal = f.media ("vocal", 48000 * 4);
    f.registry().find (vocal)->getValueTree().setProperty (oxt::ids::displayName, "vocal take 3.wav", nullptr);
    f.peaks.pending.insert (vocal);

    f.track (0).getValueTree().setProperty (oxt::ids::selected, true, nullptr);
    f.editorState.getOrCreateCameraState().setScrollX (600.0f);
    f.track (0).addClip (drums, 0, 800, 0, 48000 * 4, 1.0f);
    auto selected = f.track (0).addClip (drums, 960, 480, 48000, 48000 * 2, 1.0f);
    selected.setSelected (true);
    auto dragged = f.track (0).addClip (drums, 1600, 400, 0, 48000 * 2, 1.0f);
    lane.setClipDimmed (dragged, true);
    lane.showMoveGhost (dragged, 2560);
    auto hovered = f.track (0).addClip (vocal, 3200, 400, 0, 0, 1.0f);
    lane.setHoveredClip (lane.findElem (hovered));
    lane.setSplitLineX (lane.tickPositionToViewX (2300));
    oxt::TrackStyleSvc styles;
    oxt::AudioLaneHeader header (f.track (0), f.tools.score, f.tools, styles);
    juce::Component frame;
    frame.setSize (1060, 80);
    frame.addAndMakeVisible (header);
    frame.addAndMakeVisible (lane);
    header.setBounds (0, 0, 160, 80);
    lane.setBounds (160, 0, 900, 80);
    return qvdrv::writeSnapshot (frame, file);
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "oxt_audio_lanes_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        if (! writeAudioLane (folder.getChildFile ("oxtera-audio-lane.png")))
            return 1;
        std::cout << "Oxtera's audio lane written to " << folder.getFullPathName() << "\n";
        return 0; });
}
