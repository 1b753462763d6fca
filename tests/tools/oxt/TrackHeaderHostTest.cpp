/*
 * Checks that presses and renames in the track header end up in the host's score. SetUp loads the
 * tool's score from the plug-in's reply, the widgets change it and queue actions in the fake
 * sender, and deliver() plays those actions back to the plug-in. Until deliver() runs, the host's
 * staves do not know of the change.
 */
#include "FakeOxtera.h"
#include "OxtHostPlugin.h"

#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/track/BtnMute.h"
#include "tools/oxt/track/BtnSolo.h"
#include "tools/oxt/track/TrackPropsPanel.h"

using namespace oxt;

namespace
{
// The tool's score read from the stand-in Sibelius (Flute, half muted, and
// Cello; Piano stays outside the editor), and the header widgets' actions
// carried back to the host's plug-in.
struct HeaderHost : test::HostPluginFixture
{
    void SetUp() override
    {
        const auto description = call ("retrieveScore", juce::JSON::parse (R"({"dataStr": "", "includeTempoCurve": false})"));
        // A fatal failure here keeps the test body from running on a score that did not load.
        ASSERT_TRUE (score::io::ScoreLoader (tools.score).load (description, score::io::DecodeMode::Full));
    }

    // The result is dereferenced at once, so staffId must name a staff that has a track in the
    // tool.
    Track track (int staffId) { return *Track::fromStaff (Staff (tools.score.getStaff (staffId))); }

    void press (juce::Component& c)
    {
        c.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                       &c, &c, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false });
    }

    // Hands every action sent so far to the host, in order.
    void deliver()
    {
        for (const auto& sent : tools.sender.sent)
            call (sent.method.toRawUTF8(), dataStr (sent.dataStr));
        // Emptied so that the next deliver() does not send the earlier actions again.
        tools.sender.sent.clear();
    }

    test::FakeOxtera tools;
    TrackStyleSvc styles;
};
} // namespace

TEST_F (HeaderHost, MuteSoloAndRenameReachTheHostScore)
{
    header::BtnMute mute (track (1), tools);
    press (mute);
    deliver();
    // Staff ids count from 1 and the host's vector from 0, so track 1 is staves[0].
    EXPECT_EQ (score->staves[0]->muteMode, 0) << "half muted, then muted by one press";

    // Set on the host's score alone, after loading: the tool's score knows nothing of this solo.
    score->staves[2]->solo = 1;
    header::BtnSolo solo (track (2), tools.score, tools);
    press (solo);
    deliver();
    EXPECT_EQ (score->staves[1]->solo, 1);
    EXPECT_EQ (score->staves[2]->solo, 0) << "a staff outside the editor loses its solo";

    TrackPropsPanel panel (track (2), tools, styles);
    panel.nameEditor.setText ("Cello|staffIndex:1");
    panel.shortNameEditor.setText ("Vc: 2");
    panel.submitAndClose();
    deliver();
    // The bar becomes a slash and the colon a space and a dash, so the typed text cannot start a
    // field of its own and point the rename at staff 1.
    EXPECT_EQ (score->staves[1]->fullName, "Cello/staffIndex -1");
    EXPECT_EQ (score->staves[1]->shortName, "Vc - 2");
    EXPECT_EQ (score->staves[0]->fullName, "Flute") << "no other staff's names change";
}
