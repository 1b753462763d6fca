#include "tools/omv/rounding/ContentWalk.h"

#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/PaintedPath.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace omv::rounding
{
namespace
{
// Rounding writes about three operations for each it reads (measured with
// the default settings: 3.0 to 3.3 on the benchmark score's pages, 1.9 to
// 4.9 on the other engraved fixtures), so the output is reserved once with
// room to spare rather than grown through moves of everything written.
constexpr size_t expectedGrowth = 4;
// Past a million operations (some eighty times an engraved page) the room to
// spare is no more than that: a stream of millions of operations that are
// copied as they come would otherwise reserve gigabytes of address space it
// never uses, beside the pages on the run's other threads.
constexpr size_t mostGrowthReserved = 1'000'000;
// Written out as the walk goes, the rewritten operations are held no more
// than this many at a time (a few more while a path is rewritten).
constexpr size_t writtenOutEvery = 64;

ContentOp bare (const char* op) { return { op, {}, std::nullopt }; }

/** A filled shape of one or two closed contours of curves that looks like a
    notehead: an upright-ish oval (its box 0.55 to 2.5 times as wide as high,
    1.5 to 15 points high) that is convex and fills at least half its box, and
    the second contour, if any, a hole within it. */
std::optional<PathHead> pathHead (const std::vector<Subpath>& subpaths, const Matrix& ctm, int opIndex)
{
    if (subpaths.empty() || subpaths.size() > 2)
        return std::nullopt;
    PathHead head;
    head.opIndex = opIndex;
    head.ctm = ctm;
    struct Shape
    {
        std::vector<Point> polygon;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        double area() const { return std::max (0.0, x1 - x0) * std::max (0.0, y1 - y0); }
    };
    std::vector<Shape> shapes;
    for (const auto& s : subpaths)
    {
        if (! s.onlyCurves || s.cubics.size() < 2 || s.cubics.size() > 16)
            return std::nullopt;
        auto& contour = head.contours.emplace_back();
        for (const auto& c : s.cubics)
            contour.push_back ({ apply (ctm, c.p0), apply (ctm, c.p1), apply (ctm, c.p2), apply (ctm, c.p3) });
        // A fill closes each contour with a line back to its start; a gap of
        // a hair (an engraver's rounding) is closed by the last curve itself.
        if (const auto end = contour.back().p3, start = contour.front().p0; length (end - start) > 0.1)
            contour.push_back ({ end, end + (start - end) * (1.0 / 3.0), end + (start - end) * (2.0 / 3.0), start });
        else
        {
            contour.back().p2 = contour.back().p2 + (start - end);
            contour.back().p3 = start;
        }
        auto& shape = shapes.emplace_back();
        for (const auto& c : contour)
            for (int k = 0; k < 8; ++k)
            {
                const double t = k / 8.0, u = 1.0 - t;
                const auto p = c.p0 * (u * u * u) + c.p1 * (3.0 * t * u * u) + c.p2 * (3.0 * t * t * u) + c.p3 * (t * t * t);
                if (! std::isfinite (p.x) || ! std::isfinite (p.y))
                    return std::nullopt;
                shape.polygon.push_back (p);
                shape.x0 = std::min (shape.x0, p.x), shape.y0 = std::min (shape.y0, p.y);
                shape.x1 = std::max (shape.x1, p.x), shape.y1 = std::max (shape.y1, p.y);
            }
    }
    if (shapes.size() == 2 && shapes[1].area() > shapes[0].area())
    {
        std::swap (shapes[0], shapes[1]);
        std::swap (head.contours[0], head.contours[1]);
    }
    const auto& outer = shapes[0];
    const double w = outer.x1 - outer.x0, h = outer.y1 - outer.y0;
    if (! (h >= 1.5 && h <= 15.0) || w / h < 0.55 || w / h > 2.5)
        return std::nullopt;
    double twiceArea = 0.0;
    int turns = 0, against = 0;
    const size_t n = outer.polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto a = outer.polygon[i], b = outer.polygon[(i + 1) % n], c = outer.polygon[(i + 2) % n];
        twiceArea += a.x * b.y - b.x * a.y;
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs (cross) > 1e-6 * w * h)
            (cross > 0.0 ? turns : against) += 1;
    }
    if (std::min (turns, against) > 0 || std::abs (twiceArea) / 2.0 < 0.5 * w * h)
        return std::nullopt;
    if (shapes.size() == 2)
    {
        const auto& hole = shapes[1];
        const double cx = (hole.x0 + hole.x1) / 2.0, cy = (hole.y0 + hole.y1) / 2.0;
        if (! (hole.area() < 0.92 * outer.area()) || ! (cx > outer.x0 && cx < outer.x1 && cy > outer.y0 && cy < outer.y1))
            return std::nullopt;
    }
    return head;
}

void classify (const std::vector<const ContentOp*>& path, std::string_view paintOp, int opIndex, const Matrix& ctm, double lineWidth, bool roundCap, Geometry& g)
{
    const auto subpaths = parseSubpaths (path);
    if (isFillPaint (paintOp) && ! subpaths.empty() && subpaths[0].onlyCurves)
    {
        if (auto head = pathHead (subpaths, ctm, opIndex))
            g.heads.push_back (std::move (*head));
        return;
    }
    if (subpaths.size() != 1 || ! subpaths[0].onlyLines)
        return;
    const auto& s = subpaths[0];
    if (paintOp == "S" && ! s.closed && s.points.size() == 2)
    {
        const auto a = apply (ctm, s.points[0]), b = apply (ctm, s.points[1]);
        if (std::abs (b.x - a.x) < 0.01 && std::abs (b.y - a.y) > 0.01)
            g.stems.push_back ({ opIndex, ctm, (a.x + b.x) / 2.0, a.y, b.y, std::hypot (ctm[0], ctm[1]) * lineWidth, false, roundCap });
        else if (std::abs (b.y - a.y) < 0.01 && std::abs (b.x - a.x) > 0.01)
            g.hlines.push_back ({ opIndex, ctm, (a.y + b.y) / 2.0, std::min (a.x, b.x), std::max (a.x, b.x), std::hypot (ctm[2], ctm[3]) * lineWidth, roundCap });
        return;
    }
    if ((paintOp == "S" || paintOp == "s") && (s.closed || paintOp == "s"))
    {
        // A narrow upright box stroked with its width: a stem as LilyPond
        // draws one (its fill, inside the stroke, adds nothing).
        std::array<Point, 4> box;
        if (dedupClosedCount (s.points, box) != 4)
            return;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (auto& p : box)
        {
            p = apply (ctm, p);
            x0 = std::min (x0, p.x), x1 = std::max (x1, p.x), y0 = std::min (y0, p.y), y1 = std::max (y1, p.y);
        }
        for (const auto& p : box)
            if (std::min (std::abs (p.x - x0), std::abs (p.x - x1)) > 0.01 || std::min (std::abs (p.y - y0), std::abs (p.y - y1)) > 0.01)
                return;
        const double line = std::hypot (ctm[0], ctm[1]) * lineWidth, width = x1 - x0 + line;
        if (line > 0.0 && width <= 1.5 && y1 - y0 + line >= 4.0 * width)
            g.stems.push_back ({ opIndex, ctm, (x0 + x1) / 2.0, y0 - line / 2.0, y1 + line / 2.0, width, true });
        return;
    }
    if (! isFillPaint (paintOp))
        return;
    std::array<Point, 4> pts;
    if (dedupClosedCount (s.points, pts) != 4)
        return;
    for (auto& p : pts)
        p = apply (ctm, p);
    std::array<int, 4> vertical {};
    size_t verticals = 0;
    for (int k = 0; k < 4; ++k)
        if (std::abs (pts[static_cast<size_t> (k)].x - pts[static_cast<size_t> ((k + 1) % 4)].x) < 0.01)
            vertical[verticals++] = k;
    if (verticals != 2 || (vertical[1] - vertical[0]) % 2 != 0
        || std::abs (pts[static_cast<size_t> (vertical[0])].x - pts[static_cast<size_t> (vertical[1])].x) < 0.01)
        return;
    // A beam is longer than it is high: a bar standing upright (the fill of a
    // stem drawn as a box) is none.
    const auto sideLength = [&pts] (int k) { return std::abs (pts[static_cast<size_t> (k)].y - pts[static_cast<size_t> ((k + 1) % 4)].y); };
    if (std::abs (pts[static_cast<size_t> (vertical[0])].x - pts[static_cast<size_t> (vertical[1])].x) < std::max (sideLength (vertical[0]), sideLength (vertical[1])))
        return;
    Beam beam;
    beam.opIndex = opIndex;
    beam.ctm = ctm;
    beam.points.assign (pts.begin(), pts.end());
    for (size_t e = 0; e < 2; ++e)
        beam.edges[e] = { vertical[e], (vertical[e] + 1) % 4, pts[static_cast<size_t> (vertical[e])].x };
    g.beams.push_back (std::move (beam));
}

/** The content walk of one stream. */
class Walk
{
public:
    Walk (std::vector<ContentOp> input, const TransformOptions& o, std::string* textOut) : ops (std::move (input)), options (o), text (textOut)
    {
        if (o.shareShapes)
            shapes.emplace (o.takenXObjectNames);
        state.ctm = o.baseMatrix;
        state.strokeColor = o.baseStrokeColor;
        state.fillColor = o.baseFillColor;
    }

    TransformResult run()
    {
        makePlans();

        auto& out = result.ops;
        const size_t expected = std::min (ops.size() * expectedGrowth, ops.size() + mostGrowthReserved);
        if (text != nullptr)
        {
            text->reserve (text->size() + expected * serializedBytesPerOp);
            out.reserve (writtenOutEvery * 2);
        }
        else
            out.reserve (expected);
        if (options.roundStrokes)
        {
            out.push_back (makeOp ("J", { 1.0 }));
            out.push_back (makeOp ("j", { 1.0 }));
        }

        // Each operation is moved to where it goes: the plans above are
        // made, and nothing reads an operation once the walk has passed it.
        for (size_t i = 0; i < ops.size(); ++i)
        {
            auto& op = ops[i];
            const std::string_view name = op.op;
            if (isPathConstruction (name))
                pendingPath.push_back (std::move (op));
            else if (name == "W" || name == "W*")
            {
                strokedPath.clear();
                clipPending = true;
                flushPath();
                out.push_back (std::move (op));
            }
            else if (isPathPaint (name))
                paint (op, static_cast<int> (i));
            else
            {
                flushPath();
                other (op);
            }
            if (text != nullptr && out.size() >= writtenOutEvery)
                writeOut();
        }
        flushPath();
        if (text != nullptr)
        {
            const bool none = ! anyWritten && out.empty();
            writeOut();
            if (none)
                *text += '\n';
        }
        if (shapes)
            result.shapes = shapes->take();
        return std::move (result);
    }

private:
    // The plans the walk follows, made from the whole stream's geometry
    // before any operation is moved.
    void makePlans()
    {
        const bool roundsLineEnds = options.lineRadiusPt > 0.0 || options.lineBulgePct > 0.0 || options.roundStrokes;
        const bool needGeometry = options.lineBulgePct > 0.0 || options.barlineInkPt > 0.0 || options.smoothStemOnHead
                                  || options.fillRadiusPt > 0.0 || options.inkFillPt > 0.0 || roundsLineEnds;
        Geometry geometry;
        if (needGeometry)
            geometry = collectGeometry (ops, options.baseMatrix);
        if (options.smoothStemOnHead && ! geometry.stems.empty() && (! options.noteheadGlyphs.empty() || ! geometry.heads.empty()))
            blends = planNoteheadBlends (ops, geometry, options.noteheadGlyphs, options.fontMetrics, options.baseMatrix);
        // Heads in a font that could not be read, or drawn as paths of no
        // notehead's shape, leave every stem as it was: the page says so
        // rather than nothing, and names the bound of a plan left out.
        if (blends.refusedBy != nullptr)
            result.notes.push_back (blendRefusal());
        else if (options.smoothStemOnHead && ! geometry.stems.empty() && blends.joinedEnds.empty())
            result.notes.push_back ("stems not blended (no notehead of a font that could be read at their ends)");
        // A plan past its bound is left out whole, and the stream says so.
        PlanSteps steps;
        if (options.fillRadiusPt > 0.0 || options.inkFillPt > 0.0)
            if (beamPlans = planBeams (geometry, options, &steps); steps.refusedBy != nullptr)
                result.notes.push_back (planRefusal ("beam plans", steps));
        if (options.barlineInkPt > 0.0)
            if (barlineInk = planBarlineInk (geometry, options, &steps); steps.refusedBy != nullptr)
                result.notes.push_back (planRefusal ("barline fillets", steps));
        if (options.lineBulgePct > 0.0)
        {
            if (beamEnds = planBeamEnds (geometry, &steps); steps.refusedBy != nullptr)
                result.notes.push_back (planRefusal ("stem ends on beams", steps));
            glyphEnds = planGlyphEnds (ops, geometry, options.fontMetrics, options.baseMatrix);
        }
        if (roundsLineEnds)
        {
            if (continuedEnds = planContinuedEnds (geometry, &steps); steps.refusedBy != nullptr)
                result.notes.push_back (planRefusal ("line ends carried on", steps));
            // An end a glyph covers stays square as well, as one carried on.
            for (const auto& [opIndex, covered] : planCoveredEnds (ops, geometry, options.fontMetrics, options.baseMatrix))
            {
                auto& kept = continuedEnds[opIndex];
                kept = { kept[0] || covered[0], kept[1] || covered[1] };
            }
        }
        replaceNoteheads = options.smoothStemOnHead && ! blends.outlines.empty();
        moveStemEnds (geometry);
    }

    // The operations rewritten so far go to the text, in order; nothing
    // looks back at them once they are written.
    void writeOut()
    {
        for (const auto& op : result.ops)
            appendOpLine (*text, op);
        anyWritten = anyWritten || ! result.ops.empty();
        result.ops.clear();
    }

    // A stem whose head was blended ends where the blended outline takes it
    // in; its other end stays as the beam plans leave it.
    void moveStemEnds (const Geometry& geometry)
    {
        if (blends.movedEnds.empty())
            return;
        for (const auto& stem : geometry.stems)
        {
            const auto moved = blends.movedEnds.find (stem.opIndex);
            if (moved == blends.movedEnds.end() || stem.boxed)
                continue;
            auto planned = beamPlans.shortenedStems.find (stem.opIndex);
            if (planned == beamPlans.shortenedStems.end())
            {
                const auto inverse = invert (stem.ctm);
                if (! inverse)
                    continue;
                planned = beamPlans.shortenedStems.emplace (stem.opIndex, std::array<Point, 2> { apply (*inverse, { stem.x, stem.y0 }), apply (*inverse, { stem.x, stem.y1 }) }).first;
            }
            planned->second[static_cast<size_t> (moved->second.first)] = moved->second.second;
        }
    }

    void flushPath()
    {
        result.ops.insert (result.ops.end(), std::make_move_iterator (pendingPath.begin()), std::make_move_iterator (pendingPath.end()));
        pendingPath.clear();
    }

    void paint (ContentOp& op, int index)
    {
        if (pendingPath.empty())
        {
            clipPending = false;
            result.ops.push_back (std::move (op));
            return;
        }
        // A head drawn as a path and blended: its outline in place of the path.
        if (replaceNoteheads && ! clipPending)
            if (const auto* outline = blends.findPath (index))
                if (const auto inverse = invert (state.ctm))
                {
                    pendingPath.clear();
                    drawOutline (*outline, *inverse, {});
                    ++result.stats[RoundStats::blendedNoteheads];
                    return;
                }
        // A fill of the path just stroked, in the stroke's colour, lies
        // within the stroke: rounded, its corners would not show.
        const std::string_view name = op.op;
        const bool stroke = (name == "S" || name == "s") && ! state.dashed && state.lineWidth > 0.0, fill = name == "f" || name == "F" || name == "f*";
        std::string path;
        if ((stroke || (fill && ! strokedPath.empty())) && pendingPath.size() <= 6)
            path = serializeContent (pendingPath);
        const bool enclosed = fill && ! path.empty() && path == strokedPath && serializeContent (fillColorOps (state.fillColor)) == strokedColour;
        strokedPath = stroke ? std::move (path) : std::string();
        if (stroke)
            strokedColour = serializeContent (fillColorOps (state.strokeColor));

        PaintContext context { pendingPath,  state,      clipPending,   options,    beamPlans,      barlineInk, beamEnds, blends.joinedEnds,
                               result.stats, result.ops, afterPaintOps, &glyphEnds, &continuedEnds, shapes ? &*shapes : nullptr, enclosed };
        const bool replaced = rewritePaintedPath (context, op, index);
        clipPending = false;
        if (! replaced)
            result.ops.push_back (std::move (op));
        result.ops.insert (result.ops.end(), std::make_move_iterator (afterPaintOps.begin()), std::make_move_iterator (afterPaintOps.end()));
        afterPaintOps.clear();
    }

    static Color colourOf (const ContentOp& op, const Color& previous, bool setsSpace)
    {
        Color c;
        if (setsSpace)
        {
            c.hasColorSpace = true;
            c.colorSpace = op.operands.empty() ? std::string ("/DeviceGray") : op.operands[0].text;
            return c;
        }
        const std::string_view name = op.op;
        const bool general = name == "SC" || name == "SCN" || name == "sc" || name == "scn";
        c.hasColorSpace = general && previous.hasColorSpace;
        c.colorSpace = general ? previous.colorSpace : std::string();
        c.colorOp = op.op;
        c.hasColorOp = true;
        c.colorOperands = op.operands;
        return c;
    }

    void other (ContentOp& op)
    {
        strokedPath.clear();
        auto& out = result.ops;
        const std::string_view o = op.op;
        const auto position = textPositionOf (state);
        if (applyStackOrMatrix (op, state, stack))
        {
            if (o == "Q")
                restoreTextPosition (state, position);
            out.push_back (std::move (op));
            return;
        }
        if (o == "w")
        {
            if (firstIsNumber (op))
                state.lineWidth = op.operands[0].number;
        }
        else if (o == "J" || o == "j")
        {
            if (firstIsNumber (op))
                (o == "J" ? state.lineCap : state.lineJoin) = op.operands[0].number;
            if (options.roundStrokes)
            {
                out.push_back (makeOp (o, { 1.0 }));
                return;
            }
        }
        else if (o == "CS" || o == "SC" || o == "SCN" || o == "G" || o == "RG" || o == "K")
            state.strokeColor = colourOf (op, state.strokeColor, o == "CS");
        else if (o == "cs" || o == "sc" || o == "scn" || o == "g" || o == "rg" || o == "k")
            state.fillColor = colourOf (op, state.fillColor, o == "cs");
        else if (o == "BT")
        {
            state.inText = true;
            applyTextStateRule (op, state);
        }
        else if (o == "ET")
            state.inText = false;
        else if (o == "Tf" || o == "Tm" || o == "Td" || o == "TD" || o == "T*" || o == "TL" || o == "Tz" || o == "Tc" || o == "Tw" || o == "Ts"
                 || o == "Tr")
            applyTextStateRule (op, state);
        else if (o == "Tj" || o == "TJ" || o == "'" || o == "\"")
        {
            applyTextStateRule (op, state);
            if (replaceNoteheads && show (op))
                return;
        }
        else if (o == "Do")
        {
            if (! op.operands.empty())
                result.formCalls.push_back ({ stripSlash (op.operands[0].text), state.ctm, state.strokeColor, state.fillColor });
        }
        else if (o == "d")
            state.dashed = ! op.operands.empty() && op.operands[0].kind == Token::Array && ! op.operands[0].items.empty();
        out.push_back (std::move (op));
    }

    void advance (Matrix& t, const ShowItem& item) const
    {
        const double tx = item.isAdjustment
                              ? adjustmentTextAdvance (state, item.token.number)
                              : glyphTextAdvance (state, options.fontMetrics, item.code, findNoteheadGlyph (options.noteheadGlyphs, state.fontName, item.code));
        advanceTextMatrix (t, tx);
    }

    const NoteheadOutline* blendedAt (const ShowItem& item, const Matrix& t, bool invertible) const
    {
        if (item.isAdjustment || ! invertible)
            return nullptr;
        const auto origin = apply (state.ctm, glyphOrigin (state, t));
        return blends.find (state.fontName, item.code, placement100 (origin.x), placement100 (origin.y));
    }

    /** Whether any of the glyphs the items show, from the text matrix on, is a blended notehead. */
    bool anyBlended (const std::vector<ShowItem>& items, bool invertible) const
    {
        Matrix scan = state.textMatrix;
        for (const auto& item : items)
        {
            if (blendedAt (item, scan, invertible) != nullptr)
                return true;
            advance (scan, item);
        }
        return false;
    }

    /** Fills a blended notehead's outline in the fill colour, after closing
        the text object it was shown in. */
    void fillOutsideText (const NoteheadOutline& outline, const Matrix& inverse)
    {
        auto& out = result.ops;
        if (state.inText)
        {
            out.push_back (bare ("ET"));
            state.inText = false;
        }
        drawOutline (outline, inverse, fillColorOps (state.fillColor));
    }

    /** Fills a blended notehead's outline, in the colour `colour` sets (in a
        state of its own) or in the one in force: written in full, or placed
        as a shape shared by every head of its outline, measured from the
        head's place. */
    void drawOutline (const NoteheadOutline& outline, const Matrix& inverse, std::vector<ContentOp> colour)
    {
        auto& out = result.ops;
        const char* fill = outline.hasHole ? "f*" : "f";
        if (! shapes)
        {
            const bool own = ! colour.empty();
            if (own)
                out.push_back (bare ("q"));
            for (auto& c : colour)
                out.push_back (std::move (c));
            for (auto& c : outlineShape (outline, inverse))
                out.push_back (std::move (c));
            out.push_back (bare (fill));
            if (own)
                out.push_back (bare ("Q"));
            return;
        }
        const auto place = outline.origin;
        auto path = outlineShape (outline, { 1.0, 0.0, 0.0, 1.0, -place.x, -place.y });
        path.push_back (bare (fill));
        std::array<double, 4> box { 1e300, 1e300, -1e300, -1e300 };
        auto take = [&] (Point p)
        { box = { std::min (box[0], p.x - place.x), std::min (box[1], p.y - place.y), std::max (box[2], p.x - place.x), std::max (box[3], p.y - place.y) }; };
        for (const auto* contour : { &outline.outer, &outline.inner })
            for (const auto& piece : *contour)
            {
                take (piece.p0);
                take (piece.p3);
                if (! piece.isLine)
                {
                    take (piece.c1);
                    take (piece.c2);
                }
            }
        const auto& name = shapes->nameOf (serializeContent (path), box);
        SharedShapes::place (out, name, mul ({ 1.0, 0.0, 0.0, 1.0, place.x, place.y }, inverse), std::move (colour));
    }

    /** Rebuilds a show whose glyphs include blended noteheads; false when
        the operation is to be copied as it came. */
    bool show (const ContentOp& op)
    {
        std::vector<ShowItem> items;
        const int codeBytes = codeBytesOf (options.fontMetrics, state.fontName);
        if (! decodeShowItems (op, items, codeBytes) || ! advancesKnown (options.fontMetrics, state.fontName))
        {
            follow (op, codeBytes);
            return false;
        }
        const auto inverse = invert (state.ctm);
        if (! state.inText || ! glyphsReplaceable (state) || ! anyBlended (items, inverse.has_value()))
        {
            for (const auto& item : items)
                advance (state.textMatrix, item);
            return false;
        }

        // The line move of "'" and the double quote, and the spacing the
        // latter sets, are made before the pieces as the input made them.
        auto& out = result.ops;
        if (op.op == "\"")
        {
            out.push_back ({ "Tw", { op.operands[0] }, std::nullopt });
            out.push_back ({ "Tc", { op.operands[1] }, std::nullopt });
        }
        if (op.op == "'" || op.op == "\"")
            out.push_back (bare ("T*"));
        savedLine = state.lineMatrix;
        Matrix R = state.textMatrix;
        Matrix S = R;
        std::vector<Token> run;
        int replaced = 0;

        auto flush = [&]
        {
            if (run.empty())
                return;
            if (! state.inText)
                reopen (S);
            if (run.size() == 1 && run[0].kind == Token::HexString)
                out.push_back ({ "Tj", { run[0] }, std::nullopt });
            else
                out.push_back ({ "TJ", { makeArrayToken (run) }, std::nullopt });
            run.clear();
        };

        for (const auto& item : items)
        {
            if (const auto* outline = blendedAt (item, R, true))
            {
                flush();
                fillOutsideText (*outline, *inverse);
                advance (R, item);
                S = R;
                state.textMatrix = R;
                ++replaced;
            }
            else
            {
                if (run.empty())
                    S = R;
                run.push_back (item.token);
                advance (R, item);
            }
        }
        flush();
        state.textMatrix = R;
        if (! state.inText)
            reopen (R);
        result.stats[RoundStats::blendedNoteheads] += replaced;
        return true;
    }

    /** The text matrix moved past a show that is copied as it came, or
        known no longer where its glyphs cannot be followed. */
    void follow (const ContentOp& op, int codeBytes)
    {
        std::vector<ShowEvent> events;
        if (! advancesKnown (options.fontMetrics, state.fontName) || ! decodeShowEvents (op, events, codeBytes, true))
        {
            state.positionKnown = false;
            return;
        }
        for (const auto& e : events)
            advanceTextMatrix (state.textMatrix, e.isAdjustment ? adjustmentTextAdvance (state, e.adjustment)
                                                                : glyphTextAdvance (state, options.fontMetrics, e.code,
                                                                                    findNoteheadGlyph (options.noteheadGlyphs, state.fontName, e.code)));
    }

    /** Opens a text object at P, keeping the input's line matrix where P
        lies on its baseline, so later "T*" and "Td" land as they did. */
    void reopen (const Matrix& P)
    {
        auto& out = result.ops;
        out.push_back (bare ("BT"));
        state.inText = true;
        const double w = state.fontSize * state.horizontalScale;
        const auto& L = savedLine;
        bool sameShape = true;
        for (size_t i = 0; i < 4; ++i)
            sameShape = sameShape && std::abs (P[i] - L[i]) <= 1e-4;
        if (std::abs (w) > 1e-8 && sameShape)
        {
            bool found = true;
            double f = 0.0, miss = 0.0;
            if (std::abs (L[0]) > 1e-8 && std::abs (L[0]) >= std::abs (L[1]))
            {
                f = (P[4] - L[4]) / L[0];
                miss = f * L[1] + L[5] - P[5];
            }
            else if (std::abs (L[1]) > 1e-8)
            {
                f = (P[5] - L[5]) / L[1];
                miss = f * L[0] + L[4] - P[4];
            }
            else
                found = std::abs (P[4] - L[4]) < 0.001 && std::abs (P[5] - L[5]) < 0.001;
            if (found && std::abs (miss) < 0.001)
            {
                out.push_back (makeOp ("Tm", { L[0], L[1], L[2], L[3], L[4], L[5] }));
                if (std::abs (f) > 1e-4)
                    out.push_back ({ "TJ", { makeArrayToken ({ numToken (f * -1000.0 / w) }) }, std::nullopt });
                state.lineMatrix = L;
                state.textMatrix = P;
                return;
            }
        }
        out.push_back (makeOp ("Tm", { P[0], P[1], P[2], P[3], P[4], P[5] }));
        state.lineMatrix = state.textMatrix = P;
    }

    std::vector<ContentOp> ops;
    const TransformOptions& options;
    std::string* text = nullptr; // set: the output is written out as it goes
    bool anyWritten = false; // some operation has gone to the text
    TransformResult result;
    TransformState state;
    std::vector<TransformState> stack;
    std::vector<ContentOp> pendingPath;
    std::vector<ContentOp> afterPaintOps;
    bool clipPending = false;
    NoteheadBlendPlan blends;
    BeamPlans beamPlans;
    std::map<int, ShapeList> barlineInk;
    std::map<int, std::array<bool, 2>> beamEnds;
    std::map<int, std::array<double, 2>> glyphEnds;
    std::map<int, std::array<bool, 2>> continuedEnds;
    bool replaceNoteheads = false;
    Matrix savedLine = kIdentity;
    std::optional<SharedShapes> shapes; // set: shapes are placed, not written in full
    std::string strokedPath, strokedColour; // the path just stroked, as written, and its colour as a fill's
};
} // namespace

Geometry collectGeometry (const std::vector<ContentOp>& ops, const Matrix& baseMatrix)
{
    struct Small
    {
        Matrix ctm;
        double lineWidth = 1.0;
        double lineCap = 0.0;
    };
    Geometry g;
    Small state { baseMatrix, 1.0, 0.0 };
    std::vector<Small> stack;
    std::vector<const ContentOp*> pendingPath;
    bool clipPending = false;

    for (size_t i = 0; i < ops.size(); ++i)
    {
        const auto& op = ops[i];
        const std::string_view name = op.op;
        if (isPathConstruction (name))
            pendingPath.push_back (&op);
        else if (name == "W" || name == "W*")
            clipPending = true;
        else if (isPathPaint (name))
        {
            if (! pendingPath.empty() && ! clipPending)
                classify (pendingPath, name, static_cast<int> (i), state.ctm, state.lineWidth, state.lineCap == 1.0, g);
            pendingPath.clear();
            clipPending = false;
        }
        else
        {
            pendingPath.clear();
            if (! applyStackOrMatrix (op, state, stack) && (name == "w" || name == "J") && firstIsNumber (op))
                (name == "w" ? state.lineWidth : state.lineCap) = op.operands[0].number;
        }
    }
    return g;
}

std::vector<ContentOp> outlineShape (const NoteheadOutline& outline, const Matrix& matrix)
{
    std::vector<ContentOp> out;
    if (outline.outer.empty())
        return out;
    appendContourOps (out, outline.outer, matrix);
    if (outline.hasHole)
        appendContourOps (out, outline.inner, matrix);
    return out;
}

bool decodeShowItems (const ContentOp& op, std::vector<ShowItem>& items, int codeBytes)
{
    items.clear();
    // A literal string holds the codes of a font of one-byte codes too.
    auto shown = [codeBytes] (const Token& t) { return t.kind == Token::HexString || (t.kind == Token::String && codeBytes == 1); };
    const auto* operand = shownOperand (op);
    if (operand == nullptr)
        return false;
    if (op.op != "TJ" && shown (*operand))
        appendCidHex (*operand, items, codeBytes);
    else if (op.op == "TJ" && operand->kind == Token::Array)
    {
        for (const auto& element : operand->items)
        {
            if (shown (element))
            {
                if (! appendCidHex (element, items, codeBytes))
                {
                    items.clear();
                    return false;
                }
            }
            else if (element.kind == Token::Number)
                items.push_back ({ true, element, 0 });
            else
            {
                items.clear();
                return false;
            }
        }
    }
    else
        return false;
    return ! items.empty();
}

TransformResult transformOps (std::vector<ContentOp> ops, const TransformOptions& options)
{
    return Walk (std::move (ops), options, nullptr).run();
}

TransformResult transformOpsToText (std::vector<ContentOp> ops, const TransformOptions& options, std::string& text)
{
    return Walk (std::move (ops), options, &text).run();
}
} // namespace omv::rounding
