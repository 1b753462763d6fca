#pragma once

#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"

#include <string>

// Runs the content walk on a content text with options made for one case.
namespace omvtest
{
using namespace omv::rounding;

/** Options with every feature off, for a case to switch on what it shows. */
inline TransformOptions noFeatures()
{
    TransformOptions o;
    o.lineRadiusPt = 0;
    o.fillRadiusPt = 0;
    o.inkFillPt = 0;
    o.barlineInkPt = 0;
    o.otherRadiusPt = 0;
    o.streamKey = "p0";
    return o;
}

struct Walked
{
    std::string text;
    RoundStats stats;
    std::vector<FormCall> formCalls;
};

inline Walked walk (const std::string& content, const TransformOptions& options)
{
    auto result = transformOps (parseContent (content), options);
    return { serializeContent (result.ops), result.stats, result.formCalls };
}

inline std::string opsText (const std::vector<ContentOp>& ops) { return serializeContent (ops); }
} // namespace omvtest
