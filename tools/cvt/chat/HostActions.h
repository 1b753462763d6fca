#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
/** The five requests the assistant makes of its host plug-in, one method
    each. The chat controller owns one of each for its whole life and sets
    the argument and the reply callback before every send. */

/** Asks for the score context record; no argument. */
inline NamedAction actionGetScoreContext() { return NamedAction ("getScoreContext"); }

/** Runs a list of command records; answers their results and the context. */
class ActionExecuteCommands final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "executeCommands"; }

    /** Makes {"commands": commands} the argument, replacing any earlier one. */
    void setCommands (const juce::var& commands)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty (keys::commands, commands);
        setArg (juce::var (object));
    }
};

/** One read of the score; the read request is set with setArg. */
inline NamedAction actionReadScore() { return NamedAction ("readScore"); }

/** Runs the host's undo; no argument. */
inline NamedAction actionUndo() { return NamedAction ("undo"); }

/** Runs a validated script; the host payload with its options is set with setArg. */
inline NamedAction actionRunScript() { return NamedAction ("runScript"); }
} // namespace cvt
