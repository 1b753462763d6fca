/*
 * Checks the method name string each action carries and how executeCommands builds its argument.
 */
#include "tools/cvt/chat/HostActions.h"

#include <gtest/gtest.h>

TEST (CorventHostActions, MethodNamesAndTheCommandsArgument)
{
    EXPECT_EQ (cvt::actionGetScoreContext().getMethodName(), "getScoreContext");
    EXPECT_EQ (cvt::actionReadScore().getMethodName(), "readScore");
    EXPECT_EQ (cvt::actionUndo().getMethodName(), "undo");
    EXPECT_EQ (cvt::actionRunScript().getMethodName(), "runScript");
    EXPECT_TRUE (cvt::actionGetScoreContext().getArg().isVoid());

    cvt::ActionExecuteCommands execute;
    EXPECT_EQ (execute.getMethodName(), "executeCommands");
    execute.setArg (juce::JSON::parse (R"({"old": 1})"));
    // The leftover "old" member must vanish: setCommands replaces the whole argument instead of
    // merging into it, and an empty list still produces a "commands" member rather than a void
    // argument.
    execute.setCommands (juce::JSON::parse (R"([{"type": "undo"}])"));
    EXPECT_EQ (juce::JSON::toString (execute.getArg(), true), R"({"commands": [{"type": "undo"}]})");
    execute.setCommands (juce::Array<juce::var>());
    EXPECT_EQ (juce::JSON::toString (execute.getArg(), true), R"({"commands": []})");
}
