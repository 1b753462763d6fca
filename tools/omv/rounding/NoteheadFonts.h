#pragma once

#include "tools/omv/pdf/PdfDocument.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Noteheads are glyphs of an embedded music font. To blend stems into them
// the engine needs their true outlines, so it reads the embedded TrueType
// fonts that are addressed by glyph id (CID fonts with an identity map) and
// keeps the glyphs that look like noteheads. Nothing here fails: whatever
// cannot be used is left out. Coordinates are font units, y upwards.
namespace omv::rounding
{
struct NoteheadPoint
{
    double x = 0.0;
    double y = 0.0;
    bool onCurve = true;
};

/** One glyph accepted as a notehead. */
struct NoteheadGlyph
{
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
    double unitsPerEm = 1000.0;
    double advance = 0.0;
    /** Two contours: an open notehead with its hole. */
    bool hasHole = false;
    /** With two contours the outer one (larger box) comes first. */
    std::vector<std::vector<NoteheadPoint>> contours;
};

/** Per font: units per em and the non-zero advance widths by glyph id. */
struct FontMetrics
{
    double unitsPerEm = 1000.0;
    std::map<int, double> advances;
    /** Bytes of a shown string per glyph code: 2 for a CID font, 1 for a simple one. */
    int codeBytes = 2;
};

using NoteheadGlyphMap = std::map<std::string, std::map<int, NoteheadGlyph>>;
using FontMetricsMap = std::map<std::string, FontMetrics>;

/** Both maps keyed by font resource name (decoded, without "/"). */
struct NoteheadFontInfo
{
    NoteheadGlyphMap glyphs;
    FontMetricsMap metrics;
};

/** The notehead glyphs and advances of one TrueType font file (exposed for
    tests); an unreadable file gives units per em 1000 and nothing else. */
struct ParsedNoteheadFont
{
    double unitsPerEm = 1000.0;
    std::map<int, NoteheadGlyph> glyphs;
    std::map<int, double> advances;
};
ParsedNoteheadFont parseNoteheadGlyphs (const std::string& fontData);

/** Bytes a font file may decode to and still be read for noteheads (32 MiB).
    Music fonts take a few hundred kilobytes; a file past this is passed over
    as soon as its decoding gets there, not at the reader's far larger bound
    for any stream. */
constexpr std::size_t maxNoteheadFontBytes = std::size_t (32) << 20;

/** The font files already read, by object number; one that does not decode
    is kept as an empty font, so that it is not decoded again. */
using NoteheadFontCache = std::unordered_map<std::int32_t, ParsedNoteheadFont>;

/** The notehead glyphs and advance widths of the identity-mapped TrueType
    CID fonts of a resources dictionary; `resources` may be null. Each font
    file is read once for all calls that share the cache. */
NoteheadFontInfo collectNoteheadFonts (const pdf::PdfDocument& doc, const pdf::PdfValue* resources, NoteheadFontCache& cache);

/** As above, each font file read once per call. */
NoteheadFontInfo collectNoteheadFonts (const pdf::PdfDocument& doc, const pdf::PdfValue* resources);
} // namespace omv::rounding
