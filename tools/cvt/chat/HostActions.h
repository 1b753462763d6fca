#pragma once

#include "engine/action/WebSocketAction.h"

namespace cvt
{
/** The five requests the assistant makes of its host plug-in, one method
    each. The chat controller owns one of each for its whole life and sets
    the argument and the reply callback before every send. */

/** Asks for the score context record; no argument. */
class ActionGetScoreContext final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "getScoreContext"; }
};

/** Runs a list of command records; answers their results and the context. */
class ActionExecuteCommands final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "executeCommands"; }

    /** Makes {"commands": commands} the argument, replacing any earlier one. */
    void setCommands (const juce::var& commands)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("commands", commands);
        setArg (juce::var (object));
    }
};

/** One read of the score; the read request is set with setArg. */
class ActionReadScore final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "readScore"; }
};

/** Runs the host's undo; no argument. */
class ActionUndo final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "undo"; }
};

/** Runs a validated script; the host payload with its options is set with setArg. */
class ActionRunScript final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "runScript"; }
};
} // namespace cvt
