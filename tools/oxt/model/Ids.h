/*
 * Defines the shared vocabulary of the value trees as constants, so that writers and readers of a
 * node cannot drift apart in spelling. Each is an inline const object, one instance for the whole
 * program however many sources include it. The quoted text is what the trees hold: renaming a
 * constant is harmless, but changing its text makes data stored under the old text unfindable, and
 * reads then fall back to their defaults. The section headings show a main use only, as several
 * properties serve other node types too.
 */
#pragma once

#include <juce_core/juce_core.h>

// Every node type and property name of Oxtera's value trees, written once.
// Node types are upper case, properties lower camel case. One text may serve
// several places (CURVE is the tempo curve under SCORE and a controller curve
// under CURVELIST): the position of a node in the tree tells which it is.
namespace oxt::ids
{
// Node types of the score tree
inline const juce::Identifier SCORE { "SCORE" };
inline const juce::Identifier BARLIST { "BARLIST" };
inline const juce::Identifier BAR { "BAR" };
inline const juce::Identifier TRACKLIST { "TRACKLIST" };
inline const juce::Identifier TRACK { "TRACK" };
inline const juce::Identifier STAFF { "STAFF" };
inline const juce::Identifier NOTELIST { "NOTELIST" };
inline const juce::Identifier NOTE { "NOTE" };
inline const juce::Identifier CURVELIST { "CURVELIST" };
// Code that finds a CURVE must know its parent, since the children differ: the tempo curve holds a
// CORE, a controller curve holds NODE children directly.
inline const juce::Identifier CURVE { "CURVE" };
inline const juce::Identifier NODE { "NODE" };
inline const juce::Identifier STAFFBARLIST { "STAFFBARLIST" };
inline const juce::Identifier STAFFBAR { "STAFFBAR" };
inline const juce::Identifier LEFTWINGNODELIST { "LEFTWINGNODELIST" };
inline const juce::Identifier RIGHTWINGNODELIST { "RIGHTWINGNODELIST" };
// Carries keyEditorHeightMode, the stored form of HeightMode.
inline const juce::Identifier STAFF_META_DATA { "STAFF_META_DATA" };
inline const juce::Identifier TRACK_STYLE_OVERRIDES { "TRACK_STYLE_OVERRIDES" };
inline const juce::Identifier AUDIO_CLIP { "AUDIO_CLIP" };
// Curve2 creates it on first write and tolerates its absence when reading. Its children must stay
// sorted by barId, then pos.
inline const juce::Identifier CORE { "CORE" };
inline const juce::Identifier CURVEPOINT { "CURVEPOINT" };
// Listeners to this node should be added through a HitPointList, which removes them when it is
// destroyed.
inline const juce::Identifier HITPOINTLIST { "HITPOINTLIST" };
inline const juce::Identifier HITPOINT { "HITPOINT" };
inline const juce::Identifier SOUNDSET { "SOUNDSET" };
inline const juce::Identifier SCORE_META_DATA { "SCORE_META_DATA" };
// Wrapping this node in a KeyEditorState already writes defaults into it, so merely opening it can
// change the tree.
inline const juce::Identifier KEY_EDITOR_STATE { "KEY_EDITOR_STATE" };
// This and SNAP_SETTINGS are children of KEY_EDITOR_STATE, created on demand by KeyEditorState.
inline const juce::Identifier CAMERA_STATE { "CAMERA_STATE" };
inline const juce::Identifier SNAP_SETTINGS { "SNAP_SETTINGS" };
inline const juce::Identifier MEDIA_REGISTRY { "MEDIA_REGISTRY" };
inline const juce::Identifier MEDIA_ITEM { "MEDIA_ITEM" };

// The tool state (oxt-state.xml), for every score
inline const juce::Identifier OXT_STATE { "OXT_STATE" };
inline const juce::Identifier ARRANGEMENT_STATE { "ARRANGEMENT_STATE" };
inline const juce::Identifier TEMPO_STATE { "TEMPO_STATE" };
inline const juce::Identifier SNAPPING { "SNAPPING" };

// The transport's own tree (not part of the score)
inline const juce::Identifier TRANSPORT { "TRANSPORT" };

// SCORE
inline const juce::Identifier activeRegion { "activeRegion" };
inline const juce::Identifier lastPoser { "lastPoser" };

// BAR, TRACK, STAFF, STAFFBAR
inline const juce::Identifier id { "id" };
inline const juce::Identifier length { "length" };
inline const juce::Identifier globalPos { "globalPos" };
inline const juce::Identifier extNumber { "extNumber" };
inline const juce::Identifier meter { "meter" };
inline const juce::Identifier trackType { "trackType" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier mute { "mute" };
inline const juce::Identifier solo { "solo" };
inline const juce::Identifier fixedHeight { "fixedHeight" };
inline const juce::Identifier selected { "selected" };
inline const juce::Identifier shortName { "shortName" };
inline const juce::Identifier instrumentType { "instrumentType" };
inline const juce::Identifier pianoRollScrollY { "pianoRollScrollY" };
inline const juce::Identifier staffId { "staffId" };

// AUDIO_CLIP
inline const juce::Identifier mediaId { "mediaId" };
inline const juce::Identifier startTicks { "startTicks" };
inline const juce::Identifier lengthTicks { "lengthTicks" };
inline const juce::Identifier sourceOffsetSamples { "sourceOffsetSamples" };
inline const juce::Identifier sourceLengthSamples { "sourceLengthSamples" };
inline const juce::Identifier gain { "gain" };

// NOTE
inline const juce::Identifier type { "type" };
// Together with pos it forms the sort key of CURVEPOINT and NODE lists, and it places a HITPOINT.
// Writing either one directly on a child does not move the child, so the list can fall out of
// order.
inline const juce::Identifier barId { "barId" };
inline const juce::Identifier pos { "pos" };
inline const juce::Identifier dur { "dur" };
inline const juce::Identifier pitch { "pitch" };
inline const juce::Identifier vel { "vel" };
inline const juce::Identifier soundVel { "soundVel" };
inline const juce::Identifier useSoundVel { "useSoundVel" };
inline const juce::Identifier soundDur { "soundDur" };
inline const juce::Identifier useSoundDur { "useSoundDur" };
inline const juce::Identifier soundDelta { "soundDelta" };
inline const juce::Identifier useSoundDelta { "useSoundDelta" };
inline const juce::Identifier hasTuplet { "hasTuplet" };
inline const juce::Identifier tupletLeftNumber { "tupletLeftNumber" };
inline const juce::Identifier tupletRightNumber { "tupletRightNumber" };
inline const juce::Identifier potNum { "potNum" };
inline const juce::Identifier index { "index" };
inline const juce::Identifier phantomIdf { "phantomIdf" };
inline const juce::Identifier deleteRequested { "deleteRequested" };
// The text of this and of previewInfo begins with an underscore that the constant's name lacks.
inline const juce::Identifier previewMode { "_previewMode" };
inline const juce::Identifier previewInfo { "_previewInfo" };

// controller CURVE, NODE and wing NODE
inline const juce::Identifier controlNum { "controlNum" };
// In a CURVEPOINT this is a tempo, which addOrUpdatePoint limits to 0..1200 with two decimals; in
// a controller NODE it is an int.
inline const juce::Identifier val { "val" };
inline const juce::Identifier nodeType { "nodeType" };
inline const juce::Identifier floatVal { "floatVal" };
// Shared with CURVEPOINT and HITPOINT; for a hit point it is one of the properties a view shows.
inline const juce::Identifier label { "label" };
inline const juce::Identifier dist { "dist" };

// STAFF_META_DATA and TRACK_STYLE_OVERRIDES
inline const juce::Identifier showLane { "showLane" };
inline const juce::Identifier automationLaneControl { "automationLaneControl" };
// Holds "AutoFit" or "Fixed"; upper and lower case count when it is read.
inline const juce::Identifier keyEditorHeightMode { "keyEditorHeightMode" };
inline const juce::Identifier keyEditorFixedHeight { "keyEditorFixedHeight" };
inline const juce::Identifier backgroundColor { "backgroundColor" };
inline const juce::Identifier initials { "initials" };
inline const juce::Identifier iconId { "iconId" };

// tempo CURVE and CURVEPOINT
inline const juce::Identifier startLevel { "startLevel" };
inline const juce::Identifier reachShape { "reachShape" };
// The empty text is a regular value here and means no motion.
inline const juce::Identifier motionType { "motionType" };
inline const juce::Identifier spanDuration { "spanDuration" };
// Holds the text "P" or "M", not a flag, and is a different property from mute. A point without it
// plays.
inline const juce::Identifier muted { "muted" };
inline const juce::Identifier spanToPoser { "spanToPoser" };

// HITPOINT, SOUNDSET, TRANSPORT
inline const juce::Identifier timeMillis { "timeMillis" };
inline const juce::Identifier playLineDelayMillis { "playLineDelayMillis" };
inline const juce::Identifier playFromPoser { "playFromPoser" };

// KEY_EDITOR_STATE, CAMERA_STATE, SNAP_SETTINGS
inline const juce::Identifier openNearMouse { "openNearMouse" };
// KeyEditorState sets no default for it, so it reads as empty text until it is written.
inline const juce::Identifier windowState { "windowState" };
// Reads as 1 when absent or 0.
inline const juce::Identifier globalVerticalZoom { "globalVerticalZoom" };
inline const juce::Identifier activeTool { "activeTool" };
inline const juce::Identifier zoomX { "zoomX" };
inline const juce::Identifier scrollX { "scrollX" };
// In SNAP_SETTINGS, KeyEditorState supplies false for this and "Sixteenth" for quantizeValue.
inline const juce::Identifier enabled { "enabled" };
inline const juce::Identifier quantizeValue { "quantizeValue" };

// OXT_STATE, TEMPO_STATE, SNAPPING
inline const juce::Identifier welcomeWizardFinished { "welcomeWizardFinished" };
inline const juce::Identifier show { "show" };
inline const juce::Identifier bpmViewRange { "bpmViewRange" };
inline const juce::Identifier nodeReachShape { "nodeReachShape" };
inline const juce::Identifier chompMode { "chompMode" };
inline const juce::Identifier togglePosition { "togglePosition" };
inline const juce::Identifier ticks { "ticks" };

// MEDIA_ITEM
inline const juce::Identifier location { "location" };
inline const juce::Identifier path { "path" };
inline const juce::Identifier displayName { "displayName" };
inline const juce::Identifier sampleRate { "sampleRate" };
inline const juce::Identifier numChannels { "numChannels" };
// A text of its own, apart from length, lengthTicks and sourceLengthSamples, so writing one of
// them leaves the others unchanged.
inline const juce::Identifier lengthInSamples { "lengthInSamples" };
inline const juce::Identifier status { "status" };
} // namespace oxt::ids
