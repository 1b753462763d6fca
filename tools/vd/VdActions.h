#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/vd/model/VdState.h"

namespace vd
{
/** Tags the selected staves with a new stem id; the reply names them. */
inline NamedAction vdActionAddStemFromSelection() { return NamedAction ("addStemFromSelection"); }

/** Removes a stem's tags from the score. */
inline NamedAction vdActionRemoveStem() { return NamedAction ("removeStem"); }

/** Renders one stem as an audio file; kept for the tool's life. */
struct VdActionExportStems final : WebSocketAction
{
    juce::String getMethodName() const override { return "exportStems"; }

    void buildAndSetArgForStem (const VdState& state, const VdScoreState& scoreState, int stemId)
    {
        setArg (buildExportArgForStem (state, scoreState, stemId));
    }
};
} // namespace vd
