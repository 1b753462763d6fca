/*
 * Gives the JSON property names one shared spelling, as juce::Identifier constants that the score
 * loader uses to look up values. The texts must match the host's exactly: a misspelt key raises no
 * error, it just reads as a missing value, which becomes 0 or an empty text. Similar names are not
 * interchangeable, because different objects in the reply name their bar and offset differently.
 * Being inline, each constant is one object shared by the sources that include it.
 */
#pragma once

#include <juce_core/juce_core.h>

// The keys of the score description that the tool's host plug-in returns
// (grammar in ScoreLoader.h), the tempo-curve object inside it included.
namespace oxt::score::io::descriptionKey
{
inline const juce::Identifier soundSet { "soundSet" };
inline const juce::Identifier title { "title" };
inline const juce::Identifier fileName { "fileName" };
inline const juce::Identifier lastPoser { "lastPoser" };
// The bar in "lastPoser", hit points and "commandNotesWings"; entries of "barList" and
// "staffBarList" use "barNumber", and wing objects use "barNum".
inline const juce::Identifier bar { "bar" };
// The offset in the bar for "lastPoser", wings and "commandNotesWings"; hit points, pots and
// commands use "position".
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier barList { "barList" };
inline const juce::Identifier barNumber { "barNumber" };
inline const juce::Identifier externalBarNumber { "externalBarNumber" };
inline const juce::Identifier meter { "meter" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier activeRegion { "activeRegion" };
inline const juce::Identifier barFrom { "barFrom" };
inline const juce::Identifier barTo { "barTo" };
inline const juce::Identifier tempoCurve { "tempoCurve" };
inline const juce::Identifier scoreMetadata { "scoreMetadata" };
inline const juce::Identifier hitPointList { "hitPointList" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier position { "position" };
inline const juce::Identifier time { "time" };
inline const juce::Identifier label { "label" };
inline const juce::Identifier staffList { "staffList" };
inline const juce::Identifier header { "header" };
inline const juce::Identifier staffNum { "staffNum" };
inline const juce::Identifier fullInstrumentName { "fullInstrumentName" };
inline const juce::Identifier shortInstrumentName { "shortInstrumentName" };
inline const juce::Identifier styleId { "styleId" };
inline const juce::Identifier solo { "solo" };
inline const juce::Identifier muteMode { "muteMode" };
inline const juce::Identifier staffMetadata { "staffMetadata" };
inline const juce::Identifier wingPairList { "wingPairList" };
inline const juce::Identifier controlId { "controlId" };
inline const juce::Identifier leftWing { "leftWing" };
inline const juce::Identifier rightWing { "rightWing" };
// A wing's value, where -1 stands for no wing; not to be confused with "vel" below.
inline const juce::Identifier val { "val" };
inline const juce::Identifier ticksDist { "ticksDist" };
inline const juce::Identifier barNum { "barNum" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier staffBarList { "staffBarList" };
inline const juce::Identifier potList { "potList" };
inline const juce::Identifier potNum { "potNum" };
inline const juce::Identifier duration { "duration" };
inline const juce::Identifier noteList { "noteList" };
inline const juce::Identifier pitch { "pitch" };
// Whether this key is there matters as well as its value: the loader marks the velocity as used
// even when it is 0, but not when the key is missing or null.
inline const juce::Identifier originalVelocity { "originalVelocity" };
inline const juce::Identifier originalDuration { "originalDuration" };
inline const juce::Identifier originalDeltaSr { "originalDeltaSr" };
inline const juce::Identifier hasTuplet { "hasTuplet" };
inline const juce::Identifier tupletLeftNumber { "tupletLeftNumber" };
inline const juce::Identifier tupletRightNumber { "tupletRightNumber" };
inline const juce::Identifier commandList { "commandList" };
inline const juce::Identifier text { "text" };
inline const juce::Identifier commandNotesWings { "commandNotesWings" };
// The constant's name differs from its JSON text, "vel": the velocity of a command-note end, where
// 0 or less ends the note.
inline const juce::Identifier pitchVel { "vel" };
inline const juce::Identifier startLevel { "startLevel" };
inline const juce::Identifier points { "points" };
inline const juce::Identifier barId { "barId" };
inline const juce::Identifier reachShape { "reachShape" };
inline const juce::Identifier motionType { "motionType" };
inline const juce::Identifier spanDuration { "spanDuration" };
inline const juce::Identifier muted { "muted" };
} // namespace oxt::score::io::descriptionKey
