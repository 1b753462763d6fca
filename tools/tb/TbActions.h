#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/tb/model/Score.h"

namespace tb
{
/** Asks the host plug-in for the selected passage and its chord symbols. */
inline NamedAction tbActionFetch() { return NamedAction ("fetch"); }

/** Carries the generated line of one staff to the host plug-in, which
    empties the listed bars and writes the notes. */
class TbActionWrite final : public WebSocketAction
{
public:
    juce::String getMethodName() const override { return "write"; }

    /** { "score": { "staffList": [ staff ] } } with staff = { "staffNum",
        "staffBarList": [ { "barNumber", "noteList": [ { "position",
        "duration", "pitch", "diatonicPitch", "info" } ] } ] }, from the first
        staff of the score; members a node lacks go as 0 or "". */
    static juce::var buildArgFromScore (const Score& score);
    void buildAndSetArgFromScore (const Score& score) { setArg (buildArgFromScore (score)); }
};
} // namespace tb
