#pragma once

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
struct ActionApplyPostProcess final : WebSocketAction
{
    juce::String getMethodName() const override { return "applyPostProcess"; }
};

/** Writes the pedal diagram: {pedaling}. */
struct ActionInsertDiagram final : WebSocketAction
{
    juce::String getMethodName() const override { return "insertDiagram"; }
    static juce::var buildArg (const LvState& state);
};

struct ActionUndo final : WebSocketAction
{
    juce::String getMethodName() const override { return "undo"; }
};

struct ActionRedo final : WebSocketAction
{
    juce::String getMethodName() const override { return "redo"; }
};
} // namespace lv
