#include "OxtHostPlugin.h"

namespace
{
/** The host plug-in over the fixture score (bars of 1024, 768 and 1024
    ticks), after a retrieval has set the working score. */
struct CurveHandlers : oxt::test::RetrievedHostPluginFixture
{
    std::vector<std::shared_ptr<manuscript::FakeText>> texts (int staff = 1)
    {
        std::vector<std::shared_ptr<manuscript::FakeText>> all;
        for (const auto& bar : score->staves[(size_t) staff - 1]->bars)
            for (const auto& text : bar->texts)
                all.push_back (text);
        return all;
    }

    // The texts of a staff that begin with "~" and `marker` (node or inner)
    // as "bar:position:text", in bar and position order.
    juce::String commands (const juce::String& start = "~", int staff = 1)
    {
        juce::StringArray found;
        for (const auto& bar : score->staves[(size_t) staff - 1]->bars)
        {
            std::vector<std::shared_ptr<manuscript::FakeText>> sorted (bar->texts.begin(), bar->texts.end());
            std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a->position < b->position; });
            for (const auto& text : sorted)
                if (text->getPlainText().startsWith (start))
                    found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText());
        }
        return found.joinIntoString (" ");
    }

    int count (const juce::String& start) { return juce::StringArray::fromTokens (commands (start), " ", "").size(); }
};
} // namespace

TEST_F (CurveHandlers, ARampGetsOneInnerTextPerValueStep)
{
    send ("editCurve", "11;1;;1,0,40,0;2,0,90,1;;1:0,40,0#2:0,90,1");
    EXPECT_EQ (commands ("~C11,"), "1:0:~C11,40");
    EXPECT_EQ (commands ("~-C11,"), "2:0:~-C11,90");
    EXPECT_EQ (count ("~.C11,"), 49);
    EXPECT_TRUE (commands ("~.C11,").startsWith ("1:20:~.C11,41 1:41:~.C11,42 "));
    EXPECT_TRUE (commands ("~.C11,").endsWith ("1:1004:~.C11,89"));

    for (const auto& text : texts())
    {
        if (! text->getPlainText().contains ("C11,"))
            continue;
        const auto inner = text->getPlainText().startsWith ("~.");
        EXPECT_EQ (text->styleId, inner ? "text.staff.plain" : "text.staff.technique");
        EXPECT_EQ (text->withFormatting.substring (0, 12), inner ? "\\fArial\\\\s6\\" : "\\fArial\\\\s10");
        EXPECT_EQ (text->dy, 160);
        EXPECT_EQ (text->magneticLayout, 1);
    }
    EXPECT_TRUE (score->redraw);
}

TEST_F (CurveHandlers, StepsAcrossBarLinesAndRedrawnNeighbours)
{
    // 0 to 127 over 512 + 256 ticks: 126 inner texts, those past the bar
    // line counted from the start of bar 2 (768 ticks long).
    send ("editCurve", "11;1;;1,512,0,0;2,256,127,1;;1:512,0,0#2:256,127,1");
    EXPECT_EQ (count ("~.C11,"), 126);
    for (const auto& bar : score->staves[0]->bars)
        for (const auto& text : bar->texts)
        {
            if (text->getPlainText().startsWith ("~.C11,"))
            {
                EXPECT_TRUE (bar->number == 1 ? text->position > 512 : (bar->number == 2 && text->position < 256)) << bar->number << ":" << text->position;
            }
        }

    // One node drawn between the two: both sides are written anew.
    send ("editCurve", "11;1;1,512,0,0;1,768,100,1;1,768,100,1;2,256,127,1;1:768,100,1");
    EXPECT_EQ (commands ("~C11,") + " " + commands ("~-C11,"), "1:512:~C11,0 1:768:~-C11,100 2:256:~-C11,127");
    EXPECT_EQ (count ("~.C11,"), 99 + 26);
    EXPECT_TRUE (commands ("~.C11,").contains ("1:765:~.C11,99 ")) << commands ("~.C11,"); // the last step before the new node

    // A jump node after a ramp node: its text alone, no inner texts.
    send ("editCurve", "11;1;2,256,127,1;3,0,10,0;3,0,10,0;;3:0,10,0");
    EXPECT_EQ (commands ("~C11,10"), "3:0:~C11,10");
    EXPECT_EQ (count ("~.C11,"), 125);
}

TEST_F (CurveHandlers, ATabooOfOtherTextsAndEmptyRecords)
{
    auto& bar1 = *score->staves[0]->bars[0];
    bar1.addText (300, "~C1,5");
    bar1.addText (310, "~C110,5");
    bar1.addText (320, "espr.");
    const auto before = commands ("");
    send ("editCurve", "11;1;");
    send ("editCurve", "11;1;;;;;");
    send ("eraseCurve", "11;1;");
    send ("eraseCurve", "11;9;1,0,0:1:2,0,0:1"); // no such staff
    EXPECT_EQ (commands (""), before);

    send ("editCurve", "11;1;;1,0,0,0;2,0,100,1;;1:0,0,0#2:0,100,1");
    send ("editCurve", "1;1;;1,0,0,0;1,100,5,0;;1:0,0,0|100,5,0");
    send ("eraseCurve", "11;1;1,0,0:0:2,0,100:0");
    EXPECT_EQ (commands ("~C1,") + " " + commands ("~C110") + " " + commands ("espr"), "1:0:~C1,0 1:100:~C1,5 1:300:~C1,5 1:310:~C110,5 1:320:espr.");
    EXPECT_EQ (commands ("~.C11,") + commands ("~C11,") + commands ("~-C11,"), "");
}

TEST_F (CurveHandlers, ErasingJoinsTheSurvivorsOnlyIntoARamp)
{
    send ("editCurve", "7;1;;1,0,0,0;3,0,100,1;;1:0,0,0|512,50,1#2:0,60,1#3:0,100,1");
    ASSERT_GT (count ("~.C7,"), 0);

    // Both ends open: the bounding node texts stay, everything between goes,
    // offset 0 of the bar between included; then a ramp joins them.
    send ("eraseCurve", "7;1;1,0,0:1:3,0,100:1");
    EXPECT_EQ (commands ("~C7,") + " " + commands ("~-C7,"), "1:0:~C7,0 3:0:~-C7,100");
    EXPECT_EQ (count ("~.C7,"), 99);

    // Into a jump node: no inner texts, as the tool draws a step there.
    send ("editCurve", "7;1;1,0,0,0;2,0,50,0;2,0,50,0;3,0,100,1;2:0,50,0");
    send ("eraseCurve", "7;1;1,0,0:1:3,0,100:1");
    send ("editCurve", "7;1;1,0,0,0;3,0,100,0;3,0,100,0;;3:0,100,0");
    EXPECT_EQ (count ("~.C7,"), 0);
    send ("eraseCurve", "7;1;1,0,0:1:3,0,100:1");
    EXPECT_EQ (count ("~.C7,"), 0);
    EXPECT_EQ (commands ("~C7,"), "1:0:~C7,0 3:0:~C7,100");

    // Nothing after the erased run: its last node's own text goes too.
    send ("eraseCurve", "7;1;1,0,0:1:3,0,100:0");
    EXPECT_EQ (commands ("~C7,") + commands ("~-C7,"), "1:0:~C7,0");
}

TEST_F (CurveHandlers, PitchBendTextsFollowTheSoundSet)
{
    // Staff 1 plays NotePerformer; staff 2 another sound set until it is set.
    send ("editCurve", "B;2;;1,0,100,0;1,0,100,0;;1:0,100,0");
    EXPECT_EQ (commands ("~B", 2), "1:0:~B0,100");

    score->staves[1]->soundSet = "NotePerformer";
    send ("editCurve", "B;2;;1,0,512,0;1,512,516,1;;1:0,512,0|512,516,1");
    EXPECT_EQ (commands ("~", 2), "1:0:~B0,64 1:128:~.B2,64 1:256:~.B4,64 1:384:~.B6,64 1:512:~-B8,64");
    const auto& node = *score->staves[1]->bars[0]->texts.front();
    EXPECT_EQ (node.withFormatting, "\\fArial\\\\s10\\~B0,64");

    send ("editCurve", "B;2;;1,0,1023,0;1,0,1023,0;;1:0,1023,0");
    send ("editCurve", "B;2;;2,0,0,0;2,0,0,0;;2:0,0,0");
    EXPECT_TRUE (commands ("~", 2).startsWith ("1:0:~B126,71 "));
    EXPECT_TRUE (commands ("~", 2).endsWith (" 2:0:~B0,56"));

    // A staff's pitch-bend erase leaves its controller texts alone.
    send ("editCurve", "11;2;;1,700,3,0;1,700,3,0;;1:700,3,0");
    send ("eraseCurve", "B;2;1,0,1023:0:2,0,0:0");
    EXPECT_EQ (commands ("~", 2), "1:700:~C11,3");
}
