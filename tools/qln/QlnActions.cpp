/*
 * Builds the argument objects for inserting one chart, applying many charts and transposing, and
 * sends nothing itself. The builders are static and keep no state: they read the tool's state or
 * the values passed in and return a new object under the shared property keys. The caller then
 * sets the result on an action.
 */
#include "tools/qln/QlnActions.h"

#include "tools/qln/model/FluteKey.h"
#include "tools/qln/model/PayloadKeys.h"

namespace qln
{
juce::var QlnActionInsertDiagram::buildArg (const QlnState& state)
{
    // The raw pointer needs no delete: the juce::var returned below holds a counted reference and
    // frees the object with the last one.
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::fingering, state.getFingering().toString());
    o->setProperty (keys::fluteType, state.getFluteType().toString());
    return juce::var (o);
}

juce::var QlnActionAutoInsertApply::buildArg (QlnFluteType type, const juce::var& fingerings)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::fluteType, type.toString());
    o->setProperty (keys::fingerings, fingerings);
    return juce::var (o);
}

juce::var QlnActionTranspose::buildArg (const QlnState& state)
{
    const FluteKey key (state.getTransposeFluteKey());
    // One direction value serves both the interval worked out below and the property sent, so the
    // two cannot disagree.
    const auto direction = state.getTransposeDirection();
    const auto info = key.getTransposeIntervalInfo (direction);
    const auto range = FluteKey::getPlayableNotesInfo();

    auto* playable = new juce::DynamicObject();
    playable->setProperty (keys::lowestPitch, range.lowestPitch);
    playable->setProperty (keys::highestPitch, range.highestPitch);
    // The conversion to juce::var copies this array, so it must be filled before it is set as a
    // property.
    juce::Array<juce::var> uncomfortable;
    for (auto pitch : range.uncomfortablePitches)
        uncomfortable.add (pitch);
    playable->setProperty (keys::uncomfortablePitches, uncomfortable);

    auto* interval = new juce::DynamicObject();
    interval->setProperty (keys::degree, info.interval.getDegree().getZeroBased());
    interval->setProperty (keys::type, info.interval.getTypeInHostFormat());
    // A unison's degree is 0 both ways (an F flute's is a unison).
    interval->setProperty (keys::upward, ! info.interval.isDownward());

    // A DynamicObject keeps its properties in the order they were set, so the order of these calls
    // is the order in which they are written out.
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::fluteKey, key.getKey());
    o->setProperty (keys::intoNewPart, state.getTransposeIntoNewPart());
    o->setProperty (keys::newPartPlace, state.getTransposeNewPartPlace().toString());
    o->setProperty (keys::newPartSize, state.getTransposeNewPartSize().toString());
    o->setProperty (keys::direction, direction.toString());
    o->setProperty (keys::playableNotesInfo, juce::var (playable));
    o->setProperty (keys::transposeInterval, juce::var (interval));
    o->setProperty (keys::concertOctaves, info.concertOctaves);
    return juce::var (o);
}
} // namespace qln
