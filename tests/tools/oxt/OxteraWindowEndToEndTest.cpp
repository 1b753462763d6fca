#include "OxteraEndToEnd.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/oxt/AudioLaneSupport.h"
#include "TempoHostTexts.h"
#include "TempoTestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/tempo/TempoHeader.h"
#include "tools/oxt/tempo/TempoTray.h"
#include "tools/oxt/window/KeyEditor.h"
#include "tools/oxt/window/KeyEditorWin.h"
#include "tools/oxt/window/TrackHeader.h"
#include "tools/oxt/window/TrackHeadersArea.h"
#include "tools/oxt/window/TrackLane.h"
#include "tools/oxt/window/TrackLanesArea.h"
#include "tools/oxt/automation/AuCon.h"
#include "tools/oxt/automation/AuLane.h"
#include "tools/oxt/automation/AuToolbar.h"
#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/roll/VelLane.h"
#include "tools/oxt/roll/VelocityLane.h"
#include "tools/oxt/window/TracksArea.h"

using namespace oxt;

namespace
{
/** The whole kit against the stand-in Sibelius over the saved fixture score
    (bars of 1024, 768 and 1024 ticks at 120 BPM, "Allegro q=132" at bar 3),
    its key editor window summoned and its edits made on the window's own
    lanes and buttons, the results read from the stand-in's score. */
struct WindowEndToEnd : test::OxteraEndToEndBase
{
    Oxtera* tool = nullptr;
    KeyEditor* editor = nullptr;

    void SetUp() override
    {
        test::OxteraEndToEndBase::SetUp();
        inHost ([this]
                {
            score->systemStaff->bars[2]->addText (0, "Allegro q=132", "text.system.tempo");
            return 0; });
        tool = open();
        ASSERT_NE (tool, nullptr);
        editor = tool->getKeyEditorWin()->getKeyEditor();
        ASSERT_NE (editor, nullptr);
    }

    /** A mouse event at a point of c; a drag names where it was pressed. */
    static juce::MouseEvent mouse (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, std::optional<juce::Point<float>> pressedAt = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                 now, pressedAt.value_or (at), now, 1, false);
    }

    static void click (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (mouse (c, centre, juce::ModifierKeys::leftButtonModifier));
        c.mouseUp (mouse (c, centre, juce::ModifierKeys::leftButtonModifier));
    }

    juce::String texts()
    {
        return inHost ([this] { return test::tempoTexts (*score); });
    }

    juce::String curve() { return test::describeCurve (tool->getScore().getOrCreateTempoCurve()); }

    // The view back at the start at 40 pixels a quarter note (the saved
    // score left it scrolled and zoomed), so that bar lines fall on whole
    // pixels: bar 2 runs from x 160.
    void viewFromTheStart()
    {
        auto camera = tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState().getOrCreateCameraState();
        camera.setZoomX (0.15625f);
        camera.setScrollX (0.0f);
    }

    // The lane of the staff whose name holds the text, once the window shows it.
    TrackLane* laneOf (const juce::String& name)
    {
        TrackLane* found = nullptr;
        waitFor ([&]
                 {
            for (auto& lane : editor->getTracksArea().getLanesColumn().getTrackLanePtrs())
                if (lane != nullptr && lane->getTrack().getDisplayName().contains (name))
                    found = lane.getComponent();
            return found != nullptr; });
        return found;
    }

    // The flute's texts that begin with `start`, as "bar:position:text".
    juce::String fluteTexts (const juce::String& start)
    {
        return inHost ([this, start]
                       {
            juce::StringArray found;
            for (const auto& bar : score->staves[0]->bars)
                for (const auto& text : bar->texts)
                    if (text->getPlainText().startsWith (start))
                        found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText());
            return found.joinIntoString (" "); });
    }

    // The flute's note commands.
    juce::String commands() { return fluteTexts ("~N"); }
};
} // namespace

// The tray opens from the window's tempo tab, which asks the host for the
// curve; a ramp drawn on the tray's own lane reaches the score as tempo
// texts, and the host reads it back.
TEST_F (WindowEndToEnd, ARampDrawnOnTheWindowsTempoLaneReachesTheScore)
{
    click (editor->getTempoTab());
    ASSERT_TRUE (waitFor ([this] { return curve().contains ("M3:0=132J"); })) << curve() << sibelius->getFailures().joinIntoString ("\n");
    auto& lane = editor->getTempoTray().getLane();
    ASSERT_GT (lane.getWidth(), 0);
    ASSERT_GT (lane.getHeight(), 0);

    viewFromTheStart();
    editor->getTempoState().setChompMode (false); // a node drawn stays where it is drawn
    editor->getTempoState().setNodeReachShape (ReachShape::Ramp);
    editor->getTempoState().getSnapping().utilSetTicksWithOff ("256");
    const juce::Point<float> from { std::round (lane.poserToViewX (1, 0)), std::round (lane.valToViewY (100.0f)) };
    const juce::Point<float> to { std::round (lane.poserToViewX (2, 0)), std::round (lane.valToViewY (104.0f)) };
    ASSERT_EQ (from.x, 0.0f);
    ASSERT_TRUE (lane.getLocalBounds().toFloat().contains (to)) << to.toString() << " outside " << lane.getLocalBounds().toString();
    lane.mouseDown (mouse (lane, from, juce::ModifierKeys::leftButtonModifier));
    lane.mouseDrag (mouse (lane, to, juce::ModifierKeys::leftButtonModifier, from));
    lane.mouseUp (mouse (lane, to, juce::ModifierKeys::leftButtonModifier, from));

    EXPECT_EQ (curve(), juce::String ("N1:0=100R N2:0=104R M3:0=132J"));
    ASSERT_TRUE (waitFor ([this] { return texts() == "1:0:~/q=100 1:256:~.q=101 1:512:~.q=102 1:768:~.q=103 2:0:~/q=104 3:0:Allegro q=132"; }))
        << texts() << sibelius->getFailures().joinIntoString ("\n");

    // Closed and opened again, the tray loads the curve the host now holds.
    click (editor->getTempoTab());
    tool->getScore().getOrCreateTempoCurve().clear();
    click (editor->getTempoTab());
    ASSERT_TRUE (waitFor ([this] { return curve() == "N1:0=100R N2:0=104R M3:0=132J"; })) << curve();
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// Solo pressed on a staff's header in the window reaches the score.
TEST_F (WindowEndToEnd, SoloPressedInTheWindowReachesTheScore)
{
    auto& headers = editor->getTracksArea().getHeadersColumn();
    TrackHeader* cello = nullptr;
    ASSERT_TRUE (waitFor ([&]
                          {
        for (int i = 0; i < headers.getNumHeaders(); ++i)
            if (auto* h = headers.getHeader (i); h != nullptr && h->getTrack().getDisplayName().contains ("Cello"))
                cello = h;
        return cello != nullptr; }));
    ASSERT_EQ (inHost ([this] { return score->staves[1]->solo; }), 0);
    click (cello->soloButton);
    ASSERT_TRUE (waitFor ([this] { return inHost ([this] { return score->staves[1]->solo; }) == 1; }))
        << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// A phantom note drawn with the mouse on the flute's own roll in the window
// reaches the score as note commands.
TEST_F (WindowEndToEnd, APhantomNoteDrawnOnTheWindowsRollReachesTheScore)
{
    const juce::String existing = "1:256:~N72,100";
    ASSERT_EQ (commands(), existing);
    auto* flute = laneOf ("Flute");
    ASSERT_NE (flute, nullptr);
    viewFromTheStart();
    auto editorState = tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    SnapSettings (editorState.getOrCreateSnapSettings()).setEnabled (false);
    editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    auto& port = flute->getRollPort();
    port.setScrollDocY (67.0f * 18.0f - 100.0f); // pitch 60's row starts at y 100
    auto& grid = port.getGrid();
    ASSERT_GT (grid.getWidth(), 220);

    // On pitch 62's row at bar 2, 128 ticks in, 256 long.
    grid.mouseDown (mouse (grid, { 180, 70 }, juce::ModifierKeys::leftButtonModifier));
    const juce::Point<float> pressed { 180, 70 };
    grid.mouseDrag (mouse (grid, { 181, 70 }, juce::ModifierKeys::leftButtonModifier, pressed));
    grid.mouseDrag (mouse (grid, { 220, 70 }, juce::ModifierKeys::leftButtonModifier, pressed));
    grid.mouseUp (mouse (grid, { 220, 70 }, juce::ModifierKeys::leftButtonModifier, pressed));
    ASSERT_TRUE (waitFor ([&] { return commands() == existing + " 2:128:~N62,100 2:384:~N62,0"; }))
        << commands() << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// The velocity lane opens from the window's tab; a stroke over a written
// note's stick at the height of 100 sets its live velocity in the score.
TEST_F (WindowEndToEnd, AVelocityDrawnInTheWindowsVelocityLaneReachesTheScore)
{
    auto* flute = laneOf ("Flute");
    ASSERT_NE (flute, nullptr);
    viewFromTheStart();
    click (tool->getKeyEditorWin()->getKeyEditorHub()->getVelTab());
    auto& lane = flute->getVelCon().getLane();
    ASSERT_TRUE (waitFor ([&] { return lane.isShowing() && lane.getHeight() > 0; }));
    int y = -1;
    for (int i = 0; i < lane.getHeight() && y < 0; ++i)
        if (lane.viewYToVal (i) == 100)
            y = i;
    ASSERT_GE (y, 0);

    // The chord of C4 and E4 at 256 in bar 1: E4 plays its written velocity.
    const auto e4 = [this]() -> manuscript::FakeNote& { return *score->staves[0]->bars[0]->noteRests[1]->notes[1]; };
    ASSERT_FALSE (inHost ([&] { return e4().useOriginalVelocity; }));
    const juce::Point<float> at { std::round (lane.poserToViewX (1, 256)) + 1.0f, (float) y };
    lane.mouseDown (mouse (lane, at, juce::ModifierKeys::leftButtonModifier));
    lane.mouseUp (mouse (lane, at, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return e4().useOriginalVelocity; }); })) << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (inHost ([&] { return e4().originalVelocity; }), 100);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// The expression lane opens from the window's automation tab; a ramp drawn
// on it from 0 to 127 reaches the score as controller texts.
TEST_F (WindowEndToEnd, AnExpressionRampDrawnInTheWindowReachesTheScore)
{
    auto* flute = laneOf ("Flute");
    ASSERT_NE (flute, nullptr);
    viewFromTheStart();
    au::AuTab* expression = nullptr;
    for (const auto& tab : tool->getKeyEditorWin()->getKeyEditorHub()->getAuToolbar().getTabs())
        if (tab->getLaneId() == 2)
            expression = tab.get();
    ASSERT_NE (expression, nullptr);
    click (*expression);
    auto* lane = flute->getAuCon().getLane (2);
    ASSERT_NE (lane, nullptr);
    ASSERT_TRUE (waitFor ([&] { return lane->isShowing() && lane->getHeight() > 0; }));

    // From 0 at the bar's start up to 127 at 512 ticks (x 80 at 160 pixels a bar).
    const juce::Point<float> from { 1.0f, lane->valToViewY (0) };
    const juce::Point<float> to { 81.0f, lane->valToViewY (127) };
    lane->mouseDown (mouse (*lane, from, juce::ModifierKeys::leftButtonModifier));
    lane->mouseDrag (mouse (*lane, to, juce::ModifierKeys::leftButtonModifier, from));
    lane->mouseUp (mouse (*lane, to, juce::ModifierKeys::leftButtonModifier, from));
    ASSERT_TRUE (waitFor ([&] { return juce::StringArray::fromTokens (fluteTexts ("~.C11,"), " ", "").size() == 126; }))
        << fluteTexts ("~") << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (fluteTexts ("~-C11,"), "1:0:~-C11,0 1:512:~-C11,127");
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

// A sound file dropped on an audio track's lane in the window becomes a clip
// that closing the window saves beside the score (the sidecar) and in the
// score's metadata; summoned again, the window shows it on that track.
TEST_F (WindowEndToEnd, AClipDroppedOnTheWindowsAudioLaneIsSavedAndComesBack)
{
    // The score saved in a folder of its own: the window opens on it again.
    qvtest::TempFolder folder;
    tool->openInterface ({});
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    inHost ([&] { score->fileName = (folder / "Song.sib").getFullPathName(); return 0; });
    tool->openInterface ({});
    ASSERT_TRUE (waitFor ([&] { return tool->getKeyEditorWin() != nullptr; }));
    editor = tool->getKeyEditorWin()->getKeyEditor();
    const auto kick = folder / "kick.wav";
    test::writeSilentWav (kick, 48000);
    const auto drums = tool->addAudioTrack ("Drums");
    auto* row = laneOf ("Drums");
    ASSERT_NE (row, nullptr);
    auto& lane = row->getAudioLane();
    ASSERT_TRUE (lane.isInterestedInFileDrag ({ kick.getFullPathName() }));
    lane.filesDropped ({ kick.getFullPathName() }, 0, lane.getHeight() / 2);
    ASSERT_EQ (lane.getClipElems().size(), 1u);
    const auto length = lane.getClipElems()[0]->getClip().getLengthTicks();
    ASSERT_GT (length, 0);

    tool->openInterface ({}); // closes the window, saving the sidecar
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    const auto trackFile = (folder / "Song.qvan").getChildFile ("tracks").getChildFile (drums.getId() + ".json");
    EXPECT_EQ (jq ("[.clips[] | \"\\(.startTicks)+\\(.lengthTicks)\"] | join(\" \")", trackFile), "0+" + juce::String (length));
    ASSERT_TRUE (waitFor ([&] { return inHost ([&] { return score->otherInformation.contains ("audioTracks"); }); }));

    tool->openInterface ({});
    ASSERT_TRUE (waitFor ([&] { return tool->getKeyEditorWin() != nullptr; }));
    editor = tool->getKeyEditorWin()->getKeyEditor();
    auto* again = laneOf ("Drums");
    ASSERT_NE (again, nullptr);
    ASSERT_TRUE (waitFor ([&] { return again->getAudioLane().getClipElems().size() == 1u; }));
    EXPECT_EQ (again->getAudioLane().getClipElems()[0]->getClip().getLengthTicks(), length);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
