#include "OxteraEndToEnd.h"
#include "tools/oxt/Oxtera.h"
#include "tools/oxt/automation/AuCon.h"
#include "tools/oxt/automation/AuMod.h"

using namespace oxt;

namespace
{
/** The whole kit against the stand-in Sibelius over the fixture score (bars
    of 1024, 768 and 1024 ticks; the flute plays NotePerformer), with the
    default automation lanes of the flute 206 px high. A bar is 160 px. */
struct AutomationEndToEnd : test::OxteraEndToEndBase
{
    Oxtera* tool = nullptr;
    std::unique_ptr<AutomationLane> lanes;

    void SetUp() override
    {
        test::OxteraEndToEndBase::SetUp();
        tool = summonUntilKeyEditorWin<Oxtera>();
        ASSERT_NE (tool, nullptr);
        buildLanes();
    }

    void TearDown() override
    {
        // The lanes hold a reference to the tool, so they go before the base fixture is torn down.
        lanes.reset();
        test::OxteraEndToEndBase::TearDown();
    }

    void buildLanes()
    {
        lanes.reset();
        auto state = tool->getScore().getOrCreateScoreMetaData().getOrCreateKeyEditorState();
        auto camera = state.getOrCreateCameraState();
        // Pixels per tick: 1024 * 0.15625 = 160, so x = 80 is tick 512.
        camera.setZoomX (0.15625f);
        camera.setScrollX (0.0f);
        lanes = std::make_unique<AutomationLane> (Staff (tool->getScore().getStaff (1)), *tool, LaneContext (tool->getScore(), camera, SnapSettings (state.getOrCreateSnapSettings())));
        lanes->setSize (800, 206);
    }

    au::AuLane& lane (int id) { return *lanes->getAuCon().getLane (id); }

    // The first point is the press, later ones are drags and the last is also the release; a
    // single point is a plain click. At least one point is required.
    void gesture (int id, std::initializer_list<juce::Point<float>> points, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& l = lane (id);
        const auto event = [&] (juce::Point<float> p)
        {
            const auto now = juce::Time::getCurrentTime();
            // Each event gives its own position as the mouse-down point, so its drag distance is
            // always zero.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &l, &l, now, p, now, 1, false);
        };
        const std::vector<juce::Point<float>> all (points);
        l.mouseDown (event (all.front()));
        for (size_t i = 1; i < all.size(); ++i)
            l.mouseDrag (event (all[i]));
        l.mouseUp (event (all.back()));
    }

    // The flute's texts that begin with `start`, as "bar:position:text".
    juce::String texts (const juce::String& start)
    {
        // Reads under the host session, listing the texts in the order each bar holds them.
        return inHost ([this, start]
                       {
            juce::StringArray found;
            for (const auto& bar : score->staves[0]->bars)
                for (const auto& text : bar->texts)
                    if (text->getPlainText().startsWith (start))
                        found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText());
            return found.joinIntoString (" "); });
    }

    // Splits at spaces, so it counts correctly only for texts without any; no match gives 0.
    int count (const juce::String& start) { return juce::StringArray::fromTokens (texts (start), " ", "").size(); }

    void reload()
    {
        lanes.reset();
        bool loaded = false;
        tool->retrieveScore ([&loaded]
                             { loaded = true; });
        ASSERT_TRUE (waitFor ([&]
                              { return loaded; }));
        buildLanes();
    }

    // Nodes as "bar,position,value" with R for a ramp and J for any other type.
    juce::String curve (int controller)
    {
        juce::StringArray out;
        for (const auto& child : Staff (tool->getScore().getStaff (1)).getOrCreateCurve (controller).getValueTree())
        {
            const Node node (child);
            out.add (juce::String (node.getBarId()) + "," + juce::String (node.getPos()) + "," + juce::String (node.getVal()) + (node.getType() == Node::Ramp ? "R" : "J"));
        }
        return out.joinIntoString (" ");
    }
};
} // namespace

TEST_F (AutomationEndToEnd, ARampIsWrittenReloadedAndErased)
{
    // From 0 at the bar's start up to 127 at 512 ticks, on the expression lane.
    gesture (2, { { 1, 200 }, { 81, 6 } });
    // 127 value steps need 126 inner texts, since the last step is the end node itself. They lie
    // 512 / 127, about 4.03 ticks apart, hence 4 and 8 below.
    ASSERT_TRUE (waitFor ([&]
                          { return count ("~.C11,") == 126; }))
        << texts ("~") << sibelius->getFailures().joinIntoString ("\n");
    EXPECT_EQ (texts ("~-C11,"), "1:0:~-C11,0 1:512:~-C11,127");
    EXPECT_TRUE (texts ("~.C11,").startsWith ("1:4:~.C11,1 1:8:~.C11,2 "));

    reload();
    EXPECT_EQ (curve (11), "1,0,0R 1,512,127R");

    // Erasing the last node: its text and the inner texts before it go.
    gesture (2, { { 75, 100 }, { 85, 100 } }, juce::ModifierKeys::rightButtonModifier);
    // The drag from x = 75 to 85 spans ticks 480 to 544, around the node at 512.
    ASSERT_TRUE (waitFor ([&]
                          { return count ("~.C11,") == 0; }))
        << texts ("~");
    EXPECT_EQ (texts ("~-C11,"), "1:0:~-C11,0");
    EXPECT_EQ (texts ("~C7,"), "1:0:~C7,100");
}

TEST_F (AutomationEndToEnd, PitchBendFollowsTheSoundSet)
{
    // NotePerformer: the fine scale and the 14-bit form.
    gesture (6, { { 1, 0 } });
    // Low byte first: 71 * 128 + 126 = 9214, which is 8192 + 2 * (1023 - 512), the top of the fine
    // scale.
    ASSERT_TRUE (waitFor ([&]
                          { return texts ("~-B") == "1:0:~-B126,71"; }))
        << texts ("~") << sibelius->getFailures().joinIntoString ("\n");

    // Another sound set: the controller scale and the byte form.
    inHost ([this]
            {
        score->staves[0]->soundSet = "Sibelius Sounds";
        // inHost stores the result of its function, so the lambda must return something.
        return 0; });
    reload();
    // x = 161 is about tick 1030, which snaps to the start of bar 2.
    gesture (6, { { 161, 6 } });
    ASSERT_TRUE (waitFor ([&]
                          { return texts ("~-B0,") == "2:0:~-B0,127"; }))
        << texts ("~");
}
