#pragma once

#include "engine/action/WebSocketAction.h"
#include "tools/mvel/model/MvApplyArg.h"

namespace mvel
{
/** The one host action of Morvel: "Apply" with a sub-action. The tool keeps
    one for its whole life and sets its argument afresh for each request. */
class MvActionApply final : public WebSocketAction
{
public:
    using SubAction = ApplySubAction;

    juce::String getMethodName() const override { return "Apply"; }

    /** Sets the argument built from the state for the sub-action. */
    void buildAndSetArg (const MvState& state, SubAction sub) { setArg (buildApplyArg (state, sub)); }
};
} // namespace mvel
