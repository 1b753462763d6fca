/*
 * Checks the message that inserting a diagram hands to the action sender. Each test puts values in
 * the tool's state or leaves it as started, calls insertDiagram, and reads back what the recording
 * sender kept. The fingering, size and SVG in that message must all come from the same state.
 */
#include "tools/brv/BrvProduct.h"

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

#include <gtest/gtest.h>

namespace
{
struct BrvInsert : ::testing::Test
{
    // The order of these members matters: services is built from home, and tool, declared last, is
    // destroyed before the sender it holds a pointer to.
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<brv::BrvProduct> tool;

    BrvInsert()
    {
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
    }
};
} // namespace

TEST_F (BrvInsert, SendsTheFingeringObjectItsSizeAndTheKitsSvg)
{
    const auto fingeringText = juce::File (QV_BRV_FIXTURES).getChildFile ("marks-and-spots.json").loadFileAsString();
    tool.getState().setFingeringText (fingeringText);
    // Written straight into the tree, as stored text would be, so the tool has to interpret the
    // word itself.
    tool.getState().getTree().setProperty ("diagramSize", "Big", nullptr);
    tool.insertDiagram();

    // The joined names match only if exactly one call was made, which also makes the first entry
    // below valid to read.
    ASSERT_EQ (sender.getMethods().joinIntoString (","), "insertDiagram");
    const auto& sent = sender.getSent()[0];
    EXPECT_EQ (sent.plugin, "Brevon");
    EXPECT_FALSE (sent.withPressureLimit);
    EXPECT_FALSE ((bool) sent.onResponse);
    auto* arg = sent.arg.getDynamicObject();
    ASSERT_NE (arg, nullptr);
    // The count and the names by index fix both the set of properties and their order.
    ASSERT_EQ (arg->getProperties().size(), 3);
    EXPECT_EQ (arg->getProperties().getName (0).toString(), "fingering");
    EXPECT_EQ (arg->getProperties().getName (1).toString(), "diagramSize");
    EXPECT_EQ (arg->getProperties().getName (2).toString(), "svgContent");
    EXPECT_TRUE (sent.arg["fingering"].isObject()); // an object, never its text
    EXPECT_EQ (sent.arg["diagramSize"].toString(), "Big");
    const auto fingering = brv::BrvFingering::fromString (fingeringText);
    EXPECT_EQ (sent.arg["svgContent"].toString(), brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Big));
    // Compared as JSON text, since juce::var compares objects by pointer and these two were built
    // separately.
    EXPECT_EQ (juce::JSON::toString (sent.arg["fingering"]), juce::JSON::toString (fingering.toVar()));
}

TEST_F (BrvInsert, SizesOutsideTheThreeGoAsDefault)
{
    struct Case
    {
        const char* stored;
        const char* sent;
    };
    // The match is exact and case-sensitive: "big" goes out as "Default", just like the unknown
    // "Mid" and the empty text.
    const Case cases[] = { { "Small", "Small" }, { "Default", "Default" }, { "Big", "Big" }, { "Mid", "Default" }, { "", "Default" }, { "big", "Default" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // Without this the sends of earlier rounds would pile up, and entry 0 would still be the
        // first round's.
        sender.clear();
        tool.getState().getTree().setProperty ("diagramSize", c.stored, nullptr);
        tool.insertDiagram();
        ASSERT_EQ (sender.getSent().size(), 1u);
        EXPECT_EQ (sender.getSent()[0].arg["diagramSize"].toString(), c.sent);
    }
}

TEST_F (BrvInsert, AFirstStartWithoutFilesSendsTheEmptyDiagram)
{
    // Nothing is set beforehand, so the message shows the state's own defaults; an SVG is sent
    // even with no chord or spots.
    tool.insertDiagram();
    ASSERT_EQ (sender.getSent().size(), 1u);
    const auto& arg = sender.getSent()[0].arg;
    EXPECT_EQ (arg["fingering"]["chordName"].toString(), "");
    EXPECT_EQ (arg["fingering"]["stringModes"].size(), 0);
    EXPECT_EQ (arg["fingering"]["spots"].size(), 0);
    EXPECT_EQ (arg["diagramSize"].toString(), "Default");
    EXPECT_TRUE (arg["svgContent"].toString().startsWith ("<svg"));
}
