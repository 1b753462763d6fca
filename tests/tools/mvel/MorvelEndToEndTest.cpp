#include "tests/tools/support/ToolEndToEnd.h"
#include "tests/ui/UiTestSupport.h"
#include "tools/mvel/Morvel.h"
#include "tools/mvel/window/MvGadget.h"

namespace
{
struct MorvelEndToEnd : qvtest::ToolEndToEnd
{
    std::shared_ptr<manuscript::FakeScore> score;

    // A score of two bars with one staff, in the key given; the passage is
    // its first bar, holding the named notes.
    void prepare (const char* tonic, const juce::StringArray& notes)
    {
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            score = s.getScore();
            score->setBarLengths ({ 1024, 1024 });
            score->addStaff().bars[0]->addNoteRest (0, notes);
            score->initialKey = std::make_shared<manuscript::FakeKeySignature> (tonic, true);
            score->selection->selectPassage (1, 1, 1, 1); });
    }

    // Summons Morvel on the passage and waits for its window.
    mvel::Morvel* summonMorvel()
    {
        // Null stands for a summons that gave no Morvel as well as for a window that did not come
        // in time, so callers assert on it before using the tool.
        auto* tool = dynamic_cast<mvel::Morvel*> (summon ("MV"));
        if (tool == nullptr || ! waitFor ([tool]
                                          { return tool->getGadget() != nullptr; }))
            return nullptr;
        return tool;
    }

    juce::String passageNotes()
    {
        return read ([this]
                     { return score->staves[0]->bars[0]->noteRests[0]->describe(); });
    }

    juce::String keyAtPassage()
    {
        return read ([this]
                     {
            // The last signature held is the one reported. The opening key is set apart, as
            // initialKey, so an empty text means that no signature stands in bar 1 itself.
            const auto& held = score->systemStaff->bars[0]->keySignatures;
            return held.empty() ? juce::String() : held.back()->asText(); });
    }

    // Picks an option by dragging the knob's handle towards it.
    static void dragKnobTo (mvel::MvGadgetBody& body, int option)
    {
        auto& knob = body.knob;
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // Fifteen options share the circle, 24 degrees each, clockwise from the top; screen y
        // grows downward, hence the minus before the cosine. Option 3 lies at 72 degrees, about 57
        // to the right of the centre and 19 above it.
        const auto angle = juce::MathConstants<float>::twoPi * (float) option / 15.0f;
        const auto to = centre + juce::Point<float> (60.0f * std::sin (angle), -60.0f * std::cos (angle));
        knob.mouseDrag (qvtest::mouseEventAt (knob, to, centre));
    }

    void expectNoFailures()
    {
        EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
    }
};
} // namespace

TEST_F (MorvelEndToEnd, ShowsTheKnobOnThePassagesKey)
{
    prepare ("Bb", { "Bb3", "D4" });
    auto* tool = summonMorvel();
    ASSERT_NE (tool, nullptr);
    EXPECT_EQ (tool->getGadget()->getBody().knob.getSelectedIndex(), 13); // Bb
    EXPECT_EQ (tool->getState().getTree()["sourceKey"].toString(), "Bb_Major");
    EXPECT_TRUE (tool->getGadget()->getBody().knob.optionIsSourceKey (13));
    expectNoFailures();
}

TEST_F (MorvelEndToEnd, SetSignatureByAMajorThirdUpFromAAddsCSharpMajor)
{
    prepare ("A", { "A4" });
    auto* tool = summonMorvel();
    ASSERT_NE (tool, nullptr);
    auto& body = tool->getGadget()->getBody();
    // The mode has to change before the drag: in key mode the same place on the knob, option 3, is
    // A major and not a third.
    body.byInterval.mouseDown (qvtest::mouseEventAt (body.byInterval, body.byInterval.getLocalBounds().getCentre().toFloat()));
    dragKnobTo (body, 3); // +3
    ASSERT_EQ (tool->getState().getTree()["selectedInterval"].toString(), "Maj3");

    body.setSignature.onClick();
    EXPECT_TRUE (waitFor ([&]
                          { return keyAtPassage() == "C# major"; }))
        << keyAtPassage();
    // The reply makes the new key the source key.
    EXPECT_TRUE (waitFor ([&]
                          { return tool->getState().getTree()["sourceKey"].toString() == "C#_Major"; }));
    expectNoFailures();
}

TEST_F (MorvelEndToEnd, KeyModeTranspositionsStartFromTheStoredPassage)
{
    prepare ("C", { "C4", "E4", "G4" });
    auto* tool = summonMorvel();
    ASSERT_NE (tool, nullptr);
    auto& body = tool->getGadget()->getBody();

    dragKnobTo (body, 2); // D
    body.transpose.onClick();
    // The first result must have landed before the next click. Were the second move added to these
    // notes, it would give F#4 A#4 C#5.
    ASSERT_TRUE (waitFor ([&]
                          { return passageNotes() == "D4 F#4 A4"; }))
        << passageNotes();
    dragKnobTo (body, 4); // E
    body.transpose.onClick();
    // A major third above the stored passage, not above D.
    EXPECT_TRUE (waitFor ([&]
                          { return passageNotes() == "E4 G#4 B4"; }))
        << passageNotes();
    expectNoFailures();
}

TEST_F (MorvelEndToEnd, PlayStartsAndStopsPlayback)
{
    prepare ("C", { "C4" });
    auto* tool = summonMorvel();
    ASSERT_NE (tool, nullptr);
    auto playing = [this]
    { return read ([this]
                   { return score->playback.playing; }); };

    tool->getGadget()->getBody().play.onClick();
    EXPECT_TRUE (waitFor (playing));
    // One button both starts and stops, so playback must be seen running before it is clicked
    // again.
    tool->getGadget()->getBody().play.onClick();
    EXPECT_TRUE (waitFor ([&]
                          { return ! playing(); }));
    expectNoFailures();
}
