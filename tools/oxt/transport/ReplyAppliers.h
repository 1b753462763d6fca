#pragma once

#include "tools/oxt/iface/OxtRoles.h"

#include <juce_core/juce_core.h>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
}

namespace oxt::actions
{
/** The reply of "addHitPoint", "editHitPoint", "deleteHitPoint" and of the
    tempo edits: an object (or JSON text of one) whose "hitPointList"
    replaces the tool's hit points, then one play-line request. Anything
    else is dropped. */
void applyTempoActionHitPointsReply (juce::var reply, OxtRoles<IOxtScore, IOxtTransport> tools);

/** The reply of "restoreMark": an object with "markCurve" (tempo points)
    and "hitPointList", or a bare array of tempo points, or JSON text of
    either. */
void applyRestoreMarkReply (juce::var reply, OxtRoles<IOxtScore, IOxtTransport> tools);
} // namespace oxt::actions
