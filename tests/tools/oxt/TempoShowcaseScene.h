#pragma once

#include "TempoTestSupport.h"
#include "tools/oxt/tempo/TempoTray.h"

namespace oxt::test
{
/** The showcases' tempo over the tool's four bars, shown from 40 to 180
    BPM: a jump, a ramp, a playing tempo text, a muted ritardando line and
    two nodes close enough to hide a label. */
inline void addShowcaseTempo (TempoOxtera& tools)
{
    tools.tempo().setBpmViewRange ({ 40, 180 });
    tools.addPoint ("N", 1, 512, 120.0f, "J");
    tools.addMark (2, 0, 96.0f, 2, 0);
    tools.curve().findPointsAtPoser (Poser (2, 0)).front().setLabel ("Andante q=96");
    tools.addPoint ("N", 2, 512, 150.0f, "R");
    tools.addPoint ("N", 2, 560, 148.0f, "J");
    tools.addMark (3, 256, 148.0f, 4, 0, "M");
    tools.addPoint ("P", 3, 512, 130.0f, "R");
    tools.addPoint ("N", 4, 0, 100.0f, "R");
}

/** A tempo tray over four bars: a jump, a ramp, a playing tempo text, a
    muted ritardando line and two nodes close enough to hide a label; and
    two headers side by side, chomp and ramp on the left, off and jump on
    the right. */
struct TempoScene
{
    TempoOxtera tools;
    juce::ValueTree otherState { ids::TEMPO_STATE };
    OxtTempoState state = tools.tempo();
    OxtTempoState otherTempo { otherState };
    juce::ValueTree snapTree { ids::SNAP_SETTINGS };
    CameraState camera { juce::ValueTree (ids::CAMERA_STATE) };
    std::unique_ptr<TempoTray> tray;
    std::unique_ptr<juce::Component> headers;
    std::unique_ptr<TempoHeader> left, right;

    TempoScene()
    {
        camera.setZoomX (0.2f);
        camera.setScrollX (-100.0f);
        addShowcaseTempo (tools);
        tray = std::make_unique<TempoTray> (tools.curve(), LaneContext (tools.score, camera, SnapSettings (snapTree)), tools, state,
                                            tools.playLine());
        tray->setSize (1000, 200);

        state.setChompMode (true);
        state.setNodeReachShape (ReachShape::Ramp);
        otherTempo.setChompMode (false);
        otherTempo.setNodeReachShape (ReachShape::Jump);
        otherTempo.getSnapping().utilSetTicksWithOff ("off");
        otherTempo.setToggleSizePosition (OxtTempoState::Bottom);
        otherTempo.setBpmViewRange ({ 60, 240 });
        headers = std::make_unique<juce::Component>();
        left = std::make_unique<TempoHeader> (state);
        right = std::make_unique<TempoHeader> (otherTempo);
        headers->addAndMakeVisible (*left);
        headers->addAndMakeVisible (*right);
        headers->setSize (210, 200);
        left->setBounds (0, 0, 100, 200);
        right->setBounds (110, 0, 100, 200);
    }
};
} // namespace oxt::test
