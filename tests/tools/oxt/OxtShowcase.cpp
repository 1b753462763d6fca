// Paints Oxtera's windows in the kit's look and writes each as a PNG into the
// folder given: the welcome wizard's page, and a piano roll with its
// keyboard and velocity lane.

#include "tools/oxt/Wizard.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/roll/PianoRollKeyboard.h"
#include "tools/oxt/roll/VelocityLane.h"

#include "RollTestSupport.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"

#include <iostream>

namespace
{
// A staff of two bars: a written chord with a velocity override, a written
// note playing late (its written-position bar shows), a selected phantom
// note and a run of phantom notes, on a roll with its keyboard and its
// velocity lane below.
bool writeRoll (const juce::File& file)
{
    oxt::test::FakeOxtera tools;
    auto staff = tools.addBarsAndStaff (3);
    staff.setName ("Flute");
    for (auto pitch : { 60, 64, 67 })
    {
        auto note = staff.addNote (1, 0, pitch, 512, oxt::Note::Written);
        note.getValueTree().setProperty (oxt::ids::soundVel, 40 + pitch, nullptr).setProperty (oxt::ids::useSoundVel, true, nullptr);
    }
    auto late = staff.addNote (1, 512, 62, 256, oxt::Note::Written);
    late.setSoundDeltaAndUseFromPos (576);
    auto selected = staff.addNote (1, 768, 69, 256, oxt::Note::Phantom);
    selected.setVel (110);
    tools.selection.setSelected (selected, true);
    for (int i = 0; i < 8; ++i)
        staff.addNote (2, i * 128, 60 + i * 2, 128, oxt::Note::Phantom).setVel (50 + i * 10);

    auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    auto camera = state.getOrCreateCameraState();
    camera.setZoomX (0.3f);
    oxt::SnapSettings snap (state.getOrCreateSnapSettings());
    snap.setEnabled (true);
    const oxt::LaneContext context (tools.score, camera, snap);
    oxt::TrackStyleSvc styles;

    juce::Component frame;
    frame.setSize (780, 447);
    oxt::roll::RollPort port (staff, tools, context, nullptr, styles);
    oxt::roll::PianoRollLaneHeader header;
    header.setRollPort (port);
    header.wireRollPortScrollRepaint (port);
    oxt::VelocityLaneHeader velHeader;
    oxt::ve::VelCon velocities (staff, context, tools);
    frame.addAndMakeVisible (header);
    frame.addAndMakeVisible (port);
    frame.addAndMakeVisible (velHeader);
    frame.addAndMakeVisible (velocities);
    header.setBounds (0, 0, 60, 320);
    port.setBounds (60, 0, 720, 320);
    velHeader.setBounds (0, 320, 60, 127);
    velocities.setBounds (60, 320, 700, 127);
    port.setScrollDocY (52.0f * 18.0f);
    return qvdrv::writeSnapshot (frame, file);
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "oxt_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        oxt::WzPageWelcome page (oxt::OxtState (juce::ValueTree (oxt::ids::OXT_STATE)));
        page.setSize (600, 400);
        if (! qvdrv::writeSnapshot (page, folder.getChildFile ("oxtera-welcome.png")))
            return 1;
        if (! writeRoll (folder.getChildFile ("oxtera-roll.png")))
            return 1;
        std::cout << "Oxtera's windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
