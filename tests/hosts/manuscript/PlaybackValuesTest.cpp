// The stand-in score refuses a playback value the host's own field does
// not take, as it refuses a colour past 255.

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;
using manuscript::Value;

// It took a live velocity of 128 (and any other number) silently.
TEST (ManuScriptPlaybackValues, ALiveVelocityOutsideMidisRangeIsRefused)
{
    // The score and its staves belong to the session, so the session has to outlive the references
    // taken below.
    Session session;
    auto& score = *session.getScore();
    score.addStaff().bars[0]->addNoteRest (0, { "C4" });
    score.selection->selectPassage (1, 1, 1, 1);
    mstest::loadOk (session, "M", mstest::pluginText ({ { "Velocity", "(v) {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.Lowest.OriginalVelocity = v;\n\t}\n\treturn null;\n}" },
                                                        { "Red", "(v) {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.Lowest.ColorRed = v;\n\t}\n\treturn null;\n}" } }));
    // This refers to the note inside the score, so the expectations read what the plug-in call
    // really left there.
    const auto& note = *score.staves[0]->bars[0]->noteRests[0]->notes[0];
    // Both ends of the range are tried. 127 comes last on purpose: it is the value the refused
    // calls below must leave in place.
    for (const int velocity : { 0, 1, 64, 127 })
    {
        SCOPED_TRACE (velocity);
        EXPECT_TRUE (session.call ("M", "Velocity", { Value::integer (velocity) }).returned());
        EXPECT_EQ (note.originalVelocity, velocity);
    }
    // 128 and -1 lie one step outside either end.
    for (const int velocity : { 128, -1, 144 })
    {
        SCOPED_TRACE (velocity);
        const auto refused = session.call ("M", "Velocity", { Value::integer (velocity) });
        EXPECT_FALSE (refused.returned());
        EXPECT_TRUE (refused.error.message.contains ("Note.OriginalVelocity takes 0 to 127, not " + juce::String (velocity))) << refused.error.toString();
        // A refusal must happen before the field is written, so the last accepted velocity is
        // still there.
        EXPECT_EQ (note.originalVelocity, 127);
    }
    // 256 is the first number above a colour's range.
    EXPECT_TRUE (session.call ("M", "Red", { Value::integer (256) }).error.message.contains ("Note.ColorRed takes 0 to 255"));
}
