/*
 * Turns host replies about hit points and tempo marks into changes of the score. Each reply is
 * first brought to a parsed var, then handed to the loader for its shape. When a loader accepts
 * the data, the play line is asked for again, since the score has changed under it.
 */
#include "tools/oxt/transport/ReplyAppliers.h"

#include "engine/text/OutsideText.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/TempoCurveLoader.h"
#include "tools/oxt/model/PayloadKeys.h"

namespace oxt::actions
{
namespace
{
    /** A text reply is JSON to be parsed; one that does not parse is dropped. */
    std::optional<juce::var> parsedReply (const juce::var& reply)
    {
        // Anything but text passes unchanged, so callers still have to check for an object or
        // array.
        if (! reply.isString())
            return reply;

        const auto parsed = text::parseOutsideJson (reply.toString());
        if (! parsed.ok())
            return std::nullopt;
        return parsed.get();
    }

    bool applyHitPoints (const juce::var& root, OxtRoles<IOxtScore, IOxtTransport> tools)
    {
        return score::io::ScoreLoader (tools.get<IOxtScore>().getScore()).applyHitPointListRoot (root);
    }
} // namespace

void applyTempoActionHitPointsReply (juce::var reply, OxtRoles<IOxtScore, IOxtTransport> tools)
{
    const auto parsed = parsedReply (reply);
    if (! parsed.has_value() || ! parsed->isObject())
        return;

    if (applyHitPoints (*parsed, tools))
        tools.get<IOxtTransport>().requestPlaybackLinePositionUpdate();
}

void applyRestoreMarkReply (juce::var reply, OxtRoles<IOxtScore, IOxtTransport> tools)
{
    const auto parsed = parsedReply (reply);
    if (! parsed.has_value())
        return;

    if (parsed->isArray())
    {
        if (score::io::TempoCurveLoader::loadRestoreMarkPoints (*parsed, tools.get<IOxtScore>().getScore()))
            tools.get<IOxtTransport>().requestPlaybackLinePositionUpdate();
        return;
    }

    if (! parsed->isObject())
        return;

    const auto markCurve = (*parsed)[keys::markCurve];
    // A curve the loader refuses ends the whole restore, leaving the hit points as they were. A
    // reply without a curve array skips the loader and goes on to the hit points.
    if (markCurve.isArray() && ! score::io::TempoCurveLoader::loadRestoreMarkPoints (markCurve, tools.get<IOxtScore>().getScore()))
        return;

    const auto hitPoints = (*parsed)[keys::hitPointList];
    // Without a hit-point array the list is left alone rather than emptied.
    if (! hitPoints.isArray())
    {
        tools.get<IOxtTransport>().requestPlaybackLinePositionUpdate();
        return;
    }

    // The loader expects the list under its key in a root object, so the array is wrapped again.
    // The var made from root below takes ownership of it by reference count.
    auto* root = new juce::DynamicObject();
    root->setProperty (keys::hitPointList, hitPoints);
    if (applyHitPoints (juce::var (root), tools))
        tools.get<IOxtTransport>().requestPlaybackLinePositionUpdate();
}
} // namespace oxt::actions
