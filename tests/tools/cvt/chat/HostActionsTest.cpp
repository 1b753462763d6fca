#include "tools/cvt/chat/HostActions.h"

#include <gtest/gtest.h>

TEST (CorventHostActions, MethodNamesAndTheCommandsArgument)
{
    EXPECT_EQ (cvt::ActionGetScoreContext().getMethodName(), "getScoreContext");
    EXPECT_EQ (cvt::ActionReadScore().getMethodName(), "readScore");
    EXPECT_EQ (cvt::ActionUndo().getMethodName(), "undo");
    EXPECT_EQ (cvt::ActionRunScript().getMethodName(), "runScript");
    EXPECT_TRUE (cvt::ActionGetScoreContext().getArg().isVoid());

    cvt::ActionExecuteCommands execute;
    EXPECT_EQ (execute.getMethodName(), "executeCommands");
    execute.setArg (juce::JSON::parse (R"({"old": 1})"));
    execute.setCommands (juce::JSON::parse (R"([{"type": "undo"}])"));
    EXPECT_EQ (juce::JSON::toString (execute.getArg(), true), R"({"commands": [{"type": "undo"}]})");
    execute.setCommands (juce::Array<juce::var>());
    EXPECT_EQ (juce::JSON::toString (execute.getArg(), true), R"({"commands": []})");
}
