#pragma once

#include "engine/action/WebSocketAction.h"

namespace syv
{
/** Asks the host plug-in about the target staves before a signature is laid out. */
class ActionPreApply final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "preApply"; }
};

/** Carries each staff's signature, heights and the tag to the host plug-in. */
class ActionApply final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "apply"; }
};
} // namespace syv
