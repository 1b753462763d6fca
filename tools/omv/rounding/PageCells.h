#pragma once

#include <cmath>
#include <cstdint>

namespace omv::rounding
{
/** The square cells of a page that a spatial index files its shapes by:
    a point's cell, the cells a box covers, and one key for each cell. A
    coordinate that is not finite, or too far out for its cell to be
    counted, has no cell; a box with such a corner has no cells, and its
    index keeps the shape in every cell instead. */
struct PageCells
{
    /** The side of a cell, in points. */
    double cellSize;

    /** The cells of a box, its corners' cells included. */
    struct Span
    {
        std::int64_t ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;

        /** How many cells the span covers: exact, as every cell is
            nearer the origin than farthestCell in both directions. */
        std::int64_t cells() const { return (ix1 - ix0 + 1) * (iy1 - iy0 + 1); }
    };

    /** The farthest cell from the origin, in either direction, still counted. */
    static constexpr double farthestCell = 1 << 30;

    /** The cell of a coordinate; false when it has none. */
    bool cellOf (double v, std::int64_t& cell) const
    {
        const double c = std::floor (v / cellSize);
        if (! (std::abs (c) < farthestCell))
            return false;
        cell = static_cast<std::int64_t> (c);
        return true;
    }

    /** The cells of the box from (x0, y0) to (x1, y1); false when the box
        is empty or one of its corners has no cell. */
    bool spanOf (double x0, double y0, double x1, double y1, Span& s) const
    {
        return x0 <= x1 && y0 <= y1 && cellOf (x0, s.ix0) && cellOf (y0, s.iy0) && cellOf (x1, s.ix1) && cellOf (y1, s.iy1);
    }

    /** One key for each counted cell, for a table of cells. */
    static std::int64_t key (std::int64_t ix, std::int64_t iy) { return (ix << 32) ^ (iy & 0xffffffff); }
};
} // namespace omv::rounding
