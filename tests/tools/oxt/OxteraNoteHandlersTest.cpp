#include "OxtHostPlugin.h"

namespace
{
/** The host plug-in over the fixture score (bars of 1024, 768 and 1024
    ticks), after a retrieval has set the working score. */
struct NoteHandlers : oxt::test::RetrievedHostPluginFixture
{
    // The note commands of a staff as "bar:position:text", in bar and position order.
    juce::String commands (int staff = 1)
    {
        juce::StringArray found;
        for (const auto& bar : score->staves[(size_t) staff - 1]->bars)
            for (const auto& text : bar->texts)
                if (text->getPlainText().startsWith ("~N"))
                    found.add (juce::String (bar->number) + ":" + juce::String (text->position) + ":" + text->getPlainText());
        return found.joinIntoString (" ");
    }

    manuscript::FakeNote& note (int staff, int bar, int noteRest, int index)
    {
        return *score->staves[(size_t) staff - 1]->bars[(size_t) bar - 1]->noteRests[(size_t) noteRest - 1]->notes[(size_t) index];
    }
};
} // namespace

TEST_F (NoteHandlers, CommandNotesAreWrittenAcrossBarLines)
{
    const auto before = commands();
    send ("commandNoteInsert", "1,1,768,60,90,256"); // ends on the bar line
    send ("commandNoteInsert", "1,3,768,62,80,256"); // ends on the staff's last bar line
    send ("commandNoteInsert", "1,2,0,64,70,1000"); // ends inside bar 3
    EXPECT_EQ (commands(), before + " 1:768:~N60,90 2:0:~N60,0 2:0:~N64,70 3:232:~N64,0 3:768:~N62,80");

    const auto& text = *score->staves[0]->bars[0]->texts.back();
    EXPECT_EQ (text.withFormatting, "\\fArial\\\\s12\\~N60,90");
    EXPECT_EQ (text.styleId, "text.staff.plain");
    EXPECT_EQ (text.dy, 128);
    EXPECT_EQ (text.magneticLayout, 1);
}

TEST_F (NoteHandlers, CommandNotesMoveResizeAndTakeVelocities)
{
    send ("commandNoteInsert", "1,1,512,60,90,256");
    send ("commandNoteInsert", "1,1,512,60,30,512"); // the same pitch and place: found second
    const auto base = juce::String ("1:256:~N72,100 ");

    // Moved into bar 2 and lengthened: the wording stays, velocity included.
    send ("noteSound", "C,1,1,512,60,256,2,128,384");
    EXPECT_EQ (commands(), base + "1:512:~N60,30 2:0:~N60,0 2:128:~N60,90 2:512:~N60,0");

    send ("noteVel", "1,2,C,128,60,384,F,0");
    EXPECT_EQ (commands(), base + "1:512:~N60,30 2:0:~N60,0 2:128:~N60,1 2:512:~N60,0");

    // A record of a note that is not there changes nothing, the next still runs.
    send ("noteErase", "1,3,C,0,61,256;1,2,C,128,60,384");
    EXPECT_EQ (commands(), base + "1:512:~N60,30 2:0:~N60,0");
    EXPECT_TRUE (score->selection->notes.empty());
    EXPECT_EQ (score->viewMovesToSelection, 0);
}

TEST_F (NoteHandlers, WrittenNotesTakePlaybackOverridesAndAreSelected)
{
    send ("noteSound", "W,1,1,2,1,,-16,F;W,1,1,2,0,,F,300");
    EXPECT_TRUE (note (1, 1, 2, 1).useOriginalDeltaSr);
    EXPECT_EQ (note (1, 1, 2, 1).originalDeltaSr, -16);
    EXPECT_FALSE (note (1, 1, 2, 1).useOriginalDuration);
    EXPECT_FALSE (note (1, 1, 2, 0).useOriginalDeltaSr);
    EXPECT_TRUE (note (1, 1, 2, 0).useOriginalDuration);
    EXPECT_EQ (note (1, 1, 2, 0).originalDuration, 300);
    ASSERT_EQ (score->selection->notes.size(), 2u);
    EXPECT_FALSE (score->selection->isPassage);
    EXPECT_EQ (score->viewMovesToSelection, 1);

    send ("noteVel", "1,1,W,2,1,,T,110;1,1,W,2,0,,F,-1");
    EXPECT_TRUE (note (1, 1, 2, 1).useOriginalVelocity);
    EXPECT_EQ (note (1, 1, 2, 1).originalVelocity, 110);
    EXPECT_FALSE (note (1, 1, 2, 0).useOriginalVelocity);
    EXPECT_EQ (score->viewMovesToSelection, 1) << "noteVel leaves the selection";

    send ("noteErase", "1,1,W,2,0,");
    EXPECT_FALSE (note (1, 1, 2, 0).useOriginalDuration);
    ASSERT_EQ (score->selection->notes.size(), 1u);
    EXPECT_EQ (score->viewMovesToSelection, 2);
}

TEST_F (NoteHandlers, EmptyRecordsLeaveTheScoreUnchanged)
{
    const auto before = juce::JSON::toString (manuscript::FakeScoreJson::toJson (*score));
    for (const auto* method : { "noteVel", "noteSound", "noteErase", "commandNoteInsert" })
        send (method, "");
    EXPECT_EQ (juce::JSON::toString (manuscript::FakeScoreJson::toJson (*score)), before);
}
