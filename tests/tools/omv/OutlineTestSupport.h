#pragma once

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/NoteheadGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// What the tests of rounded pages share: a file loaded, a page's content
// parsed, and the outlines written on it measured as pieces and polygons.
namespace omvtest
{
using omv::rounding::PathSeg;
using omv::rounding::Point;

inline std::shared_ptr<omv::pdf::PdfDocument> loadPdf (std::string bytes)
{
    auto loaded = omv::pdf::PdfDocument::load (std::move (bytes));
    return loaded.ok() ? loaded.get() : nullptr;
}

/** A page's joined content streams, parsed. */
inline std::vector<omv::rounding::ContentOp> pageOps (const omv::pdf::PdfDocument& doc, const omv::pdf::PdfPage& page)
{
    std::string text;
    const auto* contents = page.dict->get ("Contents");
    if (contents == nullptr)
        return {};
    const auto& value = doc.resolve (*contents);
    std::vector<const omv::pdf::PdfValue*> streams;
    if (value.kind == omv::pdf::PdfValue::Array)
        for (const auto& item : value.items)
            streams.push_back (&item);
    else
        streams.push_back (contents);
    for (const auto* s : streams)
        if (const auto* stream = doc.resolveStream (*s))
            if (const auto decoded = doc.decodeStream (*stream); decoded.ok())
                text += decoded.get() + "\n";
    return omv::rounding::parseContent (text);
}

inline Point at (const PathSeg& s, double t)
{
    if (s.isLine)
        return s.p0 + (s.p3 - s.p0) * t;
    const double u = 1.0 - t;
    return s.p0 * (u * u * u) + s.c1 * (3.0 * t * u * u) + s.c2 * (3.0 * t * t * u) + s.p3 * (t * t * t);
}

/** The direction a piece leaves its start with, and arrives at its end with. */
inline Point startDirection (const PathSeg& s)
{
    if (s.isLine)
        return s.p3 - s.p0;
    for (const auto& p : { s.c1, s.c2, s.p3 })
        if (length (p - s.p0) > 1e-9)
            return p - s.p0;
    return {};
}

inline Point endDirection (const PathSeg& s)
{
    if (s.isLine)
        return s.p3 - s.p0;
    for (const auto& p : { s.c2, s.c1, s.p0 })
        if (length (s.p3 - p) > 1e-9)
            return s.p3 - p;
    return {};
}

inline double turnDegrees (Point a, Point b)
{
    const double la = length (a), lb = length (b);
    if (la < 1e-12 || lb < 1e-12)
        return 0.0;
    return std::acos (std::clamp (dot (a, b) / (la * lb), -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
}

/** The pieces as a polygon, each curve in sixteenths. */
inline std::vector<Point> polygonOf (const std::vector<PathSeg>& pieces)
{
    std::vector<Point> out;
    for (const auto& p : pieces)
        for (int k = 0; k < (p.isLine ? 1 : 16); ++k)
            out.push_back (at (p, k / (p.isLine ? 1.0 : 16.0)));
    return out;
}

/** Even-odd, as a fill with a hole is painted. */
inline bool inside (const std::vector<Point>& polygon, Point p)
{
    bool in = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        if ((polygon[i].y > p.y) != (polygon[j].y > p.y)
            && p.x < polygon[i].x + (p.y - polygon[i].y) * (polygon[j].x - polygon[i].x) / (polygon[j].y - polygon[i].y))
            in = ! in;
    return in;
}

/** How far p lies from the polygon's outline: from each side, straight
    across it where p's foot falls on the side, else from its nearer end. */
inline double distanceTo (const std::vector<Point>& polygon, Point p)
{
    double nearest = 1e300;
    for (size_t k = 0; k < polygon.size(); ++k)
    {
        const auto from = polygon[k], side = polygon[(k + 1) % polygon.size()] - from;
        const double span = length (side), foot = span > 0.0 ? dot (p - from, side) / span : -1.0;
        const double across = foot >= 0.0 && foot <= span ? std::abs (side.x * (p.y - from.y) - side.y * (p.x - from.x)) / span
                                                          : std::min (length (p - from), length (p - (from + side)));
        nearest = std::min (nearest, across);
    }
    return nearest;
}
} // namespace omvtest
