#include "OxteraEndToEnd.h"
#include "TempoHostTexts.h"
#include "TempoTestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/tempo/TempoTray.h"

using namespace oxt;

namespace
{
/** The whole kit against the stand-in Sibelius over the fixture score (bars
    of 1024, 768 and 1024 ticks at 120 BPM, "Allegro q=132" at bar 3), with a
    tempo tray on the open tool. At 40 pixels to a quarter note bar 2 runs
    from x 160 to 280 and bar 3 from 280; a pixel of the 200 high lane is a
    BPM (y = 200 - BPM). */
struct TempoEndToEnd : test::OxteraEndToEndBase
{
    Oxtera* tool = nullptr;
    OxtTempoState state { juce::ValueTree (ids::TEMPO_STATE) }; // the tool's own, once it is open
    std::unique_ptr<TempoTray> tray;

    void SetUp() override
    {
        test::OxteraEndToEndBase::SetUp();
        inHost ([this]
                {
            score->systemStaff->bars[2]->addText (0, "Allegro q=132", "text.system.tempo");
            return 0; });
        tool = dynamic_cast<Oxtera*> (summon ("OXT"));
        ASSERT_NE (tool, nullptr);
        ASSERT_TRUE (waitFor ([&]
                              { return tool->getKeyEditorWin() != nullptr; }))
            << sibelius->getFailures().joinIntoString ("\n");
        ASSERT_TRUE (reloadCurve());

        auto editorState = tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = editorState.getOrCreateCameraState();
        camera.setZoomX (0.15625f);
        camera.setScrollX (0.0f);
        state = tool->getOxtState().getOrCreateTempoState();
        state.setChompMode (false);
        state.setToggleSizePosition (OxtTempoState::Top);
        state.getSnapping().utilSetTicksWithOff ("256");
        tray = std::make_unique<TempoTray> (tool->getScore().getOrCreateTempoCurve(),
                                            LaneContext (tool->getScore(), camera, SnapSettings (editorState.getOrCreateSnapSettings())), *tool, state,
                                            [t = tool] { return t->getTransport().getPlayLinePoser(); });
        tray->setSize (900, 200);
    }

    void TearDown() override
    {
        tray.reset();
        test::OxteraEndToEndBase::TearDown();
    }

    bool reloadCurve()
    {
        tool->getScore().getOrCreateTempoCurve().clear();
        tool->requestTempoCurveAfterTrayOpened();
        return waitFor ([this]
                        { return curve().contains ("M3:0=132J"); });
    }

    juce::String curve() { return test::describeCurve (tool->getScore().getOrCreateTempoCurve()); }

    juce::String texts()
    {
        return inHost ([this]
                       { return test::tempoTexts (*score); });
    }

    bool hostHas (const juce::String& expected)
    {
        return waitFor ([&]
                        { return texts() == expected; });
    }

    juce::MouseEvent mouse (float x, float y, juce::ModifierKeys mods)
    {
        auto& lane = tray->getLane();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &lane, &lane,
                                 now, { x, y }, now, 1, false);
    }

    void gesture (float x, float y, std::initializer_list<juce::Point<float>> drags, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& lane = tray->getLane();
        lane.mouseDown (mouse (x, y, mods));
        for (auto at : drags)
            lane.mouseDrag (mouse (at.x, at.y, mods));
        lane.mouseUp (mouse (x, y, mods));
    }
};

const juce::String ramp = "1:0:~/q=100 1:256:~.q=101 1:512:~.q=102 1:768:~.q=103 2:0:~/q=104";
} // namespace

TEST_F (TempoEndToEnd, ARampIsWrittenErasedBetweenAnchorsAndReadBack)
{
    ASSERT_EQ (texts(), "3:0:Allegro q=132");
    state.setNodeReachShape (ReachShape::Ramp);
    gesture (0, 100, { { 160, 96 } });
    EXPECT_EQ (curve(), "N1:0=100R N2:0=104R M3:0=132J");
    ASSERT_TRUE (hostHas (ramp + " 3:0:Allegro q=132")) << texts() << sibelius->getFailures().joinIntoString ("\n");

    // The host reads back the curve the tool drew.
    ASSERT_TRUE (reloadCurve());
    EXPECT_EQ (curve(), "N1:0=100R N2:0=104R M3:0=132J");
    EXPECT_FLOAT_EQ (tool->getScore().getOrCreateTempoCurve().getStartLevel(), 100.0f);

    // A node inside the ramp splits it in two; erasing it between the two
    // anchors writes the ramp again.
    gesture (80, 110, {});
    ASSERT_TRUE (waitFor ([&]
                          { return texts().contains ("1:512:~/q=90") && ! texts().contains ("1:768:~.q=103"); }))
        << texts();
    EXPECT_EQ (curve(), "N1:0=100R N1:512=90R N2:0=104R M3:0=132J");
    gesture (75, 110, { { 85, 110 } }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (curve(), "N1:0=100R N2:0=104R M3:0=132J");
    ASSERT_TRUE (hostHas (ramp + " 3:0:Allegro q=132")) << texts();
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (TempoEndToEnd, AMarkDrawnOverIsMutedAndRestoredWithItsPoints)
{
    state.setNodeReachShape (ReachShape::Jump);
    gesture (280, 110, {});
    EXPECT_EQ (curve(), "M3:0=132J- N3:0=90J");
    ASSERT_TRUE (hostHas ("3:0:Allegro q=132- 3:0:~|q=90")) << texts() << sibelius->getFailures().joinIntoString ("\n");

    // Its box hangs below 132 BPM at bar 3: a press there restores it.
    ASSERT_EQ (tray->getLane().getMarkElems().size(), 1u);
    gesture (285, 75, {});
    ASSERT_TRUE (hostHas ("3:0:Allegro q=132")) << texts();
    ASSERT_TRUE (waitFor ([&]
                          { return curve() == "M3:0=132J"; }))
        << curve();
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
