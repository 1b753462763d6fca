#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/lv/Lyrvane.h"
#include "tools/lv/window/LvGadget.h"

#include <gtest/gtest.h>

namespace
{
juce::String oneLine (const juce::var& v) { return juce::JSON::toString (v, true); }

// Lyrvane with a recording sender: the test plays the host.
struct LyrvaneFixture : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::unique_ptr<lv::Lyrvane> tool = std::make_unique<LiveTool<lv::Lyrvane>>();

    LyrvaneFixture()
    {
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    juce::String pedaling() const { return tool->getState().getTree().getProperty (lv::ids::pedaling).toString(); }

    static juce::MouseEvent press (juce::Component& c, int x, int y)
    {
        auto& source = *juce::Desktop::getInstance().getMouseSource (0);
        const juce::Point<float> at ((float) x, (float) y);
        return { source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
    }
};
} // namespace

TEST_F (LyrvaneFixture, TheKeyAtTheSelectionSetsThePedals)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"({"name": "G", "isMajor": 1})", "----#--" },  { R"({"name": "Eb", "isMajor": true})", "--bb--b" },
        { R"({"name": "C#", "isMajor": 1})", "#######" }, { R"({"name": "F#", "isMajor": 0})", "-#--##-" },
        { R"({"name": "A", "isMajor": 0})", "-------" },  { R"({"name": "C"})", "--bb--b" },
        { "[1, 2]", "-------" },                           { R"({"isMajor": 1})", "-------" },
    };
    for (const auto& [payload, expected] : cases)
    {
        tool->getState().getTree().setProperty (lv::ids::pedaling, "bbbbbbb", nullptr);
        tool->setPedalingFromPayload (payload);
        EXPECT_EQ (pedaling(), expected) << payload;
    }
}

TEST_F (LyrvaneFixture, NoKeyOrAKeyOutsideTheTablesKeepsTheSavedPedaling)
{
    for (const char* payload : { "", "not json", R"({"name": "g", "isMajor": 1})", R"({"name": "Fb", "isMajor": 1})",
                                 R"({"name": "Db", "isMajor": 0})" })
    {
        tool->getState().getTree().setProperty (lv::ids::pedaling, "#b-#b-#", nullptr);
        tool->setPedalingFromPayload (payload);
        EXPECT_EQ (pedaling(), "#b-#b-#") << payload;
    }
}

TEST_F (LyrvaneFixture, ApplySendsItsArgumentsInOrderAndOnePostProcessPerReply)
{
    tool->apply();
    ASSERT_EQ (sender.getMethods(), juce::StringArray ({ "apply" }));
    EXPECT_EQ (oneLine (sender.getSent()[0].arg),
               R"({"pedaling": "-------", "spell": "1", "writeGlissWord": "0", "beams": "Beams4", "slur": "1", "lineType": "Straight", )"
               R"("writePlayback": "1", "noSpellKeepNoteHead": "0", "nonWrittenAddBeams": true})");

    auto tree = tool->getState().getTree();
    tree.setProperty (lv::ids::pedaling, "b-x----", nullptr);
    tree.setProperty (lv::ids::beams, "Beams9", nullptr);
    tree.setProperty (lv::ids::spell, false, nullptr);
    tree.setProperty (lv::ids::lineType, "Wavy", nullptr);
    tree.setProperty (lv::ids::nonWrittenAddBeams, false, nullptr);
    tool->apply();
    const auto arg = sender.getSent()[1].arg;
    EXPECT_EQ (arg["pedaling"].toString(), "-------");
    EXPECT_EQ (arg["beams"].toString(), "Beams4");
    EXPECT_EQ (arg["spell"].toString(), "0");
    EXPECT_EQ (arg["lineType"].toString(), "Wavy");
    EXPECT_FALSE ((bool) arg["nonWrittenAddBeams"]);

    sender.reply (0, 1);
    sender.reply (1, 1);
    EXPECT_EQ (sender.getMethods(), juce::StringArray ({ "apply", "apply", "applyPostProcess", "applyPostProcess" }));

    tree.setProperty (lv::ids::pedaling, "#b-#b-#", nullptr);
    tool->insertDiagram();
    EXPECT_EQ (oneLine (sender.getSent().back().arg), R"({"pedaling": "#b-#b-#"})");
    for (const auto& s : sender.getSent())
        EXPECT_FALSE (s.withPressureLimit);
}

TEST_F (LyrvaneFixture, TheWindowFollowsTheStateAndItsControlsWriteIt)
{
    tool->openInterface (Summons::fromSibeliusPlugIn (R"({"name": "G", "isMajor": 1})"));
    auto* window = tool->getGadget();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    auto& body = window->getLvBody();
    auto& drawer = window->getLvDrawer();

    // An empty state's looks.
    EXPECT_TRUE (body.getWrittenOut().isPressed());
    EXPECT_FALSE (drawer.getGliss().isPressed());
    EXPECT_FALSE (drawer.getKeepHead().isPressed());
    EXPECT_TRUE (drawer.getSlur().isPressed() && drawer.getAddBeams().isPressed() && drawer.getWritePlayback().isPressed());
    EXPECT_TRUE (drawer.getBeamsWidget().getSegment (2).isPressed());
    EXPECT_TRUE (drawer.getLineTypeWidget().getSegment (0).isPressed());
    EXPECT_EQ (body.getPedalboard().getSlider ("F").getPosition(), lv::LvPedalPosition::Sharp);

    // The first press changes what the button showed.
    drawer.getSlur().mouseDown (press (drawer.getSlur(), 5, 5));
    drawer.getGliss().mouseDown (press (drawer.getGliss(), 5, 5));
    auto tree = tool->getState().getTree();
    EXPECT_FALSE ((bool) tree[lv::ids::slur]);
    EXPECT_TRUE ((bool) tree[lv::ids::writeGlissWord]);
    EXPECT_FALSE (drawer.getSlur().isPressed());

    tree.setProperty (lv::ids::beams, "Beams9", nullptr);
    EXPECT_TRUE (drawer.getBeamsWidget().getSegment (2).isPressed());
    drawer.getBeamsWidget().getSegment (0).mouseDown (press (drawer.getBeamsWidget().getSegment (0), 2, 2));
    EXPECT_EQ (tree[lv::ids::beams].toString(), "Beams2");
    EXPECT_TRUE (drawer.getBeamsWidget().getSegment (0).isPressed());
    EXPECT_FALSE (drawer.getBeamsWidget().getSegment (2).isPressed());

    tree.setProperty (lv::ids::pedaling, "b?-----", nullptr); // a wrong character shows all natural
    EXPECT_EQ (body.getPedalboard().getSlider ("D").getPosition(), lv::LvPedalPosition::Natural);
}

TEST_F (LyrvaneFixture, PedalSlidersChangeByThirdsAndTheDiagramDrawsThePedals)
{
    tool->openInterface ({});
    EXPECT_FALSE (tool->isInterfaceOpen()); // an open window never keeps the kit running
    auto& body = tool->getGadget()->getLvBody();
    auto& d = body.getPedalboard().getSlider ("D");
    ASSERT_EQ (d.getHeight(), 70);

    juce::StringArray seen;
    juce::ValueTree tree = tool->getState().getTree();
    struct Watch : juce::ValueTree::Listener
    {
        juce::StringArray& seen;
        explicit Watch (juce::StringArray& s) : seen (s) {}
        void valueTreePropertyChanged (juce::ValueTree& t, const juce::Identifier& p) override
        {
            if (p == lv::ids::pedaling)
                seen.add (t[p].toString());
        }
    } watch (seen);
    tree.addListener (&watch);
    d.mouseDown (press (d, 10, 0));
    for (int y : { 10, 22, 23, 40, 45, 46, 69 })
        d.mouseDrag (press (d, 10, y));
    d.mouseDown (press (d, 10, 60)); // the zone already shown
    tree.removeListener (&watch);
    EXPECT_EQ (seen, juce::StringArray ({ "b------", "-------", "#------" }));

    tree.setProperty (lv::ids::pedaling, "b-----#", nullptr);
    auto& diagram = body.getPedalDiagram();
    ASSERT_EQ (diagram.getBounds(), juce::Rectangle<int> (140, 200, 100, 50));
    const auto rects = diagram.getDiagramRectangles();
    ASSERT_EQ (rects.size(), 16u);
    EXPECT_EQ (rects[0], juce::Rectangle<float> (13.0f, 24.5f, 10.0f, 1.0f));  // D's string line
    EXPECT_EQ (rects[1], juce::Rectangle<float> (16.5f, 14.0f, 3.0f, 9.0f));   // D flat, above it
    EXPECT_EQ (rects[13], juce::Rectangle<float> (80.5f, 27.0f, 3.0f, 9.0f));  // A sharp, below it
    EXPECT_EQ (rects[15], juce::Rectangle<float> (44.5f, 12.0f, 1.0f, 26.0f)); // the upright
}

TEST_F (LyrvaneFixture, CommandZAndYAskTheHostToUndoAndRedo)
{
    tool->openInterface ({});
    auto* window = tool->getGadget();
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (window->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::noModifiers, 0)));
    EXPECT_EQ (sender.getMethods(), juce::StringArray ({ "undo", "redo" }));
}

TEST_F (LyrvaneFixture, ClosingSavesTheStateThatTheNextToolReads)
{
    tool->openInterface (Summons::fromSibeliusPlugIn (R"({"name": "Eb", "isMajor": 1})"));
    tool->getGadget()->setTopLeftPosition (140, 110);
    tool->getGadget()->onClose();
    EXPECT_EQ (tool->getGadget(), nullptr);
    ASSERT_TRUE (qvtest::runPostedMessages());

    LiveTool<lv::Lyrvane> next;
    next.adopt ({ .actionSender = &sender, .services = services.services() });
    next.openInterface ({});
    EXPECT_EQ (next.getState().getPedaling().toString(), "--bb--b");
    EXPECT_EQ (next.getGadget()->getPosition(), juce::Point<int> (140, 110));
}
