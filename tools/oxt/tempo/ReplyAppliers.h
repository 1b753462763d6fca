#pragma once

#include <juce_core/juce_core.h>

namespace oxt
{
class IOxtera;
}

namespace oxt::actions
{
/** The reply of "addHitPoint", "editHitPoint", "deleteHitPoint" and of the
    tempo edits: an object (or JSON text of one) whose "hitPointList"
    replaces the tool's hit points, then one play-line request. Anything
    else is dropped. */
void applyTempoActionHitPointsReply (juce::var reply, IOxtera& tools);

/** The reply of "restoreMark": an object with "markCurve" (tempo points)
    and "hitPointList", or a bare array of tempo points, or JSON text of
    either. */
void applyRestoreMarkReply (juce::var reply, IOxtera& tools);
} // namespace oxt::actions
