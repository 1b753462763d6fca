#pragma once

#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/RoundOptions.h"

#include <string>
#include <vector>

// One forward walk over a parsed content stream that replaces the score's
// sharp shapes by rounded ones. A classification pass first finds stems,
// horizontal lines and beams in device space, from which the plans are
// made; the walk then hands each painted path to rewritePaintedPath and
// paints blended noteheads in place of their glyphs.
namespace omv::rounding
{
/** The rewritten stream, its counters and the Form XObjects it draws. The
    operations are taken over: each is moved into the result or dropped.
    Never fails on content: what cannot be rounded is passed on as it came. */
TransformResult transformOps (std::vector<ContentOp> ops, const TransformOptions& options);

/** transformOps with the rewritten stream written out as the walk goes:
    `text` is given serializeContent's text of the operations transformOps
    would return, which are never held all at once, and the result's ops
    stay empty. */
TransformResult transformOpsToText (std::vector<ContentOp> ops, const TransformOptions& options, std::string& text);

/** Stems, horizontal lines and beams, in device space and painting order. */
Geometry collectGeometry (const std::vector<ContentOp>& ops, const Matrix& baseMatrix);

/** The outline's path operations under the matrix: outer contour, then the
    hole; nothing when the outer contour is empty. */
std::vector<ContentOp> outlineShape (const NoteheadOutline& outline, const Matrix& matrix);

/** The glyphs (one item each) and "TJ" numbers of a show ("Tj", "TJ", "'"
    or the double quote) made only of hex strings, or literal ones in a font
    of one-byte codes; false when the operation is anything else or shows
    nothing. */
bool decodeShowItems (const ContentOp& op, std::vector<ShowItem>& items, int codeBytes = 2);
} // namespace omv::rounding
