#include "OxteraEndToEnd.h"
#include "RollTestSupport.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/roll/RollGridTool.h"
#include "tools/oxt/roll/VelocityLane.h"

using namespace oxt;
using namespace oxt::roll;

namespace
{
/** The whole kit against the stand-in Sibelius over the fixture score (bars
    of 1024, 768 and 1024 ticks; the flute's chord of C4 and E4 at 256 in bar
    1), with a roll and a velocity lane of the flute on the open tool. At 40
    pixels to a quarter note bar 2 runs from x 160 to 280. */
struct NotesEndToEnd : test::OxteraEndToEndBase
{
    Oxtera* tool = nullptr;
    TrackStyleSvc styles;
    test::FakeMultiLane lanes;
    KeyEditorState editorState { juce::ValueTree (ids::KEY_EDITOR_STATE) };
    std::unique_ptr<Lane> referenceLane;
    std::unique_ptr<RollPort> port;
    std::unique_ptr<RollGridTool> rollTool;
    std::unique_ptr<ve::VelCon> velocities;

    void SetUp() override
    {
        test::OxteraEndToEndBase::SetUp();
        tool = summonUntilKeyEditorWin<Oxtera>();
        ASSERT_NE (tool, nullptr);
        buildLanes();
    }

    void TearDown() override
    {
        dropLanes();
        test::OxteraEndToEndBase::TearDown();
    }

    void dropLanes()
    {
        velocities.reset();
        rollTool.reset();
        lanes.ports.clear();
        port.reset();
        referenceLane.reset();
    }

    // The flute's roll, scrolled so that pitch 60's row starts at y 100.
    void buildLanes()
    {
        editorState = tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = editorState.getOrCreateCameraState();
        camera.setZoomX (0.15625f);
        camera.setScrollX (0.0f);
        SnapSettings snap (editorState.getOrCreateSnapSettings());
        snap.setEnabled (false);
        editorState.setActiveTool (KeyEditorActiveTool::Pointer); // the fixture's score left it on Phantom
        const LaneContext context (tool->getScore(), camera, snap);
        const Staff flute (tool->getScore().getStaff (1));
        referenceLane = std::make_unique<Lane> (context);
        port = std::make_unique<RollPort> (flute, *tool, context, nullptr, styles);
        port->setSize (820, 300);
        port->setScrollDocY (67.0f * 18.0f - 100.0f);
        lanes.ports = { port.get() };
        rollTool = std::make_unique<RollGridTool> (lanes, *referenceLane, editorState, *tool);
        velocities = std::make_unique<ve::VelCon> (flute, context, *tool);
        velocities->setSize (800, 127);
    }

    RollGrid& grid() { return port->getGrid(); }

    void gesture (float x, float y, std::initializer_list<float> drags, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        rollTool->pointerDown ({ &grid(), { x, y }, mods, {} }, grid().classifyHit (x, y));
        for (auto dx : drags)
            rollTool->pointerDrag ({ &grid(), { x + dx, y }, mods, { dx, 0.0f } }, grid().classifyHit (x + dx, y));
        rollTool->pointerUp ({ &grid(), { x, y }, mods, {} });
    }

    // The flute's note commands as "bar:position:text".
    juce::String commands()
    {
        return inHost ([this]
                       {
            juce::StringArray found;
            for (const auto& bar : score->staves[0]->bars)
                for (const auto& text : bar->texts)
                    if (text->getPlainText().startsWith ("~N"))
                        found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText());
            return found.joinIntoString (" "); });
    }

    // The stand-in has sent its answer to the call of the method with that
    // argument: the host's turn with it is over, whatever it changed.
    bool hostAnswered (const juce::String& method, const juce::String& argument)
    {
        const auto arg = juce::JSON::toString (juce::JSON::parse (argument));
        return waitFor ([&]
                        {
            auto& connect = sibelius->getConnect();
            int msgId = 0;
            for (const auto& call : connect.getInvocations())
                if (call.methodName == method && juce::JSON::toString (call.arg) == arg)
                    msgId = call.msgId;
            for (const auto& frame : connect.getFrames())
                if (msgId != 0 && frame.direction == qvhosts::ConnectStandIn::Direction::toKit
                    && (int) juce::JSON::parse (juce::String (frame.payload))["returnValue"]["msgId"] == msgId)
                    return true;
            return false; });
    }

    bool hostHas (const juce::String& expected)
    {
        return waitFor ([&]
                        { return commands() == expected; });
    }
};
} // namespace

TEST_F (NotesEndToEnd, PhantomNoteDrawnMovedReloadedAndErased)
{
    const auto existing = juce::String ("1:256:~N72,100");
    ASSERT_EQ (commands(), existing);

    // Drawn in phantom mode on pitch 62's row at bar 2, 128 ticks in, 256 long.
    editorState.setActiveTool (KeyEditorActiveTool::Phantom);
    gesture (180, 70, { 1, 40 });
    ASSERT_TRUE (hostHas (existing + " 2:128:~N62,100 2:384:~N62,0")) << commands() << sibelius->getFailures().joinIntoString ("\n");

    // Moved 16 pixels (102 ticks) right in pointer mode.
    editorState.setActiveTool (KeyEditorActiveTool::Pointer);
    gesture (200, 75, { 8, 16 });
    ASSERT_TRUE (hostHas (existing + " 2:230:~N62,100 2:486:~N62,0")) << commands();

    // A new retrieval brings it back as a phantom note of the flute.
    dropLanes();
    bool loaded = false;
    tool->retrieveScore ([&loaded]
                         { loaded = true; });
    ASSERT_TRUE (waitFor ([&]
                          { return loaded; }));
    juce::StringArray phantoms;
    for (const auto& node : Staff (tool->getScore().getStaff (1)).getNoteListSt())
        if (Note (node).isPhantom())
            phantoms.add (juce::String (Note (node).getPitch()) + "@" + juce::String (Note (node).getBarId()) + "." + juce::String (Note (node).getPos()) + "+" + juce::String (Note (node).getDur()));
    EXPECT_TRUE (phantoms.contains ("62@2.230+256")) << phantoms.joinIntoString (" ");

    // Erased with a Control-click.
    buildLanes();
    gesture (200, 75, {}, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
    ASSERT_TRUE (hostHas (existing)) << commands();
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}

TEST_F (NotesEndToEnd, WrittenNoteMovedAndItsVelocityDrawn)
{
    // E4 of the chord at 256 in bar 1: x 40 to 80 on pitch 64's row.
    const auto e4 = [this]() -> manuscript::FakeNote&
    { return *score->staves[0]->bars[0]->noteRests[1]->notes[1]; };
    const float y = 100.0f - 4.0f * 18.0f + 5.0f;
    ASSERT_EQ (grid().classifyHit (60, y).kind, RollHitResult::NoteBody);

    gesture (60, y, { 8, 16 });
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return e4().useOriginalDeltaSr; }); }))
        << sibelius->getFailures().joinIntoString ("\n");
    inHost ([&]
            {
        EXPECT_EQ (e4().originalDeltaSr, 102);
        EXPECT_TRUE (e4().useOriginalDuration);
        EXPECT_EQ (e4().originalDuration, 256);
        EXPECT_EQ (score->selection->notes.size(), 1u);
        EXPECT_EQ (score->viewMovesToSelection, 1);
        return 0; });

    // Its velocity, drawn at the height of 100 over its stick (now at 358 ticks).
    auto& velTool = velocities->getTool();
    velTool.strokeDown (58, 27, juce::ModifierKeys::leftButtonModifier);
    velTool.strokeUp();
    ASSERT_TRUE (waitFor ([&]
                          { return inHost ([&]
                                           { return e4().useOriginalVelocity; }); }));
    EXPECT_EQ (inHost ([&]
                       { return e4().originalVelocity; }),
               100);

    // An empty stroke sends an empty "noteVel", which changes nothing.
    const auto before = inHost ([&]
                                { return juce::JSON::toString (manuscript::FakeScoreJson::toJson (*score)); });
    velTool.strokeDown (700, 27, juce::ModifierKeys::leftButtonModifier);
    velTool.strokeUp();
    ASSERT_TRUE (hostAnswered ("noteVel", R"({"dataStr": ""})")) << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (inHost ([&]
                       { return juce::JSON::toString (manuscript::FakeScoreJson::toJson (*score)); }),
               before);
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
