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

    static juce::var layoutScriptToVar (const juce::String& script) { return LayoutScript::read (script); }
    static juce::var createSystemList (int firstBar, int lastBar, int systemCount)
    {
        return LayoutScript::createSystemList (firstBar, lastBar, systemCount);
    }
    void buildAndSetArg (const juce::String& script) { setArg (layoutScriptToVar (script)); }
};
} // namespace kr::KrActions
