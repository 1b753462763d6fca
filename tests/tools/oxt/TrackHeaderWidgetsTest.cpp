/*
 * Exercises the mute and solo buttons, the name label and the properties panel against a fake
 * tool, without a host. A press or a submit changes the score's model at once and, for a notation
 * track, also queues an action whose text is compared here character by character. Audio tracks
 * take the same route through the widgets but send nothing. Tracks supplies the score and the list
 * of sent actions, and Panel adds an open properties panel with a count of its close requests.
 */
#include "FakeOxtera.h"

#include "tests/support/TestSupport.h"

#include "tools/oxt/track/BtnMute.h"
#include "tools/oxt/track/BtnSolo.h"
#include "tools/oxt/track/TrackNameLabel.h"
#include "tools/oxt/track/TrackPropsPanel.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
// An audio track first, then three notation tracks on staves 1, 2 and 3.
struct Tracks
{
    // Staves 1 to 3 are named "Staff 1" to "Staff 3", the names the panel tests expect to find in
    // the editors.
    Tracks()
    {
        for (int id = 1; id <= 3; ++id)
        {
            Staff staff (tools.score.getOrCreateStaff (id));
            staff.setName ("Staff " + juce::String (id));
        }
        audio = tools.score.addAudioTrack ("Drums");
    }

    // Dereferenced without a check, so pass one of the ids 1 to 3 that the constructor made.
    Track trackOf (int staffId) { return *Track::fromStaff (Staff (tools.score.getStaff (staffId))); }
    Staff staff (int id) { return Staff (tools.score.getStaff (id)); }
    std::vector<test::SentAction>& sent() { return tools.sender.sent; }

    static void press (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
        c.mouseDown (e);
    }

    test::FakeOxtera tools;
    // Track needs a tree to be built, so it starts on an invalid one and the constructor's body
    // assigns the real audio track.
    Track audio { juce::ValueTree() };
    TrackStyleSvc styles;
};

juce::Colour centrePixel (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    // Painted into an image, so the component needs no window; false keeps the component's own
    // alpha in play.
    c.paintEntireComponent (g, false);
    // The sample lies 4 pixels left of the middle and 5 below it: for the 80 by 20 label that is
    // (36, 15).
    return image.getPixelAt (c.getWidth() / 2 - 4, c.getHeight() / 2 + 5);
}
} // namespace

TEST (HeaderButtons, MuteCyclesAHalfMutedStaffThroughMutedAndBack)
{
    Tracks t;
    auto staff = t.staff (2);
    staff.setMute (Staff::HalfMuted);
    // Another track is selected first, so the press can be seen to replace the selection rather
    // than add to it.
    t.tools.selection.addTrack (t.trackOf (1));

    header::BtnMute mute (t.trackOf (2), t.tools);
    EXPECT_FALSE (mute.isOn) << "half muted shows off";

    // Modifier keys do not turn the press into an added selection.
    Tracks::press (mute, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    // Half muted goes to muted, not to unmuted, and the next press clears the mute altogether. The
    // half mute does not come back.
    EXPECT_EQ (staff.getMute(), Staff::Muted);
    EXPECT_TRUE (mute.isOn);
    EXPECT_TRUE (t.trackOf (2).isSelected());
    EXPECT_FALSE (t.trackOf (1).isSelected());

    Tracks::press (mute);
    EXPECT_EQ (staff.getMute(), Staff::NotMuted);
    EXPECT_FALSE (mute.isOn);

    ASSERT_EQ (t.sent().size(), 2u);
    EXPECT_EQ (t.sent()[0].method, "staffMute");
    // The record is the staff id, a comma and one letter: M for muted, N for not muted.
    EXPECT_EQ (t.sent()[0].dataStr, "2,M");
    EXPECT_EQ (t.sent()[1].dataStr, "2,N");
}

TEST (HeaderButtons, SoloSendsTheStavesOfTheTrackListAndLeavesTheOthers)
{
    Tracks t;
    // Staff 1 is soloed before the button exists, to show that a press on staff 3 changes staff 3
    // alone.
    t.staff (1).setSolo (true);
    header::BtnSolo solo (t.trackOf (3), t.tools.score, t.tools);

    Tracks::press (solo);
    EXPECT_TRUE (t.staff (3).getSolo());
    EXPECT_TRUE (t.staff (1).getSolo()) << "several staves may be soloed";
    Tracks::press (solo);
    EXPECT_FALSE (t.staff (3).getSolo());

    ASSERT_EQ (t.sent().size(), 2u);
    EXPECT_EQ (t.sent()[0].method, "staffSolo");
    // Three fields parted by semicolons: the pressed staff, T or F for its new solo, and the ids
    // of the staves in the track list.
    EXPECT_EQ (t.sent()[0].dataStr, "3;T;1,2,3") << "the audio track gives no id";
    EXPECT_EQ (t.sent()[1].dataStr, "3;F;1,2,3");

    // A change from elsewhere (a reload) reaches the button's look.
    t.staff (3).setSolo (true);
    // No press happens between the change and this check, so the button must be following the
    // model by itself.
    EXPECT_TRUE (solo.isOn);
}

TEST (HeaderButtons, AudioTrackButtonsStayInsideTheTool)
{
    Tracks t;
    header::BtnMute mute (t.audio, t.tools);
    header::BtnSolo solo (t.audio, t.tools.score, t.tools);

    Tracks::press (mute);
    Tracks::press (solo);
    Tracks::press (solo);
    // An audio track has no staff, so the flags are on its own tree. One press leaves mute on, two
    // presses bring solo back to off.
    EXPECT_TRUE (static_cast<bool> (t.audio.getValueTree()[ids::mute]));
    EXPECT_FALSE (static_cast<bool> (t.audio.getValueTree()[ids::solo]));
    EXPECT_TRUE (mute.isOn);
    EXPECT_FALSE (solo.isOn);
    EXPECT_TRUE (t.audio.isSelected());
    EXPECT_TRUE (t.sent().empty());
}

TEST (HeaderButtons, PaintTheFaceInTheOnColourOnlyWhileOn)
{
    header::HeaderButton button;
    // With no label there is no text that could cover the sampled pixel.
    button.label = "";
    EXPECT_EQ (button.getWidth(), 21);
    EXPECT_EQ (centrePixel (button), juce::Colour (0xff666666u));
    button.isOn = true;
    button.onColour = juce::Colour (0xffffa500u);
    EXPECT_EQ (centrePixel (button), juce::Colour (0xffffa500u));
}

TEST (TrackNameLabel, ShowsTheDisplayNameAndReportsPresses)
{
    Tracks t;
    TrackNameLabel label (t.audio);
    label.setSize (80, 20);
    int clicks = 0;
    // Shift counts 10 and a plain press 1, so the total tells whether the modifiers reached the
    // callback, not just that it ran.
    label.onClick = [&] (const juce::MouseEvent& e) { clicks += e.mods.isShiftDown() ? 10 : 1; };
    Tracks::press (label, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (clicks, 10);

    const auto before = centrePixel (label);
    // Apart from the mouse source and the label, the event's fields are empty or zero.
    label.mouseEnter ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &label, &label, {}, {}, {}, 0, false });
    EXPECT_TRUE (label.isHovered());
    EXPECT_NE (centrePixel (label), before) << "the fill lightens under the mouse";
}

namespace
{
// Tracks is a base rather than a member, so the score, the audio track and the styles exist before
// the panel is built on them and outlive it.
struct Panel : Tracks
{
    // The staff-2 track, or the audio track.
    explicit Panel (bool onAudio = false)
        : panel (onAudio ? audio : trackOf (2), tools, styles)
    {
        panel.setSize (80, 78);
        // Closing is only counted: the panel stays alive, so a test can submit it more than once.
        panel.onClose = [this] { ++closes; };
    }

    // The editor answers Return through a posted message.
    void returnIn (juce::TextEditor& editor)
    {
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Without this the posted message would still be waiting, and the checks after Return
        // would see the old names.
        qvtest::runPostedMessages();
    }

    TrackPropsPanel panel;
    int closes = 0;
};

using StaffPanel = Panel;
} // namespace

TEST (TrackPropsPanel, ReturnStoresAndSendsBothNamesOfAStaff)
{
    StaffPanel p;
    EXPECT_EQ (p.panel.nameEditor.getText(), "Staff 2");
    EXPECT_EQ (p.panel.shortNameEditor.getText(), "");

    p.panel.nameEditor.setText ("Flute ");
    p.panel.shortNameEditor.setText ("Fl.");
    // Return in either editor submits both names: here it comes from the short name, further down
    // from the full name.
    p.returnIn (p.panel.shortNameEditor);

    EXPECT_EQ (p.staff (2).getName(), "Flute ") << "stored as typed, blanks included";
    EXPECT_EQ (p.staff (2).getShortName(), "Fl.");
    ASSERT_EQ (p.sent().size(), 1u);
    EXPECT_EQ (p.sent()[0].method, "setTrackProps");
    EXPECT_EQ (p.sent()[0].dataStr, "staffIndex:2|name:Flute |shortName:Fl.");
    EXPECT_EQ (p.closes, 1);

    // An absent short name goes out empty; the record keeps its form.
    p.staff (2).getValueTree().removeProperty (ids::shortName, nullptr);
    p.returnIn (p.panel.nameEditor);
    // Index 1 is the second submit. The shortName field is still there with nothing after its
    // colon, so the record has three fields either way.
    EXPECT_EQ (p.sent()[1].dataStr, "staffIndex:2|name:Flute |shortName:");
    EXPECT_EQ (p.closes, 2);
}

TEST (TrackPropsPanel, SeparatorsInANameNeverRetargetTheRecord)
{
    StaffPanel p;
    // Left as typed, this name would put a second staffIndex field into the record, naming staff
    // 1.
    p.panel.nameEditor.setText ("A|staffIndex:1");
    p.panel.shortNameEditor.setText ("B: in G");
    p.panel.submitAndClose();

    ASSERT_EQ (p.sent().size(), 1u);
    EXPECT_EQ (p.sent()[0].dataStr, "staffIndex:2|name:A/staffIndex -1|shortName:B - in G");
    EXPECT_EQ (p.staff (2).getName(), "A/staffIndex -1") << "the model keeps what the host gets";
    EXPECT_EQ (p.staff (1).getName(), "Staff 1");
}

TEST (TrackPropsPanel, AnAudioTrackIsRenamedInsideTheTool)
{
    Panel p (true);
    EXPECT_EQ (p.panel.nameEditor.getText(), "Drums");
    // The colon survives on an audio track: no record is built from the name, so nothing in it has
    // to be replaced.
    p.panel.nameEditor.setText ("Loop: 2");
    p.returnIn (p.panel.nameEditor);
    EXPECT_EQ (p.audio.getDisplayName(), "Loop: 2");
    EXPECT_TRUE (p.sent().empty());
    EXPECT_EQ (p.closes, 1);
}

TEST (TrackPropsPanel, SubmitCarriesTheStyleOverridesThrough)
{
    struct Case
    {
        const char* colourIn;
        const char* initialsIn;
        const char* shown;
        const char* colourOut; // nullptr: removed
        const char* initialsOut;
    };

    // Row one shows FF8800 without its alpha of 80 and writes it back opaque as ffff8800, with the
    // blanks trimmed from Fl. Row two drops the empty initials but keeps the colour. In row three
    // there is no colour and the initials are just blanks, so neither property is left.
    const Case cases[] = {
        { "80ff8800", " Fl ", "FF8800", "ffff8800", "Fl" },
        { "ffffa500", "", "FFA500", "ffffa500", nullptr },
        { nullptr, "  ", "", nullptr, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        StaffPanel p;
        auto node = p.staff (2).getOrCreateStaffMetaData().getOrCreateTrackStyleOverrides().getValueTree();
        if (c.colourIn != nullptr)
            node.setProperty (ids::backgroundColor, c.colourIn, nullptr);
        node.setProperty (ids::initials, c.initialsIn, nullptr);
        // The panel was built before these overrides were set, so the editor's text has to follow
        // the model.
        EXPECT_EQ (p.panel.colorEditor.getText(), c.shown);

        p.panel.submitAndClose();
        // Presence is checked apart from the value, because a missing property and an empty one
        // both read as empty text.
        EXPECT_EQ (node.hasProperty (ids::backgroundColor), c.colourOut != nullptr);
        if (c.colourOut != nullptr)
        {
            EXPECT_EQ (node[ids::backgroundColor].toString(), c.colourOut);
        }
        EXPECT_EQ (node.hasProperty (ids::initials), c.initialsOut != nullptr);
        if (c.initialsOut != nullptr)
        {
            EXPECT_EQ (node[ids::initials].toString(), c.initialsOut);
        }
    }

    // A staff without overrides is left with an empty overrides node.
    StaffPanel p;
    // Nothing was typed, yet the submit creates the overrides node; having no properties, it
    // overrides neither colour nor initials.
    p.panel.submitAndClose();
    const auto overrides = p.staff (2).findStaffMetaData()->findTrackStyleOverrides();
    ASSERT_TRUE (overrides.has_value());
    EXPECT_EQ (overrides->getValueTree().getNumProperties(), 0);
}
