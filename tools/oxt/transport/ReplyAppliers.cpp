#include "tools/oxt/transport/ReplyAppliers.h"

#include "engine/text/OutsideText.h"
#include "tools/oxt/IOxtera.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/TempoCurveLoader.h"

namespace oxt::actions
{
namespace
{
    /** A text reply is JSON to be parsed; one that does not parse is dropped. */
    std::optional<juce::var> parsedReply (const juce::var& reply)
    {
        if (! reply.isString())
            return reply;

        juce::var parsed;
        if (text::parseOutsideJson (reply.toString(), parsed).failed())
            return std::nullopt;
        return parsed;
    }

    bool applyHitPoints (const juce::var& root, IOxtera& tools)
    {
        return score::io::ScoreLoader (tools.getScore()).applyHitPointListRoot (root);
    }
} // namespace

void applyTempoActionHitPointsReply (juce::var reply, IOxtera& tools)
{
    const auto parsed = parsedReply (reply);
    if (! parsed.has_value() || ! parsed->isObject())
        return;

    if (applyHitPoints (*parsed, tools))
        tools.requestPlaybackLinePositionUpdate();
}

void applyRestoreMarkReply (juce::var reply, IOxtera& tools)
{
    const auto parsed = parsedReply (reply);
    if (! parsed.has_value())
        return;

    if (parsed->isArray())
    {
        if (score::io::TempoCurveLoader::loadRestoreMarkPoints (*parsed, tools.getScore()))
            tools.requestPlaybackLinePositionUpdate();
        return;
    }

    if (! parsed->isObject())
        return;

    const auto markCurve = (*parsed)["markCurve"];
    if (markCurve.isArray() && ! score::io::TempoCurveLoader::loadRestoreMarkPoints (markCurve, tools.getScore()))
        return;

    const auto hitPoints = (*parsed)["hitPointList"];
    if (! hitPoints.isArray())
    {
        tools.requestPlaybackLinePositionUpdate();
        return;
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("hitPointList", hitPoints);
    if (applyHitPoints (juce::var (root), tools))
        tools.requestPlaybackLinePositionUpdate();
}
} // namespace oxt::actions
