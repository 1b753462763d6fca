#include "tools/omv/rounding/PaintedPath.h"

#include "tools/omv/pdf/PdfValue.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ShapeBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace omv::rounding
{
namespace
{
std::uint32_t fnv1a (const std::string& text)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

double mulberry32 (std::uint32_t s)
{
    std::uint32_t t = s;
    t = (t ^ (t >> 15)) * (t | 1u);
    t = t ^ (t + (t ^ (t >> 7)) * (t | 61u));
    return static_cast<double> (t ^ (t >> 14)) / 4294967296.0;
}

/** The operations in a list of their own, moved there (a braced list would
    copy each). */
std::vector<ContentOp> listOf (ContentOp first, ContentOp second)
{
    std::vector<ContentOp> out;
    out.reserve (2);
    out.push_back (std::move (first));
    out.push_back (std::move (second));
    return out;
}

template <typename Map>
bool has (const Map& map, int key)
{
    return map.find (key) != map.end();
}

/** A cubic with its start (atStart) or its end cut back by about `cut`
    along the curve, or as it is when it is no longer than twice that. */
Cubic trimmed (const Cubic& c, double cut, bool atStart)
{
    auto at = [&c] (double t)
    {
        const double u = 1.0 - t;
        return c.p0 * (u * u * u) + c.p1 * (3.0 * t * u * u) + c.p2 * (3.0 * t * t * u) + c.p3 * (t * t * t);
    };
    auto lengthTo = [&at] (double t)
    {
        double sum = 0.0;
        Point previous = at (0.0);
        for (int k = 1; k <= 32; ++k)
        {
            const auto p = at (t * k / 32.0);
            sum += length (p - previous);
            previous = p;
        }
        return sum;
    };
    const double total = lengthTo (1.0);
    if (! (total > 2.0 * cut) || ! (cut > 0.0))
        return c;
    // The parameter at that length along the curve, by bisection.
    const double wanted = atStart ? cut : total - cut;
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 30; ++i)
        (lengthTo ((lo + hi) / 2.0) < wanted ? lo : hi) = (lo + hi) / 2.0;
    const double t = (lo + hi) / 2.0;
    auto lerp = [] (Point a, Point b, double k) { return a + (b - a) * k; };
    const auto q0 = lerp (c.p0, c.p1, t), q1 = lerp (c.p1, c.p2, t), q2 = lerp (c.p2, c.p3, t);
    const auto r0 = lerp (q0, q1, t), r1 = lerp (q1, q2, t), m = lerp (r0, r1, t);
    return atStart ? Cubic { m, r1, q2, c.p3 } : Cubic { c.p0, q0, r0, m };
}
} // namespace

std::pair<double, double> bulgeFactors (int bulgeSeed, const std::string& streamKey, int opIndex, int end, double bulgeRandomPct)
{
    const double p = bulgeRandomPct / 100.0;
    if (! (p > 0.0))
        return { 1.0, 1.0 };
    const auto key = std::to_string (bulgeSeed) + "|" + streamKey + "|" + std::to_string (opIndex) + "|" + std::to_string (end);
    const auto h = fnv1a (key);
    double r[4];
    for (std::uint32_t k = 1; k <= 4; ++k)
        r[k - 1] = mulberry32 (h + k * 0x6D2B79F5u);
    const double fA = ((r[0] + r[1]) - 1.0) * (p * 0.3) + 1.0;
    const double fB = ((r[2] + r[3]) - 1.0) * (p * 0.15) + 1.0;
    return { fA, fB };
}

SharedShapes::SharedShapes (const std::vector<std::string>& takenNames) : taken (takenNames.begin(), takenNames.end()) {}

ShapeNumbers::ShapeNumbers (const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const auto end = std::min (text.find_first_of (" \n", i), text.size());
        const std::string_view word (text.data() + i, end - i);
        double value = 0.0;
        if (! word.empty() && pdf::parseNumber (word, value))
        {
            numbers.push_back (value);
            operators += '#';
        }
        else
            operators.append (word);
        if (end < text.size())
            operators += text[end];
        i = end + 1;
    }
}

bool ShapeNumbers::alike (const ShapeNumbers& other) const
{
    if (operators != other.operators || numbers.size() != other.numbers.size())
        return false;
    for (size_t k = 0; k < numbers.size(); ++k)
        if (! (std::abs (numbers[k] - other.numbers[k]) <= shapesAlikePt))
            return false;
    return true;
}

size_t AlikeShapes::find (const std::string& text, size_t count)
{
    if (const auto found = exact.find (text); found != exact.end())
        return found->second;
    ShapeNumbers numbers (text);
    auto& family = byOperators[numbers.operators];
    size_t index = count;
    for (const auto& [known, at] : family)
        if (numbers.alike (known))
        {
            index = at;
            break;
        }
    if (index == count)
        family.emplace_back (std::move (numbers), index);
    exact.emplace (text, index);
    return index;
}

const std::string& SharedShapes::nameOf (std::string text, const std::array<double, 4>& box)
{
    const auto index = known.find (text, shapes.size());
    if (index < shapes.size())
        return shapes[index].name;
    // "Q" and the shape's number in the stream, in base 36.
    std::string name;
    do
    {
        name = "Q";
        for (auto n = next++; n > 0; n /= 36)
            name.insert (name.begin() + 1, "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
    } while (taken.count (name) != 0);
    shapes.push_back ({ "/" + name, std::move (text), box });
    return shapes.back().name;
}

void SharedShapes::place (std::vector<ContentOp>& out, const std::string& name, const Matrix& placement, std::vector<ContentOp> before)
{
    out.push_back ({ "q", {}, std::nullopt });
    for (auto& op : before)
        out.push_back (std::move (op));
    out.push_back (makeOp ("cm", { placement[0], placement[1], placement[2], placement[3], placement[4], placement[5] }));
    ContentOp draw { "Do", {}, std::nullopt };
    draw.operands.push_back (rawToken (name));
    out.push_back (std::move (draw));
    out.push_back ({ "Q", {}, std::nullopt });
}

double writtenStep (double pt, double scale)
{
    double step = 1.0;
    while (step > pt / scale && step > 1e-4)
        step /= 10.0;
    return step;
}

void writeInSteps (std::vector<ContentOp>& ops, double scale)
{
    if (! (scale > 0.0) || ! std::isfinite (scale))
        return;
    const double step = writtenStep (writtenStepPt, scale), controlStep = writtenStep (writtenControlStepPt, scale);
    for (auto& op : ops)
    {
        const bool curve = op.op == "c" && op.operands.size() == 6;
        for (size_t k = 0; k < op.operands.size(); ++k)
            if (auto& t = op.operands[k]; t.kind == Token::Number && t.text.empty() && std::isfinite (t.number))
            {
                const double q = curve && k < 4 ? controlStep : step;
                t.number = std::round (t.number / q) * q;
            }
    }
}

namespace
{
/** A number as the content writes it (numToken), read back. */
double asWritten (double value)
{
    std::string text;
    pdf::appendShortestNumber (text, value);
    double read = 0.0;
    return pdf::parseNumber (text, read) ? read : value;
}

/** The fillets of one place as one path, each turning the same way, so that
    the fill (by the non-zero rule) takes where two overlap as ink: their
    text under the matrix from their frame, and the box of their points in
    the frame. */
std::string filletsPath (ShapeList::const_iterator first, ShapeList::const_iterator last, const Matrix& m, std::array<double, 4>& box)
{
    std::string text;
    box = { 1e300, 1e300, -1e300, -1e300 };
    for (auto f = first; f != last; ++f)
    {
        auto fillet = *f;
        if (fillet.along.x * fillet.across.y - fillet.along.y * fillet.across.x < 0.0)
            std::swap (fillet.along, fillet.across);
        text += filletShapeText (fillet.corner, fillet.along, fillet.across, fillet.setback, fillet.tanHalf, fillet.overlap, m);
        const auto& P = fillet.corner;
        for (const auto& q : { P, P + fillet.along * fillet.setback, P + fillet.across * fillet.setback,
                               P - fillet.along * fillet.overlap - fillet.across * fillet.overlap })
            box = { std::min (box[0], q.x), std::min (box[1], q.y), std::max (box[2], q.x), std::max (box[3], q.y) };
    }
    return text;
}
} // namespace

namespace
{
/** One painting operation's path on its way out: its subpaths, what the
    rounding steps made of them, and the output they become. Each step that
    replaces the whole drawing answers true; run() tries them in order. */
class PathRewrite
{
public:
    PathRewrite (PaintContext& context, const ContentOp& paintOp, int index)
        : cx (context),
          op (paintOp.op),
          opIndex (index),
          isStroke (op == "S"),
          isFill (isFillPaint (op)),
          closesSubpaths (op == "b" || op == "b*" || op == "s" || op == "f" || op == "F" || op == "f*"),
          strokes (op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*"),
          o (cx.options),
          st (cx.state),
          w (st.lineWidth),
          subpaths (parseSubpaths (cx.pendingPath))
    {
    }

    bool run()
    {
        const double det = determinant (st.ctm);
        if (cx.clipPending || det == 0.0 || std::isnan (det))
            return finish (false);

        single = subpaths.size() == 1;
        takePlannedStem();
        scale = std::sqrt (std::abs (det));
        // A line thinner than a point (a pixel at 72 dpi) keeps its stroke, so
        // that a viewer still draws it at least a pixel wide at low zoom; its
        // ends and corners are rounded by round caps and joins.
        thin = w > 0.0 && w * scale < thinLinePt;
        takePlannedBeamFill();
        addPlannedInk();

        straightLine = single && subpaths[0].onlyLines && ! subpaths[0].closed && subpaths[0].points.size() == 2;
        const auto joined = cx.joinedEnds.find (opIndex);
        joinedEnd[0] = joined != cx.joinedEnds.end() && joined->second == 0;
        joinedEnd[1] = joined != cx.joinedEnds.end() && joined->second == 1;
        takeContinuedEnds();

        if (bulgedLine() || roundedLine() || roundedBox() || thinCurve() || roundedCurve())
            return joinStates (true);
        trimButtEnds();
        roundFills();
        return finish (false);
    }

    // The drawing's own state (its caps and joins, or the stroke's colour as
    // the fill's) and the state its ink is drawn in (in that same colour)
    // made one: the ink's fills heed neither caps nor joins.
    bool joinStates (bool replaced)
    {
        auto& after = cx.afterPaintOps;
        if (! cx.out.empty() && cx.out.back().op == "Q" && ! after.empty() && after.front().op == "q")
        {
            cx.out.pop_back();
            after.erase (after.begin());
        }
        return replaced;
    }

private:
    PaintContext& cx;
    const std::string_view op;
    const int opIndex;
    const bool isStroke, isFill, closesSubpaths, strokes;
    const TransformOptions& o;
    const TransformState& st;
    const double w;
    std::vector<Subpath> subpaths;
    bool changed = false;
    bool single = false, thin = false, straightLine = false;
    bool joinedEnd[2] = { false, false };
    // Ends another stroke carries on from: drawn as they came, square.
    bool keptEnd[2] = { false, false };
    double scale = 0.0;

    // The path's operations are moved to the output, never copied: a
    // subpath that no step rewrote is its slice of the pending path.
    void moveOut (std::vector<ContentOp>& from, size_t first, size_t count)
    {
        const auto begin = from.begin() + static_cast<std::ptrdiff_t> (first);
        cx.out.insert (cx.out.end(), std::make_move_iterator (begin), std::make_move_iterator (begin + static_cast<std::ptrdiff_t> (count)));
    }

    bool finish (bool replaced)
    {
        if (! replaced)
        {
            if (changed)
                for (auto& s : subpaths)
                {
                    if (s.rewritten)
                        moveOut (s.ops, 0, s.ops.size());
                    else
                        moveOut (cx.pendingPath, s.firstOp, s.opCount);
                }
            else
                moveOut (cx.pendingPath, 0, cx.pendingPath.size());
            if (strokes)
                ++cx.stats[RoundStats::strokes];
        }
        cx.pendingPath.clear();
        return replaced;
    }

    // A subpath's operations as a step rewrote them.
    // The numbers the rounding computed, to the nearest step of the written
    // space that is no more than writtenStepPt on the page, a curve's
    // control points to writtenControlStepPt: finer digits draw nothing, and
    // the text is shorter without them.
    void quantize (std::vector<ContentOp>& ops) const { writeInSteps (ops, scale); }

    void rewrite (Subpath& s, std::vector<ContentOp> ops)
    {
        quantize (ops);
        // A fill closes its contours itself: their "h" are needless.
        if (op == "f" || op == "F" || op == "f*")
            std::erase_if (ops, [] (const ContentOp& c) { return c.op == "h" && c.operands.empty(); });
        s.ops = std::move (ops);
        s.rewritten = true;
        changed = true;
    }

    // The drawing replaced by the outline filled in the stroke's colour.
    // The fill closes each contour itself, so their "h" are left out.
    bool replace (std::vector<ContentOp>& outline, const char* fillOp)
    {
        quantize (outline);
        const bool ownColour = beginStrokeColourFill (cx.out);
        std::erase_if (outline, [] (const ContentOp& c) { return c.op == "h" && c.operands.empty(); });
        moveOut (outline, 0, outline.size());
        cx.out.push_back ({ fillOp, {}, std::nullopt });
        if (ownColour)
            cx.out.push_back ({ "Q", {}, std::nullopt });
        ++cx.stats[RoundStats::strokes];
        return finish (true);
    }

    // The caps and joins the content draws with where the path is painted:
    // with round strokes asked for, every "J" and "j" it writes is round.
    bool capsRound() const { return o.roundStrokes || st.lineCap == 1.0; }
    bool joinsRound() const { return o.roundStrokes || st.lineJoin == 1.0; }

    // The drawing replaced by the path stroked (by the painting operator as
    // read) with round caps or joins; in a state of its own only where they
    // are not round already.
    bool strokeAs (std::vector<ContentOp> path, bool roundCaps, bool roundJoins)
    {
        quantize (path);
        roundCaps = roundCaps && ! capsRound();
        roundJoins = roundJoins && ! joinsRound();
        const bool ownState = roundCaps || roundJoins;
        // A stroke just drawn in a state of its own like this one's: the two
        // are drawn in one.
        if (ownState && continuesState (roundCaps, roundJoins))
            cx.out.pop_back();
        else
        {
            if (ownState)
                cx.out.push_back ({ "q", {}, std::nullopt });
            if (roundCaps)
                cx.out.push_back (makeOp ("J", { 1.0 }));
            if (roundJoins)
                cx.out.push_back (makeOp ("j", { 1.0 }));
        }
        moveOut (path, 0, path.size());
        cx.out.push_back ({ std::string (op), {}, std::nullopt });
        if (ownState)
            cx.out.push_back ({ "Q", {}, std::nullopt });
        ++cx.stats[RoundStats::strokes];
        return finish (true);
    }

    // Whether the output ends in a stroke drawn in a state of its own that
    // sets these caps and joins alone: "q", its "J" and "j", a path and its
    // painting, "Q".
    bool continuesState (bool roundCaps, bool roundJoins) const
    {
        const auto& out = cx.out;
        if (out.size() < 4 || out.back().op != "Q")
            return false;
        size_t k = out.size() - 2;
        if (! isPathPaint (out[k].op) || out[k].raw)
            return false;
        while (k > 0 && isPathConstruction (out[k - 1].op) && ! out[k - 1].raw)
            --k;
        if (k == out.size() - 2)
            return false; // no path
        size_t at = 0;
        std::vector<std::string_view> state;
        for (at = k; at > 0 && (out[at - 1].op == "J" || out[at - 1].op == "j"); --at)
        {
            const auto& set = out[at - 1];
            if (set.operands.size() != 1 || set.operands[0].kind != Token::Number || set.operands[0].number != 1.0)
                return false;
            state.push_back (set.op);
        }
        if (at == 0 || out[at - 1].op != "q")
            return false;
        const bool caps = std::find (state.begin(), state.end(), "J") != state.end(), joins = std::find (state.begin(), state.end(), "j") != state.end();
        return state.size() == (caps ? 1u : 0u) + (joins ? 1u : 0u) && caps == roundCaps && joins == roundJoins;
    }

    // What follows is filled in the stroke's colour: in a state of its own
    // that sets it, unless the fill's colour is set alike already; true when
    // that state is to be ended ("Q").
    bool beginStrokeColourFill (std::vector<ContentOp>& to) const
    {
        auto colour = strokeColourFill();
        if (colour.empty())
            return false;
        to.push_back ({ "q", {}, std::nullopt });
        for (auto& c : colour)
            to.push_back (std::move (c));
        return true;
    }

    // The fillets planned for this painting operation, drawn after it: each
    // place's as one path, written where it is drawn or placed as a shared
    // shape measured from the place, in the colour set by `colour`.
    // The fillets planned for this painting operation, drawn after it, in
    // the colour `colour` sets (none: the fill's): each place's as one path,
    // written where it is drawn, or placed as a shape shared by the places
    // alike in their frames; a place's frame is reached from the one before
    // by a move along it, in one state for all.
    void drawFillets (const ShapeList& fillets, std::vector<ContentOp> colour)
    {
        const auto inverse = invert (st.ctm);
        if (! inverse || fillets.empty())
            return;
        auto& to = cx.afterPaintOps;
        const bool ownState = ! colour.empty() || cx.shapes != nullptr;
        if (ownState)
            to.push_back ({ "q", {}, std::nullopt });
        for (auto& c : colour)
            to.push_back (std::move (c));
        std::optional<Matrix> placed;
        for (auto first = fillets.begin(); first != fillets.end();)
        {
            auto last = first;
            while (last != fillets.end() && last->place.x == first->place.x && last->place.y == first->place.y && last->slope == first->slope)
                ++last;
            std::array<double, 4> box;
            const auto frame = mul (frameOf (*first), *inverse);
            if (cx.shapes == nullptr)
            {
                auto text = filletsPath (first, last, frame, box);
                text += 'f';
                to.push_back ({ {}, {}, std::move (text) });
            }
            else
            {
                auto text = filletsPath (first, last, kIdentity, box);
                text += 'f';
                const auto& name = cx.shapes->nameOf (std::move (text), box);
                // From the frame placed before: a move along a beam's side.
                const auto fromPlaced = placed ? invert (*placed) : std::optional<Matrix> {};
                auto move = fromPlaced ? mul (frame, *fromPlaced) : frame;
                // Its place to the step of a curve's control points: its
                // fillets overlap the ink they join by far more. The first
                // move is in user space, the others in points.
                const double step = placed ? writtenControlStepPt : writtenStep (writtenControlStepPt, scale);
                for (const size_t k : { size_t (4), size_t (5) })
                    move[k] = std::round (move[k] / step) * step;
                to.push_back (makeOp ("cm", { move[0], move[1], move[2], move[3], move[4], move[5] }));
                ContentOp draw { "Do", {}, std::nullopt };
                draw.operands.push_back (rawToken (name));
                to.push_back (std::move (draw));
                // The frame now in force is the one written, its numbers rounded.
                Matrix written;
                for (size_t k = 0; k < 6; ++k)
                    written[k] = asWritten (move[k]);
                placed = mul (written, placed ? *placed : kIdentity);
            }
            first = last;
        }
        if (ownState)
            to.push_back ({ "Q", {}, std::nullopt });
    }

    // The operations that fill in the stroke's colour, unless the fill's
    // colour is set alike already.
    std::vector<ContentOp> strokeColourFill() const
    {
        auto colour = fillColorOps (st.strokeColor);
        if (serializeContent (colour) == serializeContent (fillColorOps (st.fillColor)))
            return {};
        return colour;
    }

    // The plan names a straight stroke's low and high end in device space;
    // its points come in path order.
    void takeContinuedEnds()
    {
        if (cx.continuedEnds == nullptr || ! straightLine)
            return;
        const auto continued = cx.continuedEnds->find (opIndex);
        if (continued == cx.continuedEnds->end())
            return;
        const auto a = apply (st.ctm, subpaths[0].points[0]), b = apply (st.ctm, subpaths[0].points[1]);
        const bool vertical = std::abs (b.x - a.x) < std::abs (b.y - a.y);
        const bool firstIsLow = vertical ? a.y < b.y : a.x < b.x;
        keptEnd[0] = continued->second[firstIsLow ? 0 : 1];
        keptEnd[1] = continued->second[firstIsLow ? 1 : 0];
    }

    void takePlannedStem()
    {
        if (isStroke && single)
            if (const auto s = cx.beamPlans.shortenedStems.find (opIndex); s != cx.beamPlans.shortenedStems.end())
            {
                const auto [p, q] = s->second;
                subpaths[0].points = { p, q };
                rewrite (subpaths[0], listOf (makeOp ("m", { p.x, p.y }), makeOp ("l", { q.x, q.y })));
                ++cx.stats[RoundStats::stemsFromPlan];
            }
    }

    void takePlannedBeamFill()
    {
        if (isFill && single)
            if (const auto b = cx.beamPlans.beamFills.find (opIndex); b != cx.beamPlans.beamFills.end())
            {
                // Within its stroke only a corner the plan moved (to cover a
                // stem) shows.
                auto roundCorner = b->second.roundCorner;
                const auto& drawn = subpaths[0].points;
                if (cx.enclosedByStroke)
                    for (size_t k = 0; k < roundCorner.size() && k < b->second.polygon.size(); ++k)
                        if (std::any_of (drawn.begin(), drawn.end(), [&] (Point p) { return length (p - b->second.polygon[k]) < 1e-6; }))
                            roundCorner[k] = false;
                if (std::none_of (roundCorner.begin(), roundCorner.end(), [] (bool r) { return r; }))
                    rewrite (subpaths[0], sharpPolygonOps (b->second.polygon));
                else if (auto rounded = roundedPolygonOps (b->second.polygon, o.fillRadiusPt / scale, roundCorner))
                {
                    rewrite (subpaths[0], std::move (*rounded));
                    ++cx.stats[RoundStats::roundedFills];
                }
                else
                    rewrite (subpaths[0], sharpPolygonOps (b->second.polygon));
                subpaths[0].onlyLines = false;
                ++cx.stats[RoundStats::beamsFromPlan];
            }
    }

    // The beam's and the barline's planned ink, drawn after it.
    void addPlannedInk()
    {
        if (isFill)
            if (const auto ink = cx.beamPlans.beamInk.find (opIndex); ink != cx.beamPlans.beamInk.end())
            {
                drawFillets (ink->second, {});
                cx.stats[RoundStats::beamInkShapes] += static_cast<std::int32_t> (ink->second.size());
            }

        if (isStroke)
            if (const auto ink = cx.barlineInk.find (opIndex); ink != cx.barlineInk.end())
            {
                drawFillets (ink->second, strokeColourFill());
                cx.stats[RoundStats::barlineInkShapes] += static_cast<std::int32_t> (ink->second.size());
            }
    }

    bool bulgedLine()
    {
        if (! (isStroke && ! st.dashed && o.lineBulgePct > 0.0 && w > 0.0 && straightLine))
            return false;
        const auto onBeam = cx.beamEnds.find (opIndex);
        std::array<BulgeEnd, 2> ends;
        int keptOnBeam = 0;
        for (int e = 0; e < 2; ++e)
        {
            const bool beamEnd = onBeam != cx.beamEnds.end() && onBeam->second[static_cast<size_t> (e)];
            keptOnBeam += beamEnd ? 1 : 0;
            if (joinedEnd[e] || keptEnd[e])
                ends[static_cast<size_t> (e)] = { 0.0, 0.0, true };
            else if (beamEnd)
                ends[static_cast<size_t> (e)] = { 0.0, 0.0, false };
            else
            {
                const auto [fA, fB] = bulgeFactors (o.bulgeSeed, o.streamKey, opIndex, e, o.bulgeRandomPct);
                double amount = std::max (0.0, ((o.lineBulgePct * w) / 100.0) * fA);
                // An end that meets a glyph keeps within the glyph's width.
                if (cx.glyphEnds != nullptr)
                    if (const auto limit = cx.glyphEnds->find (opIndex); limit != cx.glyphEnds->end())
                        amount = std::min (amount, limit->second[static_cast<size_t> (e)] / scale);
                ends[static_cast<size_t> (e)] = { amount, fB * (w * o.lineBulgeLength), false };
            }
        }
        const bool roundEnds = st.lineCap == 1.0 || (o.lineRadiusPt <= 0.0 && o.roundStrokes);
        const double radius = roundEnds ? std::numeric_limits<double>::infinity() : o.lineRadiusPt / scale;
        auto extension = [&] (int e)
        {
            if (joinedEnd[e])
                return 0.0;
            return st.lineCap == 2.0 || (roundEnds && st.lineCap != 0.0) ? w / 2.0 : 0.0;
        };
        const auto& pts = subpaths[0].points;
        if (auto outline = bulgedStrokeOps (pts[0], pts[1], w, ends, extension (0), extension (1), radius, std::clamp (o.lineBulgeShape, 0.0, 1.0)))
        {
            ++cx.stats[RoundStats::bulgedLines];
            cx.stats[RoundStats::beamEndsKept] += keptOnBeam;
            return replace (*outline, "f");
        }
        return false;
    }

    bool roundedLine()
    {
        if (! (isStroke && ! st.dashed && o.lineRadiusPt > 0.0 && w > 0.0 && st.lineCap != 1.0 && straightLine))
            return false;
        const double ext = st.lineCap == 2.0 ? w / 2.0 : 0.0;
        const bool j0 = joinedEnd[0], j1 = joinedEnd[1];
        const auto& pts = subpaths[0].points;
        if (const double L = length (pts[1] - pts[0]); thin && L + (j0 ? 0.0 : ext) + (j1 ? 0.0 : ext) > w)
        {
            // Round caps where the ends were: each end drawn back by what its
            // cap adds, but where another stroke carries on, whose width
            // hides the cap, and where a blended head's outline takes the
            // end in, which covers it.
            const auto u = (pts[1] - pts[0]) * (1.0 / L);
            const auto a = pts[0] + u * ((keptEnd[0] || j0 ? 0.0 : w / 2.0) - (j0 ? 0.0 : ext));
            const auto b = pts[1] - u * ((keptEnd[1] || j1 ? 0.0 : w / 2.0) - (j1 ? 0.0 : ext));
            ++cx.stats[RoundStats::roundedLines];
            return strokeAs (listOf (makeOp ("m", { a.x, a.y }), makeOp ("l", { b.x, b.y })), true, false);
        }
        if (const auto rect = strokeRectangle (pts[0], pts[1], w, j0 ? 0.0 : ext, j1 ? 0.0 : ext))
        {
            std::optional<std::vector<bool>> flags;
            const bool square0 = j0 || keptEnd[0], square1 = j1 || keptEnd[1];
            if (square0 || square1)
                flags = std::vector<bool> { ! square0, ! square1, ! square1, ! square0 };
            if (auto outline = roundedPolygonOps (*rect, std::min (w / 2.0, o.lineRadiusPt / scale), flags))
            {
                ++cx.stats[RoundStats::roundedLines];
                return replace (*outline, "f");
            }
        }
        return false;
    }

    bool roundedBox()
    {
        if (! ((op == "S" || op == "s") && ! st.dashed && o.otherRadiusPt > 0.0 && w > 0.0 && single && subpaths[0].onlyLines
               && (subpaths[0].closed || closesSubpaths)))
            return false;
        const auto box = axisAlignedRect (subpaths[0].points);
        if (! box)
            return false;
        const double h = w / 2.0, r = o.otherRadiusPt / scale;
        const auto [lo, hi] = *box;
        if (thin)
        {
            // The box's own straight lines with round joins: viewers keep
            // such a line at least a pixel wide, and its corners round by
            // half its width. Its path is kept as it was read.
            ++cx.stats[RoundStats::roundedBoxes];
            if (joinsRound())
                return finish (false);
            auto& own = subpaths[0];
            return strokeAs (own.rewritten ? std::move (own.ops) : std::move (cx.pendingPath), false, true);
        }
        auto ring = roundedOrSharpPolygon ({ { lo.x - h, lo.y - h }, { hi.x + h, lo.y - h }, { hi.x + h, hi.y + h }, { lo.x - h, hi.y + h } }, r);
        const char* fillOp = "f";
        if (lo.x + h < hi.x - h && lo.y + h < hi.y - h)
        {
            auto inner = roundedOrSharpPolygon ({ { lo.x + h, lo.y + h }, { hi.x - h, lo.y + h }, { hi.x - h, hi.y - h }, { lo.x + h, hi.y - h } }, r);
            ring.insert (ring.end(), std::make_move_iterator (inner.begin()), std::make_move_iterator (inner.end()));
            fillOp = "f*";
        }
        ++cx.stats[RoundStats::roundedBoxes];
        return replace (ring, fillOp);
    }

    // An open curved stroke that the two curve steps may round.
    bool roundableCurve() const
    {
        return isStroke && ! st.dashed && o.lineRadiusPt > 0.0 && w > 0.0 && st.lineCap != 1.0 && single && ! subpaths[0].closed && subpaths[0].onlyCurves
               && ! subpaths[0].cubics.empty();
    }

    bool thinCurve()
    {
        if (! (roundableCurve() && thin))
            return false;
        // Round caps where the ends were: a butt end's curve drawn back by
        // what its cap adds.
        auto cubics = subpaths[0].cubics;
        if (st.lineCap == 0.0)
        {
            cubics.front() = trimmed (cubics.front(), w / 2.0, true);
            cubics.back() = trimmed (cubics.back(), w / 2.0, false);
        }
        std::vector<ContentOp> path;
        path.reserve (cubics.size() + 1);
        path.push_back (makeOp ("m", { cubics.front().p0.x, cubics.front().p0.y }));
        for (const auto& c : cubics)
            path.push_back (makeOp ("c", { c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y }));
        ++cx.stats[RoundStats::roundedCurves];
        return strokeAs (std::move (path), true, true);
    }

    bool roundedCurve()
    {
        if (! roundableCurve())
            return false;
        if (auto outline = roundedCubicStrokeOps (subpaths[0].cubics, w, std::min (w / 2.0, o.lineRadiusPt / scale)))
        {
            ++cx.stats[RoundStats::roundedCurves];
            return replace (*outline, "f");
        }
        return false;
    }

    // Open line strokes with butt caps, drawn back at each end by half the
    // width, so that round joins alone round them.
    void trimButtEnds()
    {
        if (! (isStroke && o.roundStrokes && st.lineCap == 0.0 && w > 0.0))
            return;
        for (auto& s : subpaths)
        {
            const size_t n = s.points.size();
            if (! s.onlyLines || s.closed || n < 2)
                continue;
            auto& p = s.points;
            const auto d0 = p[1] - p[0], dn = p[n - 1] - p[n - 2];
            const double L0 = length (d0), Ln = length (dn);
            if (L0 == 0.0 || Ln == 0.0)
                continue;
            // An end another stroke carries on from, or that a blended head
            // takes in, keeps its place: the round cap that now ends it lies
            // within that stroke or outline.
            const bool kept0 = single && (keptEnd[0] || joinedEnd[0]), keptN = single && (keptEnd[1] || joinedEnd[1]);
            const double t0 = kept0 ? 0.0 : std::min (n == 2 ? L0 / 2.0 : L0, w / 2.0);
            const double tn = keptN ? 0.0 : std::min (n == 2 ? Ln / 2.0 : Ln, w / 2.0);
            p[0] = p[0] + d0 * (t0 / L0);
            p[n - 1] = p[n - 1] - dn * (tn / Ln);
            std::vector<ContentOp> trimmedOps;
            trimmedOps.reserve (n);
            for (size_t i = 0; i < n; ++i)
                trimmedOps.push_back (makeOp (i == 0 ? "m" : "l", { p[i].x, p[i].y }));
            rewrite (s, std::move (trimmedOps));
            ++cx.stats[RoundStats::trimmedButtLines];
        }
    }

    void roundFills()
    {
        if (! (isFill && o.fillRadiusPt > 0.0) || cx.enclosedByStroke)
            return;
        for (auto& s : subpaths)
        {
            if (! s.onlyLines || ! (s.closed || closesSubpaths))
                continue;
            if (const auto box = axisAlignedRect (s.points))
            {
                const auto a = apply (st.ctm, box->first), b = apply (st.ctm, box->second);
                const double dx = std::abs (b.x - a.x), dy = std::abs (b.y - a.y);
                if (dx >= 1.0 && dx <= 30.0 && dy >= 0.5 && dy <= 10.0 && dx / dy >= 1.5 && dx / dy <= 5.0)
                    continue;
                // A bar thinner than a point keeps its corners: viewers keep a
                // filled box at least a pixel wide, but not a rounded outline,
                // and corners that small hardly show.
                if (std::min (dx, dy) < thinLinePt)
                    continue;
            }
            if (auto rounded = roundedPolygonOps (s.points, o.fillRadiusPt / scale))
            {
                rewrite (s, std::move (*rounded));
                ++cx.stats[RoundStats::roundedFills];
            }
        }
    }
};
} // namespace

bool rewritePaintedPath (PaintContext& cx, const ContentOp& paintOp, int opIndex)
{
    return PathRewrite (cx, paintOp, opIndex).run();
}
} // namespace omv::rounding
