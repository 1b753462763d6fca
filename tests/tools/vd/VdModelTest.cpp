/*
 * Checks the data behind the tool without a window or a host: how stem names and status texts are
 * made, how the list gives out ids and filters stems, and how the options and one stem become the
 * argument of an export request. State and score state are separate objects, and only
 * buildExportArgForStem brings them together.
 */
#include "tools/vd/model/VdState.h"

#include <gtest/gtest.h>

using namespace vd;

TEST (VdStemName, IsMadeFromTheShortNamesAsALegalFileName)
{
    struct Case
    {
        const char* names;
        const char* stem;
    };
    // Dots and characters illegal in a file name go, a space becomes "-" and "|" becomes "_". An
    // empty name between two bars keeps both marks, hence "Fl__Ob".
    const Case cases[] = {
        { "Vln. I|Vln. II|Vla.", "Vln-I_Vln-II_Vla" },
        { "Fl|Ob", "Fl_Ob" },
        { "Fl||Ob", "Fl__Ob" },
        { "", "" },
        { "Pno. R/H|B:ss*", "Pno-RH_Bss" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.names);
        EXPECT_EQ (VdUtils::stemNameFromShortNameList (c.names), c.stem);
    }
}

TEST (VdStemExportStatus, ReadsTheFiveTextsAndAnythingElseAsIdle)
{
    // The cast relies on the five statuses being numbered 0 to 4 without a gap.
    for (int i = 0; i < 5; ++i)
    {
        const auto status = (VdStemExportStatus) i;
        EXPECT_EQ (VdStemExportStatusText::fromString (VdStemExportStatusText::toString (status)), status);
    }
    EXPECT_EQ (VdStemExportStatusText::toString (VdStemExportStatus::Failed), "Failed");
    EXPECT_EQ (VdStemExportStatusText::fromString ("Done"), VdStemExportStatus::Idle);
    EXPECT_EQ (VdStemExportStatusText::toString ((VdStemExportStatus) 7), "");
}

TEST (VdStemList, HandsOutIdsAndKeepsOnlyStemsWithOne)
{
    VdScoreState score;
    auto list = score.getOrCreateStemList();
    // Each call uses up an id, even though no stem has been appended yet.
    EXPECT_EQ (list.generateNextStemId(), 1);
    EXPECT_EQ (list.generateNextStemId(), 2);

    VdScoreState::Stem noId, zero, three;
    zero.setId (0);
    three.setId (3);
    three.setName ("Fl_Ob");
    list.appendStem (noId);
    list.appendStem (zero);
    list.appendStem (three);
    ASSERT_EQ (list.getStems().size(), 1);
    EXPECT_EQ (score.findStemById (3).getName(), "Fl_Ob");
    EXPECT_FALSE (score.findStemById (4).isValid());
    EXPECT_TRUE (score.findStemById (3).isSelected());
    EXPECT_EQ (score.findStemById (3).getExportStatus(), VdStemExportStatus::Idle);
}

TEST (VdExportArg, CarriesTheOneStemAndDefaultsInOrder)
{
    VdState state;
    VdScoreState score;
    score.setExportFolder ("/tmp/out");
    VdScoreState::Stem stem;
    stem.setId (2);
    stem.setName ("Strings");
    score.getOrCreateStemList().appendStem (stem);

    // The comparison is by text, so the order of the properties counts too.
    EXPECT_EQ (juce::JSON::toString (buildExportArgForStem (state, score, 2), true),
               R"({"exportFolder": "/tmp/out", "stemList": [{"id": 2, "name": "Strings"}], "sampleRate": "Default", )"
               R"("bitDepth": "Default", "bitRate": "Default", "audioFormat": "Default"})");

    state.getTree().setProperty (ids::audioFormat, "Mp3", nullptr);
    state.getTree().setProperty (ids::bitRate, "192kbps", nullptr);
    // An unknown id gives an empty stem list, while the options are still filled in.
    const auto missing = buildExportArgForStem (state, score, 9);
    EXPECT_EQ (missing["stemList"].size(), 0);
    EXPECT_EQ (missing["audioFormat"].toString(), "Mp3");
    EXPECT_EQ (missing["bitRate"].toString(), "192kbps");
}
