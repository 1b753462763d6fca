#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/qln/Quellan.h"
#include "tools/qln/model/Ids.h"
#include "tools/qln/window/QlnGadget.h"

namespace
{
// Quellan summoned on a flute staff in B-flat major whose first bar holds
// G4, Bb4 and A4, the bar selected.
struct QuellanNewPart : qvtest::ToolEndToEnd
{
    QuellanNewPart() { services.hosts.sibeliusRuns = [] { return true; }; }

    qln::Quellan* summonOnAFluteBar()
    {
        sibelius->withSession ([] (manuscript::Session& s)
                               {
            auto& score = *s.getScore();
            score.initialKey = std::make_shared<manuscript::FakeKeySignature> ("Bb", true);
            auto& staff = score.addStaff();
            staff.fullName = "Flute";
            staff.bars[0]->addNoteRest (0, { "G4" });
            staff.bars[0]->addNoteRest (256, { "Bb4" }).notes[0]->accidental = -1;
            staff.bars[0]->addNoteRest (512, { "A4" });
            score.selection->selectPassage (1, 1, 1, 1); });
        auto* tool = dynamic_cast<qln::Quellan*> (summon ("QLN"));
        if (tool == nullptr || ! waitFor ([tool] { return tool->getGadget() != nullptr; }))
            return nullptr;
        return tool;
    }

    size_t staffCount()
    {
        size_t n = 0;
        sibelius->withSession ([&] (manuscript::Session& s) { n = s.getScore()->staves.size(); });
        return n;
    }
};
} // namespace

// Into a new part: the passage is copied onto a new staff below, named for
// the flute's key, and transposed there for Nakai tablature (its four-sharp
// signature, the uncomfortable G red, the flat spelled as a sharp); then the
// tablature back to concert pitch into another new staff above the
// tablature's, where the score's own key returns.
TEST_F (QuellanNewPart, IntoANewPartAndBackToConcertPitch)
{
    auto* tool = summonOnAFluteBar();
    ASSERT_NE (tool, nullptr);
    tool->getState().setTransposeFluteKey ("F#");
    tool->getState().setTransposeIntoNewPart (true);
    tool->getState().setTransposeDirection (qln::TransposeDirection::fromString ("NakaiTab"));
    tool->transpose();
    ASSERT_TRUE (waitFor ([this] { return staffCount() == 2u; })) << sibelius->getFailures().joinIntoString ("\n");

    sibelius->withSession ([] (manuscript::Session& s)
                           {
        auto& score = *s.getScore();
        const auto& source = *score.staves[0];
        const auto& tab = *score.staves[1];
        EXPECT_EQ (tab.fullName, "QLN F#");
        EXPECT_EQ (tab.shortName, "QLN");
        // The source staff keeps its notes and the score its key.
        EXPECT_EQ (source.bars[0]->noteRests[1]->describe(), "Bb4");
        EXPECT_TRUE (source.bars[0]->keySignatures.empty());
        const auto& bar = *tab.bars[0];
        ASSERT_EQ (bar.keySignatures.size(), 1u);
        EXPECT_EQ (bar.keySignatures[0]->asText(), "E major");
        ASSERT_EQ (bar.noteRests.size(), 3u);
        EXPECT_EQ (bar.noteRests[0]->notes[0]->colorRed, 255); // MIDI 67
        EXPECT_EQ (bar.noteRests[1]->describe(), "A#4");
        EXPECT_EQ (bar.noteRests[2]->describe(), "A4");
        EXPECT_TRUE (score.redraw);
        // The new staff is selected: the next transposition starts there.
        EXPECT_EQ (score.selection->topStaff, 2); });

    tool->getState().setTransposeDirection (qln::TransposeDirection::fromString ("Concert"));
    tool->getState().getTree().setProperty (qln::ids::transposeNewPartPlace, "Above", nullptr);
    tool->transpose();
    ASSERT_TRUE (waitFor ([this] { return staffCount() == 3u; })) << sibelius->getFailures().joinIntoString ("\n");
    sibelius->withSession ([] (manuscript::Session& s)
                           {
        auto& score = *s.getScore();
        const auto& concert = *score.staves[2];
        EXPECT_EQ (concert.fullName, "QLN (Concert)");
        EXPECT_EQ (concert.shortName, "QLN (Ct.)");
        const auto& bar = *concert.bars[0];
        ASSERT_EQ (bar.keySignatures.size(), 1u);
        EXPECT_EQ (bar.keySignatures[0]->asText(), "Bb major");
        ASSERT_EQ (bar.noteRests.size(), 3u);
        EXPECT_TRUE (score.redraw);
        // The concert key is the new staff's alone: written for every staff
        // (the fourth argument is the double barline's), it took the place
        // of the tab staff's own four sharps.
        EXPECT_TRUE (score.systemStaff->bars[0]->keySignatures.empty());
        for (const auto& staff : score.staves)
        {
            if (staff->fullName == "QLN F#")
            {
                EXPECT_EQ (manuscript::keySignatureAt (score, *staff, 1, 0)->asText(), "E major");
            }
        } });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
