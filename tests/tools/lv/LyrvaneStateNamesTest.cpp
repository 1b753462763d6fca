// A Lyrvane state of a quarter of a million attributes froze the summons
// that read it: each attribute's name went into JUCE's string pool and was
// set through a search of those before it. The state is now refused by the
// limit's name and put aside, and the tool opens on its defaults at once.

#include "engine/product/KitPaths.h"
#include "engine/text/OutsideText.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/lv/Lyrvane.h"

#include <gtest/gtest.h>

TEST (LyrvaneStateNames, AStateOfAQuarterMillionAttributesOpensOnTheDefaults)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    const auto file = KitPaths (home.places()).getTempDirectory().getChildFile ("Lyrvane").getChildFile ("state.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    juce::MemoryOutputStream state;
    state << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<STATE pedaling=\"bbbbbbb\"";
    for (int i = 0; i < 250000; ++i)
        state << " a" << juce::String (i) << "=\"0\"";
    state << "/>\n";
    ASSERT_TRUE (file.replaceWithText (state.toString()));

    LiveTool<lv::Lyrvane> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });
    tool.openInterface (Summons::fromSibeliusPlugIn (R"({"name": "G", "isMajor": 1})"));
    EXPECT_EQ (tool.getState().getPedaling().toString(), "----#--");
    EXPECT_NE (tool.getGadget(), nullptr);

    const auto messages = services.presenter->messages().joinIntoString ("\n");
    EXPECT_TRUE (messages.contains (text::maxOutsideAttributes.name)) << messages;
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "state.xml.unreadable-*").size(), 1);
}
