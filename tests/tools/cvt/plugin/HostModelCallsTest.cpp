#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/tools/cvt/validator/ValidatorTestSupport.h"

namespace
{
struct CallCase
{
    const char* call; // on score, staff, bar (staff 1's bar 1), p (a plug-in) or Sibelius
    const char* arguments; // as many as the host takes
    const char* wrongArguments; // a count it refuses
};

// Calls that used to be refused as correct ones, through both the checker of
// the host plug-ins and the validator of the assistant's scripts: the host
// model gave their methods no arguments. SoundInfoAtPosition is not taught
// to the assistant, yet the host has it: neither calls it invented.
const CallCase calls[] = {
    { "Sibelius.CommandExists", "'flip'", "" },
    { "Sibelius.FindCommandId", "'Flip'", "'Flip', 2" },
    { "bar.AddComment", "0, 'check the bowing'", "0" },
    { "staff.AddClef", "1, 0, 'clef.bass'", "" },
    { "staff.AddLine", "0, 256, 'line.staff.slur.up'", "0, 256" },
    { "score.TextStyleId", "'Expression'", "" },
    { "score.RenameTextStyle", "'Expression', 'Dynamics'", "'Expression'" },
    { "p.MethodExists", "'Run'", "" },
    { "staff.SoundInfoAtPosition", "1, 0", "1" },
};

juce::String manuScriptFaults (const juce::String& call)
{
    manuscript::Session session;
    const auto body = "() {\n\tscore = Sibelius.ActiveScore;\n\tstaff = score.NthStaff(1);\n\tbar = staff.NthBar(1);\n\tp = Sibelius.Plugins[0];\n\tx = " + call
                      + ";\n\treturn x;\n}";
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", body } }));
    juce::StringArray found;
    for (const auto& error : session.check())
        found.add (error.message);
    return found.joinIntoString ("\n");
}

juce::String orvexOutcome (const juce::String& call)
{
    return cvt::validatortest::ofSource ("const score: Score = Sibelius.ActiveScore;\nconst staff: Staff = score.NthStaff(1);\nconst bar: Bar = staff.NthBar(1);\n"
                                         "const plugins = Sibelius.Plugins;\nconst p: Plugin = plugins[0];\n"
                                         + call.replace ("'", "\"") + ";\n");
}

TEST (HostModelCalls, TheRealCountPassesTheCheckerAndTheValidatorAndAWrongOneIsRefused)
{
    for (const auto& c : calls)
    {
        const juce::String method (c.call);
        SCOPED_TRACE (method);
        const auto good = method + "(" + c.arguments + ")";
        const auto bad = method + "(" + c.wrongArguments + ")";
        EXPECT_EQ (manuScriptFaults (good), "") << good;
        EXPECT_EQ (orvexOutcome (good), "ok") << good;

        const auto wrong = manuScriptFaults (bad);
        EXPECT_TRUE (wrong.contains (method.fromLastOccurrenceOf (".", false, false)) && wrong.contains (" but is given ")) << bad << ": " << wrong;
        const auto refused = orvexOutcome (bad);
        EXPECT_TRUE (refused.contains ("\"" + method.fromLastOccurrenceOf (".", false, false) + "\" takes ")) << bad << ": " << refused;
    }
}
} // namespace
