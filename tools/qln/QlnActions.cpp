#include "tools/qln/QlnActions.h"

#include "tools/qln/model/FluteKey.h"

namespace qln
{
juce::var QlnActionInsertDiagram::buildArg (const QlnState& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("fingering", state.getFingering().toString());
    o->setProperty ("fluteType", state.getFluteType().toString());
    return juce::var (o);
}

juce::var QlnActionAutoInsertApply::buildArg (QlnFluteType type, const juce::var& fingerings)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("fluteType", type.toString());
    o->setProperty ("fingerings", fingerings);
    return juce::var (o);
}

juce::var QlnActionTranspose::buildArg (const QlnState& state)
{
    const FluteKey key (state.getTransposeFluteKey());
    const auto direction = state.getTransposeDirection();
    const auto info = key.getTransposeIntervalInfo (direction);
    const auto range = FluteKey::getPlayableNotesInfo();

    auto* playable = new juce::DynamicObject();
    playable->setProperty ("lowestPitch", range.lowestPitch);
    playable->setProperty ("highestPitch", range.highestPitch);
    juce::Array<juce::var> uncomfortable;
    for (auto pitch : range.uncomfortablePitches)
        uncomfortable.add (pitch);
    playable->setProperty ("uncomfortablePitches", uncomfortable);

    auto* interval = new juce::DynamicObject();
    interval->setProperty ("degree", info.interval.getDegree().getZeroBased());
    interval->setProperty ("type", info.interval.getTypeInHostFormat());
    // A unison's degree is 0 both ways (an F flute's is a unison).
    interval->setProperty ("upward", ! info.interval.isDownward());

    auto* o = new juce::DynamicObject();
    o->setProperty ("fluteKey", key.getKey());
    o->setProperty ("intoNewPart", state.getTransposeIntoNewPart());
    o->setProperty ("newPartPlace", state.getTransposeNewPartPlace().toString());
    o->setProperty ("newPartSize", state.getTransposeNewPartSize().toString());
    o->setProperty ("direction", direction.toString());
    o->setProperty ("playableNotesInfo", juce::var (playable));
    o->setProperty ("transposeInterval", juce::var (interval));
    o->setProperty ("concertOctaves", info.concertOctaves);
    return juce::var (o);
}
} // namespace qln
