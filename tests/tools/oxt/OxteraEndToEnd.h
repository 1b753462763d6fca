#pragma once

#include "OxtTestSupport.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"
#include "tools/oxt/Oxtera.h"

namespace oxt::test
{
/** The whole kit against the stand-in Sibelius, over the fixture score of
    three staves with a passage of two selected, the welcome already seen. */
struct OxteraEndToEndBase : qvtest::ToolEndToEnd
{
    std::shared_ptr<manuscript::FakeScore> score;

    void SetUp() override
    {
        qvtest::ToolEndToEnd::SetUp();
        const auto state = paths.getTempDirectory().getChildFile ("Oxtera").getChildFile ("oxt-state.xml");
        ASSERT_TRUE (state.getParentDirectory().createDirectory());
        ASSERT_TRUE (state.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?><OXT_STATE welcomeWizardFinished="1"/>)"));
        score = manuscript::FakeScoreJson::fromJson (loadFixture ("host-two-staves.json"));
        sibelius->withSession ([this] (manuscript::Session& s)
                               { s.setScore (score); });
    }

    /** Summons the tool and waits for its key editor window; null (with a
        test failure) when either does not come. */
    template <typename Tool>
    Tool* summonUntilKeyEditorWin()
    {
        auto* tool = dynamic_cast<Tool*> (summon ("OXT"));
        if (tool == nullptr)
        {
            ADD_FAILURE() << "no Oxtera";
            return nullptr;
        }
        if (! waitFor ([&]
                       { return tool->getKeyEditorWin() != nullptr; }))
        {
            ADD_FAILURE() << "no key editor window: " << sibelius->getFailures().joinIntoString ("\n");
            return nullptr;
        }
        return tool;
    }

    /** Summons the tool and waits for its key editor window. */
    Oxtera* open() { return summonUntilKeyEditorWin<Oxtera>(); }

    /** Runs jq's filter over a file; its output, trimmed. */
    static juce::String jq (const juce::String& filter, const juce::File& file)
    {
        const auto result = qvtest::runProgram ({ "jq", "-r", filter, file.getFullPathName() });
        if (! result.started)
            return "jq did not start";
        return result.all().trim();
    }

    /** Reads the stand-in's score alone. */
    template <typename Fn>
    auto inHost (Fn&& fn)
    {
        decltype (fn()) result {};
        sibelius->withSession ([&] (manuscript::Session&)
                               { result = fn(); });
        return result;
    }
};
} // namespace oxt::test
