#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/kr/script/LayoutScript.h"

namespace kr::KrActions
{
/** Asks the host plug-in for the score's pages; the reply is the page
    description. */
inline NamedAction init() { return NamedAction ("init"); }

/** Sends the pages of a layout script; the host lays the score out and
    sends no reply. */
struct ApplyLayoutScript final : WebSocketAction
{
    juce::String getMethodName() const override { return "applyLayoutScript"; }

    static juce::var createSystemList (int firstBar, int lastBar, int systemCount)
    {
        return LayoutScript::createSystemList (firstBar, lastBar, systemCount);
    }
    /** Sets the pages of a script that reads whole; else sets nothing and
        fails with why. */
    lang::Outcome<bool> buildAndSetArg (const juce::String& script)
    {
        const auto argument = LayoutScript::readWhole (script);
        if (! argument.ok())
            return argument.failedAs<bool>();
        setArg (argument.get());
        return true;
    }
};
} // namespace kr::KrActions
