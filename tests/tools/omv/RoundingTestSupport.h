#pragma once

#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"

#include "tests/tools/omv/TestFont.h"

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

/** Font "F1": glyphs 1 to 3 are ovals 300 by 250 units, advance 300. */
inline TransformOptions withNoteheads()
{
    auto o = noFeatures();
    o.smoothStemOnHead = true;
    NoteheadGlyph head;
    head.xMax = 300;
    head.yMax = 250;
    head.advance = 300;
    std::vector<NoteheadPoint> oval;
    for (const auto& p : omvtest::ellipse (150, 125, 150, 125))
        oval.push_back ({ static_cast<double> (p.x), static_cast<double> (p.y), p.onCurve });
    head.contours = { oval };
    for (int code : { 1, 2, 3 })
        o.noteheadGlyphs["F1"][code] = head;
    o.fontMetrics["F1"] = { 1000, { { 1, 300 }, { 2, 300 }, { 3, 300 } } };
    return o;
}

struct Walked
{
    std::string text;
    RoundStats stats;
    std::vector<FormCall> formCalls;
};

// Through the walk as the page driver runs it, writing the text as it goes.
inline Walked walk (const std::string& content, const TransformOptions& options)
{
    Walked walked;
    auto result = transformOpsToText (parseContent (content), options, walked.text);
    walked.stats = result.stats;
    walked.formCalls = std::move (result.formCalls);
    return walked;
}

inline std::string opsText (const std::vector<ContentOp>& ops) { return serializeContent (ops); }
} // namespace omvtest
