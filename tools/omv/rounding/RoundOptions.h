#pragma once

#include "tools/omv/rounding/ContentToken.h"
#include "tools/omv/rounding/NoteheadFonts.h"
#include "tools/omv/rounding/RoundingRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The settings of one rounding run, the per-stream options the page driver
// hands the content walk, and what the walk and the driver return.
namespace omv::rounding
{
/** One rounding run's settings; lengths in points unless said otherwise. */
struct RoundOptions
{
    bool roundStrokes = false;
    double lineRadiusPt = 0.3;
    double lineBulgePct = 0.0;
    /** Multiples of the line width. */
    double lineBulgeLength = 2.0;
    /** 0 to 1. */
    double lineBulgeShape = 0.3;
    bool smoothStemOnHead = false;
    double bulgeRandomPct = 0.0;
    int bulgeSeed = 1;
    double fillRadiusPt = 0.4;
    double inkFillPt = 0.3;
    double barlineInkPt = 0.3;
    double otherRadiusPt = 0.4;
};

/** The options of one content stream: the run's settings unchanged, and
    what belongs to the stream. */
struct TransformOptions : RoundOptions
{
    /** "p0" for the first page, "f12" for the Form XObject 12. */
    std::string streamKey;
    NoteheadGlyphMap noteheadGlyphs;
    FontMetricsMap fontMetrics;
    /** The transformation in force when the stream starts. */
    Matrix baseMatrix = kIdentity;
    /** The colours in force when the stream starts: a form's are those of the
        Do that first draws it, so a stroke relying on the caller's colour
        keeps it when redrawn as a fill. */
    Color baseStrokeColor;
    Color baseFillColor;
    /** Shapes the rounding draws again and again (the ink of a barline or of
        a stem on a beam, a blended head) are written once, as Form XObjects
        the stream places (TransformResult::shapes), rather than each time
        in full: the page driver stores them. */
    bool shareShapes = false;
    /** The names of the XObjects the stream's resources hold already: a
        shape takes none of them. */
    std::vector<std::string> takenXObjectNames;

    /** The run's settings copied, with the given key and matrix. */
    static TransformOptions fromRoundOptions (const RoundOptions& options, std::string streamKey, const Matrix& baseMatrix);
};

/** The run's counters, by their places in the record. */
struct RoundStats
{
    enum Counter : int
    {
        strokes = 0,
        roundedLines = 1,
        bulgedLines = 2,
        beamEndsKept = 3,
        trimmedButtLines = 4,
        roundedFills = 5,
        roundedCurves = 6,
        beamsFromPlan = 7,
        stemsFromPlan = 8,
        blendedNoteheads = 9,
        beamInkShapes = 10,
        barlineInkShapes = 11,
        roundedBoxes = 13,
        pagesRewritten = 14,
        formsRewritten = 15,
        counterCount = 16
    };

    std::array<std::int32_t, counterCount> counts {};

    std::int32_t& operator[] (Counter c) { return counts[static_cast<size_t> (c)]; }
    std::int32_t operator[] (Counter c) const { return counts[static_cast<size_t> (c)]; }
    void add (const RoundStats& other);
    /** The name of a counter, empty for the unused place 12. */
    static const char* nameOf (int counter);
};

/** One Form XObject drawn by a stream. */
struct FormCall
{
    /** The Do's operand without its "/", as found. */
    std::string name;
    Matrix ctm = kIdentity;
    /** The colours in force at that Do. */
    Color strokeColor;
    Color fillColor;
};

/** A shape the stream places (TransformOptions::shareShapes): the name its
    "Do" gives it among the stream's XObjects, its path and fill, and the
    box of its points, in its own space. */
struct SharedShape
{
    std::string name;
    std::string text;
    std::array<double, 4> box {};
};

/** What the content walk returns for one stream. */
struct TransformResult
{
    std::vector<ContentOp> ops;
    RoundStats stats;
    std::vector<FormCall> formCalls;
    /** What the walk left out of this stream and why, one line each. */
    std::vector<std::string> notes;
    /** The shapes the stream places, in the order they are first placed. */
    std::vector<SharedShape> shapes;
};

/** What the page driver returns. */
struct RoundResult
{
    /** The input followed by the update; empty when cancelled. */
    std::string pdf;
    RoundStats stats;
    /** One line per page or form left unchanged, in the order met. */
    std::vector<std::string> notes;
    bool cancelled = false;
};
} // namespace omv::rounding
