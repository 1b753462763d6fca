#pragma once

#include "engine/action/NamedAction.h"
#include "engine/action/WebSocketAction.h"
#include "tools/qln/model/QlnState.h"

namespace qln
{
/** Puts one chart of {fingering, fluteType} at the start of the selection. */
struct QlnActionInsertDiagram final : WebSocketAction
{
    juce::String getMethodName() const override { return "insertDiagram"; }
    /** The fingering always goes as six characters. */
    static juce::var buildArg (const QlnState& state);
};

/** Asks for the selected notes: an array of {staff, bar, position, nameOct}. */
inline NamedAction qlnActionAutoInsert() { return NamedAction ("autoInsert"); }

/** Puts a chart at every note object that carries a fingering. */
struct QlnActionAutoInsertApply final : WebSocketAction
{
    juce::String getMethodName() const override { return "autoInsertApply"; }
    static juce::var buildArg (QlnFluteType type, const juce::var& fingerings);
};

/** Narrows the selection to the charts. */
inline NamedAction qlnActionSelectDiagrams() { return NamedAction ("selectDiagrams"); }

/** Transposes the selection between concert pitch and Nakai tablature. */
struct QlnActionTranspose final : WebSocketAction
{
    juce::String getMethodName() const override { return "transpose"; }
    /** {fluteKey, intoNewPart, newPartPlace, newPartSize, direction,
        playableNotesInfo, transposeInterval, concertOctaves}, in that order;
        transposeInterval is {degree, type, upward}: the zero-based degree,
        the host's quality code and the direction, which a unison's degree
        (0 either way) cannot carry. */
    static juce::var buildArg (const QlnState& state);
};
} // namespace qln
