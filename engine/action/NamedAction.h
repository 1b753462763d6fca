#pragma once

#include "engine/action/WebSocketAction.h"

/** A host request known by its method name alone: the name is a value, the
    argument and reply callback are set as on any action. */
class NamedAction final : public WebSocketAction
{
public:
    explicit NamedAction (juce::String methodName) : method (std::move (methodName)) {}

    juce::String getMethodName() const override { return method; }

private:
    juce::String method;
};
