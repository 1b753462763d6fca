// Paints Oxtera's windows in the kit's look and writes each as a PNG into the
// folder given: the welcome wizard's page, a piano roll with its keyboard
// and velocity lane, the configuration window, and an automation lane with
// its node panel open above the tag.

#include "tools/oxt/ConfigWin.h"
#include "tools/oxt/Wizard.h"
#include "tools/oxt/automation/AuCon.h"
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

// The preferences as the window shows them: its upper 660 px.
bool writeConfigWin (const juce::File& file)
{
    oxt::test::FakeOxtera tools;
    tools.auMod.loadDefaultPref();
    oxt::ConfigWin::Content content (tools, [] (oxt::ConfigWin::MessageType) {});
    juce::Component frame;
    frame.setSize (600, oxt::ConfigWin::tabRows * 40 + 180);
    frame.addAndMakeVisible (content);
    content.setBounds (0, 0, 600, oxt::ConfigWin::tabRows * 40 + 360);
    return qvdrv::writeSnapshot (frame, file);
}

// The expression lane of a staff with ramps and a jump, the tag on a node,
// and the node panel as it opens above the tag.
bool writeNodePanel (const juce::File& file)
{
    oxt::test::FakeOxtera tools;
    auto staff = tools.addBarsAndStaff (4);
    tools.auMod.loadDefaultPref();
    auto curve = staff.getOrCreateCurve (11);
    const std::tuple<int, int, int, oxt::Node::Type> nodes[] = {
        { 1, 0, 30, oxt::Node::Jump }, { 1, 512, 90, oxt::Node::Ramp }, { 2, 256, 70, oxt::Node::Ramp }, { 2, 768, 110, oxt::Node::Jump }, { 3, 512, 20, oxt::Node::Ramp },
    };
    for (const auto& [bar, pos, value, type] : nodes)
        curve.addNode (bar, pos, value, type);

    auto state = tools.score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    auto camera = state.getOrCreateCameraState();
    camera.setZoomX (0.25f);
    const oxt::LaneContext context (tools.score, camera, oxt::SnapSettings (state.getOrCreateSnapSettings()));

    juce::Component frame;
    frame.setSize (780, 340);
    oxt::au::AuCon con (staff, tools, context);
    frame.addAndMakeVisible (con);
    con.setBounds (0, 134, 780, 206);
    con.setActiveLane (2);
    auto& lane = *con.getLane (2);
    lane.showTag (*curve.getNodeAtPoser (oxt::Poser (2, 256)));
    lane.getTag().setEditing (true);

    oxt::au::nodePanel::NodePanel panel (*lane.getTaggedNode(), 127, false);
    const auto tag = lane.getTag().viewBounds();
    frame.addAndMakeVisible (panel);
    panel.setBounds (juce::roundToInt (tag.getCentreX()) - 50, 134 + juce::roundToInt (tag.getY()) - 116, 100, 100);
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
        if (! writeConfigWin (folder.getChildFile ("oxtera-preferences.png")))
            return 1;
        if (! writeNodePanel (folder.getChildFile ("oxtera-node-panel.png")))
            return 1;
        std::cout << "Oxtera's windows written to " << folder.getFullPathName() << "\n";
        return 0; });
}
