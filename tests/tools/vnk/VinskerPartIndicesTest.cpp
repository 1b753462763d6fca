// A part list whose indices leave a gap of billions: the parts procedure
// stepped through every missing index on the message thread, one at a time,
// so such a reply from the host froze the kit. It now goes from one part
// to the next at once (the test's time-out catches a return).

#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/vnk/Vinsker.h"

#include <gtest/gtest.h>

TEST (VinskerPartIndices, AGapOfBillionsIsPassedOverAtOnce)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    LiveTool<vnk::Vinsker> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });

    const auto reply = juce::JSON::parse (R"({"scoreFile": "/s.sib", "partList": [
        {"name": "Flute", "partIndex": 0}, {"name": "Far", "partIndex": 2000000000}, {"name": "Oboe", "partIndex": 7}]})");
    tool.loadScoreStateFromData (reply);
    tool.createParts();
    for (size_t answered = 0; answered < sender.getSent().size() && answered < 10; ++answered)
        sender.reply (answered, true);

    juce::StringArray indices;
    for (const auto& sent : sender.getSent())
        indices.add (sent.arg["currentPartIndex"].toString());
    EXPECT_EQ (indices.joinIntoString (","), "0,7,2000000000");
    EXPECT_EQ (tool.getScoreState().getTree()[vnk::ids::procedureExportStatus].toString(), "Finished");
}
