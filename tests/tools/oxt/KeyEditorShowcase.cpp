// Opens Oxtera's key editor window on a fixture score and writes it, over a
// desktop backdrop, as a PNG into the folder given: a flute with a melody and
// its velocity lane, a cello with long notes, a drum track with its clips,
// three hit points and the tempo tray open on its curve.

#include "AudioLaneSupport.h"
#include "TempoShowcaseScene.h"

#include "tests/tools/support/DriverSupport.h"
#include "tests/tools/support/ShowcaseSupport.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/window/KeyEditorWin.h"

#include <iostream>

namespace
{
using namespace oxt;

/** The tool of the tempo showcase, whose waveforms come from drum peaks. */
struct ShowcaseTool : test::TempoOxtera
{
    MediaPeakCache& getMediaPeakCache() override { return peakCache; }

    test::RecordingPeakCache peakCache;
};

/** A named staff of that instrument with written notes { bar, pos, pitch,
    dur, velocity }, each playing its own velocity in place of the score's. */
Staff addStaff (Score& score, int id, const char* name, const char* shortName, const char* styleId, std::initializer_list<std::array<int, 5>> notes)
{
    Staff staff (score.getOrCreateStaff (id));
    staff.setName (name);
    staff.setShortName (shortName);
    staff.setInstrumentType (styleId);
    for (const auto& [bar, pos, pitch, dur, vel] : notes)
        staff.addNote (bar, pos, pitch, dur, Note::Written).getValueTree().setProperty (ids::soundVel, vel, nullptr).setProperty (ids::useSoundVel, true, nullptr);
    return staff;
}

void addHitPoint (Score& score, int id, int bar, int pos, const char* label)
{
    juce::ValueTree node (ids::HITPOINT);
    node.setProperty (ids::id, id, nullptr).setProperty (ids::barId, bar, nullptr).setProperty (ids::pos, pos, nullptr).setProperty (ids::label, label, nullptr);
    score.getOrCreateHitPointList().getValueTree().appendChild (node, nullptr);
}

/** Six bars: the tempo showcase's curve over the first four, two staves and
    a drum track, the velocity lane under the flute and the tempo tray open. */
void fillScore (ShowcaseTool& tool)
{
    auto& score = tool.score;
    for (int id = 1; id <= 6; ++id)
    {
        Bar bar (score.getOrCreateBar (id));
        bar.setExtNumber (id);
        score.setBarLength (id, 1024);
    }
    test::addShowcaseTempo (tool);
    tool.tempo().setShow (OxtTempoState::Shown);

    auto flute = addStaff (score, 1, "Flute", "Fl.", "instrument.wind.flute", { { 1, 0, 72, 256, 70 }, { 1, 256, 74, 256, 82 }, { 1, 512, 76, 512, 96 }, { 2, 0, 79, 384, 110 }, { 2, 384, 77, 128, 88 }, { 2, 512, 76, 256, 80 }, { 2, 768, 74, 256, 72 }, { 3, 0, 72, 768, 64 }, { 4, 0, 76, 256, 90 }, { 4, 256, 79, 256, 100 }, { 4, 512, 84, 512, 118 }, { 5, 0, 83, 512, 96 }, { 5, 512, 79, 512, 84 }, { 6, 0, 72, 1024, 76 } });
    flute.getOrCreateStaffMetaData().setShowLane (LaneType::Velocity);
    addStaff (score, 2, "Cello", "Vc.", "instrument.strings.violoncello", { { 1, 0, 48, 1024, 80 }, { 2, 0, 43, 1024, 80 }, { 3, 0, 45, 512, 80 }, { 3, 512, 41, 512, 80 }, { 4, 0, 43, 1024, 90 }, { 5, 0, 48, 1024, 80 }, { 6, 0, 36, 1024, 70 } });

    auto drums = score.addAudioTrack ("Drums");
    const juce::int64 samples = 48000 * 8;
    juce::ValueTree item (ids::MEDIA_ITEM);
    item.setProperty (ids::mediaId, "drums", nullptr)
        .setProperty (ids::lengthInSamples, samples, nullptr)
        .setProperty (ids::status, "Ok", nullptr)
        .setProperty (ids::displayName, "drums.wav", nullptr);
    score.getOrCreateScoreMetaData().getOrCreateMediaRegistry().getValueTree().appendChild (item, nullptr);
    tool.peakCache.buffers.emplace ("drums", test::drumPeaks (samples));
    drums.addClip ("drums", 1024, 2048, 0, 48000 * 4, 1.0f);
    drums.addClip ("drums", 3584, 1536, 48000, 48000 * 3, 1.0f);

    addHitPoint (score, 0, 2, 0, "Door slam");
    addHitPoint (score, 1, 4, 512, "Thunder");
    addHitPoint (score, 2, 6, 0, "Cut");
}
} // namespace

int main (int argc, char** argv)
{
    return qvdrv::runShowcase (argc, argv, "oxt_key_editor_showcase", "<output folder>", [] (const juce::File& folder)
                               {
        folder.createDirectory();
        ShowcaseTool tool;
        tool.auMod.loadPref(); // no preferences saved: the default tabs
        fillScore (tool);
        TrackStyleSvc styles;
        auto window = std::make_unique<KeyEditorWin> (tool, KeyEditorContext (tool.score, styles));
        window->setSize (1100, 840);
        // A bare virtual display has no compositing manager, so JUCE turns the
        // window's clear background opaque black; a desktop with one shows it
        // clear, as here.
        window->setColour (juce::ResizableWindow::backgroundColourId, juce::Colours::transparentBlack);
        if (auto* editor = window->getKeyEditor())
            editor->centerContentVertically();
        const bool written = qvdrv::writeWindowOverBackdrop (*window, { 60, 20 }, folder.getChildFile ("oxtera-key-editor.png"));
        window.reset();
        if (! written)
            return 1;
        std::cout << "Oxtera's key editor window written to " << folder.getFullPathName() << "\n";
        return 0; });
}
