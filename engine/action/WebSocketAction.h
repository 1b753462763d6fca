#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A host request of a tool: one method of the tool's host plug-in, one
    argument and one reply callback. Every tool's actions derive from it.
    Only copies travel when it is sent, so the tool may reuse or change it
    as soon as the send returns. */
class WebSocketAction
{
public:
    /** The name of the host plug-in method to call. */
    virtual juce::String getMethodName() const = 0;

    /** Replaces the argument (a var holding an object shares that object). */
    void setArg (const juce::var& value) { arg = value; }

    /** Replaces the argument by a copy of the object: later changes to the
        caller's object do not reach the action. */
    void setArgObj (const juce::DynamicObject& object) { arg = juce::var (new juce::DynamicObject (object)); }

    /** Replaces the reply callback; it runs on the message thread, at most
        once per send, with the host method's result. */
    void setOnResponse (std::function<void (juce::var)> callback) { onResponse = std::move (callback); }

    const juce::var& getArg() const { return arg; }
    const std::function<void (juce::var)>& getOnResponse() const { return onResponse; }

protected:
    // Concrete actions are always destroyed through their own type.
    ~WebSocketAction() = default;
    WebSocketAction() = default;
    WebSocketAction (const WebSocketAction&) = default;
    WebSocketAction& operator= (const WebSocketAction&) = default;

private:
    std::function<void (juce::var)> onResponse;
    juce::var arg;
};
