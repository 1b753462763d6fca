#include "engine/product/ProductMgr.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/cvt/Corvent.h"
#include "tools/cvt/chat/HostActions.h"
#include "tools/cvt/chat/ScriptTool.h"

namespace
{
using juce::var;

// A script the model wrote, prepared by the kit, proposed from a dry run in
// the stand-in Sibelius and then run there for real, through the kit's link
// and the assistant's host plug-in.
struct CorventScriptEndToEnd : qvtest::ToolEndToEnd
{
    qvhosts::AssistantStandIn assistant;
    cvt::Corvent* tool = nullptr;

    void SetUp() override
    {
        ToolEndToEnd::SetUp();
        // Four bars and two staves are enough for the script, which names the oboe and bars 2 to
        // 3.
        sibelius->withSession ([] (manuscript::Session& s)
                               {
            auto& score = *s.getScore();
            score.title = "Etude";
            score.setBarLengths ({ 1024, 1024, 1024, 1024 });
            for (const auto* name : { "Flute", "Oboe" })
                score.addStaff().fullName = name; });
        tool = dynamic_cast<cvt::Corvent*> (kit->getProductMgr()->getOrCreateProduct ("CVT"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can use the
        // tool without checking it.
        ASSERT_NE (tool, nullptr);
        tool->setServiceEndpoint (cvt::ServiceEndpoint::loopback (assistant.getPort()));
        ASSERT_EQ (summon ("CVT"), tool);
    }

    // Sends the action with its argument and waits for the host's answer.
    template <typename Action>
    var ask (Action& action, const var& arg = {})
    {
        var reply;
        bool answered = false;
        action.setArg (arg);
        action.setOnResponse ([&] (var r)
                              {
            reply = r;
            answered = true; });
        tool->sendAction (action, false);
        // An EXPECT, as an ASSERT can't be used in a function that returns a value. After 20
        // seconds without an answer the failure is recorded with the host's own messages, and the
        // caller gets a void reply.
        EXPECT_TRUE (waitFor ([&]
                              { return answered; },
                              20000))
            << action.getMethodName() << "\n"
            << sibelius->getFailures().joinIntoString ("\n");
        return reply;
    }

    juce::StringArray staffNames()
    {
        juce::StringArray names;
        sibelius->withSession ([&] (manuscript::Session& s)
                               {
            // Small staves are marked, so one joined string shows order, names and ossias
            // together.
            for (const auto& staff : s.getScore()->staves)
                names.add (staff->fullName + (staff->small ? " (ossia)" : "")); });
        return names;
    }

    juce::String title()
    {
        juce::String text;
        sibelius->withSession ([&] (manuscript::Session& s)
                               { text = s.getScore()->title; });
        return text;
    }

    // jq reads the JSON text as one value.
    bool jqAccepts (const juce::String& text)
    {
        const auto file = paths.getTempDirectory().getChildFile ("record.json");
        if (! file.replaceWithText (text))
            return false;
        // With -e, jq also fails when the value is null or false, so such a record is not
        // accepted.
        return qvtest::runProgram ({ "jq", "-e", ".", file.getFullPathName() }, 10000).succeeded();
    }

};
} // namespace

TEST_F (CorventScriptEndToEnd, AScriptIsProposedFromItsDryRunThenChangesTheScore)
{
    auto getContext = cvt::actionGetScoreContext();
    const auto context = ask (getContext);
    // Checked before the context is used: preparing a script against an empty answer would hide
    // the real failure.
    ASSERT_EQ (context["title"].toString(), "Etude") << juce::JSON::toString (context);

    auto args = juce::JSON::parse (R"({"summary": "Retitle and add an ossia above the oboe", "barNumbering": "internal"})");
    args.getDynamicObject()->setProperty ("source", "const score = Sibelius.ActiveScore;\n"
                                                    "score.Title = \"Etude in G\";\n"
                                                    "Helpers.addOssia(score, \"Oboe\", \"above\", 2, 3);\n"
                                                    "print(\"Added an ossia above the oboe in bars 2-3.\");\n");
    const auto prepared = cvt::ScriptTool::prepare (args, context);
    ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
    EXPECT_TRUE (prepared.mutating);

    auto runScript = cvt::actionRunScript();
    // Both runs start from the same prepared payload and differ only in the dry-run flag.
    const auto dry = ask (runScript, cvt::ScriptTool::withDryRun (prepared.payload.get(), true));
    EXPECT_EQ (dry["execution"].toString(), "ok") << juce::JSON::toString (dry);
    EXPECT_EQ (cvt::ScriptTool::describeDryRun (dry, dry["context"]), "This will:\n- Change Title");
    // Read from the score itself, not from the reply, to show that the dry run left nothing
    // behind.
    EXPECT_EQ (staffNames().joinIntoString ("|"), "Flute|Oboe");
    EXPECT_EQ (title(), "Etude");

    const auto real = ask (runScript, cvt::ScriptTool::withDryRun (prepared.payload.get(), false));
    EXPECT_EQ (real["outcome"].toString(), "completed") << juce::JSON::toString (real);
    EXPECT_EQ (staffNames().joinIntoString ("|"), "Flute|Oboe (ossia)|Oboe");
    EXPECT_EQ (title(), "Etude in G");
    EXPECT_EQ (cvt::ScriptTool::formatUserResult (real, prepared.summary, false), "Added an ossia above the oboe in bars 2-3.");
    // Index 1 lies between Flute at 0 and Oboe at 2, so the returned context has to describe the
    // score after the change.
    EXPECT_EQ (real["context"]["staffList"][1]["kind"].toString(), "ossia");

    EXPECT_TRUE (jqAccepts (juce::JSON::toString (real)));
    EXPECT_TRUE (jqAccepts (cvt::ScriptTool::formatToolResult (real)));
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
