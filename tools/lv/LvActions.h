#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/lv/model/LvState.h"

namespace lv
{
/** Writes the glissando from the first to the last selected note. */
struct ActionApply final : WebSocketAction
{
    juce::String getMethodName() const override { return "apply"; }
    /** {pedaling, spell, writeGlissWord, beams, slur, lineType, writePlayback,
        noSpellKeepNoteHead} as texts ("1"/"0" for flags), then
        nonWrittenAddBeams as a boolean. */
    static juce::var buildArg (const LvState& state);
};

/** Runs the host's clean-up after "apply". */
inline NamedAction actionApplyPostProcess() { return NamedAction ("applyPostProcess"); }

/** Writes the pedal diagram: {pedaling}. */
struct ActionInsertDiagram final : WebSocketAction
{
    juce::String getMethodName() const override { return "insertDiagram"; }
    static juce::var buildArg (const LvState& state);
};

inline NamedAction actionUndo() { return NamedAction ("undo"); }

inline NamedAction actionRedo() { return NamedAction ("redo"); }
} // namespace lv
