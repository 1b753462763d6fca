/*
 * Drives the real window through its own controls, with a recording sender, chooser and runner
 * behind it. A test opens the window on a stem list written as XML, clicks or calls a control's
 * callback, and then reads both the control and the tool's state, because each has to follow the
 * other. Rows, ticks and scroll place are derived from the stems in the score state, so a change
 * made there directly must show in the window as well.
 */
#include "tests/engine/product/TestServices.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tests/tools/vd/RecordingRunner.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/vd/Vardex.h"
#include "tools/vd/window/VdGadget.h"

#include <gtest/gtest.h>

namespace
{
using qvtest::RecordingRunner;

struct VardexWindow : ::testing::Test
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::TempFolder folder;
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    // Declared last and therefore destroyed first, while the sender and the services it uses still
    // exist.
    std::unique_ptr<vd::Vardex> tool = std::make_unique<LiveTool<vd::Vardex>>();

    VardexWindow()
    {
        // The runner goes in before services() is called, so the tool is handed the recording one.
        services.processes = runner;
        tool->adopt ({ .actionSender = &sender, .services = services.services() });
    }

    // Opens the window on a score whose stored list holds the stems given
    // (ids 1, 2 ...; "-" before a name leaves it unticked).
    vd::VdGadget& open (std::initializer_list<const char*> stems)
    {
        // Builds the payload a score would send: "-Brass" in second place becomes a STEM with id
        // 2, the name "Brass" and selected="0".
        juce::String xml = "<SCORE_STATE><STEM_LIST>";
        int id = 0;
        for (juce::String stem : stems)
            xml << "<STEM id=\"" << ++id << "\" name=\"" << stem.trimCharactersAtStart ("-") << "\""
                << (stem.startsWith ("-") ? " selected=\"0\"" : "") << "/>";
        xml << "</STEM_LIST></SCORE_STATE>";
        tool->openInterface (Summons::fromSibeliusPlugIn (folder.get().getFullPathName() + "|" + xml));
        // A later call may build a new window, so a reference from an earlier one must not be used
        // after it.
        return *tool->getGadget();
    }

    // One character per stem in list order, so "x-x" means that only the second is unticked.
    juce::String ticks() const
    {
        juce::String text;
        for (const auto& stem : tool->getScoreState().getOrCreateStemList().getStems())
            text << (stem.isSelected() ? "x" : "-");
        return text;
    }
};
} // namespace

TEST_F (VardexWindow, ToggleAllFollowsTheTicksAndSetsThemAll)
{
    // An empty list counts as unchecked, not as all ticked.
    EXPECT_EQ (open ({}).getToggleAll().getState(), ui::CheckBox::unchecked);

    auto& gadget = open ({ "Winds", "-Brass", "Strings" });
    EXPECT_EQ (gadget.getToggleAll().getState(), ui::CheckBox::mixed);
    // From the mixed state a click ticks every stem; only a click on the full state clears them.
    gadget.getToggleAll().simulateClick();
    EXPECT_EQ (ticks(), "xxx");
    EXPECT_EQ (gadget.getToggleAll().getState(), ui::CheckBox::checked);
    gadget.getToggleAll().simulateClick();
    EXPECT_EQ (ticks(), "---");
    EXPECT_EQ (gadget.getToggleAll().getState(), ui::CheckBox::unchecked);

    // A row's own box writes its stem.
    gadget.getStemList().getRow (1)->getCheckBox().simulateClick();
    EXPECT_EQ (ticks(), "-x-");
    EXPECT_EQ (gadget.getToggleAll().getState(), ui::CheckBox::mixed);
}

TEST_F (VardexWindow, TheSecondOptionRowFollowsTheFormat)
{
    auto& panel = open ({}).getOptionsPanel();
    EXPECT_EQ (panel.getSecondCaption(), "BIT DEPHT");
    // The callback is called directly, as a choice in the list would do, so no popup has to open.
    panel.getFormatCombo().onChange ("Mp3");
    EXPECT_EQ (tool->getState().getTree()["audioFormat"].toString(), "Mp3");
    EXPECT_EQ (panel.getSecondCaption(), "BIT RATE");
    EXPECT_TRUE (panel.getBitRateCombo().isVisible());
    EXPECT_FALSE (panel.getBitDepthCombo().isVisible());
    EXPECT_EQ (panel.getBitRateCombo().getSelectedId(), "Default");

    panel.getBitRateCombo().onChange ("192kbps");
    panel.getFormatCombo().onChange ("Wav");
    EXPECT_EQ (panel.getSecondCaption(), "BIT DEPHT");
    EXPECT_TRUE (panel.getBitDepthCombo().isVisible());
    EXPECT_FALSE (panel.getBitRateCombo().isVisible());
    // The bit rate chosen under Mp3 stays stored while its combo is hidden.
    EXPECT_EQ (tool->getState().getTree()["bitRate"].toString(), "192kbps");
}

TEST_F (VardexWindow, EditsANameInPlaceAsALegalFileName)
{
    auto& gadget = open ({ "Winds" });
    auto* row = gadget.getStemList().getRow (0);
    auto& editor = row->getNameEditor();
    // The click has to land in the name area, given in the row's own coordinates, to open the
    // editor.
    row->mouseDown (qvtest::mouseEventAt (*row, row->getNameArea().getCentre().toFloat()));
    ASSERT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getText(), "Winds");

    editor.setText ("Low/Brass: 1");
    // Escape throws the typed text away, so the stored name stays "Winds".
    editor.onEscapeKey();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_EQ (tool->getScoreState().findStemById (1).getName(), "Winds");

    row->showNameEditor();
    editor.setText ("Low/Brass: 1");
    // Losing the focus stores the text. "/" and ":" are dropped but the space stays, unlike in
    // names made from staves, where it becomes "-".
    editor.onFocusLost();
    EXPECT_EQ (tool->getScoreState().findStemById (1).getName(), "LowBrass 1");
}

TEST_F (VardexWindow, TheListScrollsAndKeepsItsPlaceWithinRange)
{
    auto& gadget = open ({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15" });
    auto& list = gadget.getStemList();
    ASSERT_EQ (list.getNumRows(), 15);
    // Fifteen rows of 25 pixels less the visible height is the furthest the list can scroll.
    const float maximum = 15.0f * 25.0f - (float) list.getHeight();
    // Without more than 50 pixels of room the scroll below would be clamped and the row positions
    // would not hold.
    ASSERT_GT (maximum, 50.0f);

    list.getScrollBar().onScroll (50.0f);
    EXPECT_EQ (list.getRow (0)->getY(), -50);
    // Row 2 starts at 2 x 25 = 50, which a scroll of 50 brings to the top.
    EXPECT_EQ (list.getRow (2)->getY(), 0);

    // Adding keeps the place; removing down to a short list clamps it.
    sender.clear();
    tool->addStemFromSelection();
    sender.replyToLast (juce::JSON::parse (R"({"stemId": 16, "name": "Vc.", "staffCount": 1})"));
    ASSERT_EQ (list.getNumRows(), 16);
    EXPECT_EQ (list.getRow (0)->getY(), -50);
    // Far past the end: the place is clamped to 400 pixels of rows less the height.
    list.getScrollBar().onScroll (10000.0f);
    EXPECT_FLOAT_EQ (list.getScrollMgr().getScrollPos(), 16.0f * 25.0f - (float) list.getHeight());
    auto stems = tool->getScoreState().getOrCreateStemList();
    // Removes the ids 16 to 4 straight from the list, with no host reply, leaving three rows of 75
    // pixels in all. They fit, so the only place left is 0.
    for (int id = 16; id > 3; --id)
        stems.removeStem (tool->getScoreState().findStemById (id));
    EXPECT_EQ (list.getNumRows(), 3);
    EXPECT_FLOAT_EQ (list.getScrollMgr().getScrollPos(), 0.0f);
    EXPECT_EQ (list.getRow (0)->getY(), 0);
}

TEST_F (VardexWindow, TheFolderButtonsChooseAndShowTheExportFolder)
{
    auto& gadget = open ({});
    const auto start = folder.get().getFullPathName();
    const auto other = folder / "stems";
    juce::File next;
    bool answer = false;
    // The lambda holds answer and next by reference, so the test changes the dialog's reply
    // between clicks.
    services.chooser->answer = [&] (const FileChoice& choice)
    {
        EXPECT_EQ (choice.title, "Select output folder...");
        EXPECT_EQ (choice.what, ChooseWhat::folder);
        EXPECT_EQ (choice.start, tool->getScoreState().getExportFolder());
        return answer ? next.getFullPathName() : juce::String();
    };

    gadget.getSelectFolderButton().onClick(); // closed without a choice
    answer = true;
    next = other; // not there yet
    gadget.getSelectFolderButton().onClick();
    // Covers both clicks: neither an empty answer nor a folder that does not exist replaces the
    // old one.
    EXPECT_EQ (tool->getScoreState().getExportFolder(), start);

    other.createDirectory();
    gadget.getSelectFolderButton().onClick();
    EXPECT_EQ (tool->getScoreState().getExportFolder(), other.getFullPathName());

    // "Show" hands the folder to the file manager, and only an existing one.
    gadget.getShowButton().onClick();
    EXPECT_EQ (runner->started, juce::StringArray ("xdg-open " + other.getFullPathName()));
    other.deleteRecursively();
    gadget.getShowButton().onClick();
    // The count stays at the one start from before the folder was deleted, as its existence is
    // checked at each click.
    EXPECT_EQ (runner->started.size(), 1);
}
