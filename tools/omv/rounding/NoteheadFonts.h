#pragma once

#include "lang/Limit.h"
#include "tools/omv/pdf/PdfDocument.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Noteheads are glyphs of an embedded music font. To blend stems into them
// the engine needs their true outlines, so it reads the embedded fonts (the
// TrueType CID fonts that are addressed by glyph id with its own reader; CFF,
// OpenType, Type 1 and simple TrueType fonts through FreeType) and keeps the
// glyphs that look like noteheads, by the codes a page shows them with.
// Nothing here fails: whatever cannot be used is left out. Coordinates are
// font units, y upwards; cubic outlines are kept as quadratic pieces.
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

/** A glyph's box in font units. */
struct GlyphBox
{
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
};

/** Per font: units per em and the non-zero advance widths by glyph id. A
    font of the resources has metrics only when its widths are known: a
    page's text position is followed across its glyphs only then. */
struct FontMetrics
{
    double unitsPerEm = 1000.0;
    std::map<int, double> advances;
    /** Bytes of a shown string per glyph code: 2 for a CID font, 1 for a simple one. */
    int codeBytes = 2;
    /** The box of every glyph with an outline, by code: where a line's end
        meets a glyph, its bulge keeps within the glyph's width. */
    std::map<int, GlyphBox> boxes;
    /** The advance of a code `advances` does not hold (a CID font's /DW). */
    double defaultAdvance = 0.0;
};

using NoteheadGlyphMap = std::map<std::string, std::map<int, NoteheadGlyph>>;
using FontMetricsMap = std::map<std::string, FontMetrics>;

/** Both maps keyed by font resource name (decoded, without "/"). */
struct NoteheadFontInfo
{
    NoteheadGlyphMap glyphs;
    FontMetricsMap metrics;
};

/** What a font file is read for: its noteheads too, or only the boxes and
    advances of its glyphs (where the rounding blends no stem into a head,
    but keeps a line's end that a glyph covers square). */
enum class FontReading
{
    heads,
    boxes
};

/** The notehead glyphs and advances of one TrueType font file (exposed for
    tests); an unreadable file gives units per em 1000 and nothing else. */
struct ParsedNoteheadFont
{
    double unitsPerEm = 1000.0;
    std::map<int, NoteheadGlyph> glyphs;
    std::map<int, double> advances;
    /** The box of every glyph with an outline, by glyph id. */
    std::map<int, GlyphBox> boxes;
    /** For a font read through FreeType (glyphs by glyph index): the glyph of
        each name, of each one-byte code of the font's own encoding, and of
        each CID of a CID-keyed font. */
    std::map<std::string, int> glyphOfName;
    std::map<int, int> glyphOfCode;
    std::map<int, int> glyphOfCid;
    /** Read with its noteheads (`glyphs` holds them), not for boxes alone. */
    bool headsRead = true;
};
ParsedNoteheadFont parseNoteheadGlyphs (const std::string& fontData, FontReading reading = FontReading::heads);

/** The notehead glyphs of a font file of any kind FreeType reads (CFF, as
    PDF's Type 1C and CIDFontType0C, OpenType, Type 1, TrueType), by glyph
    index, with the maps above; an unreadable file gives nothing. */
ParsedNoteheadFont parseOutlineFont (const std::string& fontData, FontReading reading = FontReading::heads);

/** Glyphs a font read through FreeType may have and still be read. */
constexpr lang::Limit<int> maxNoteheadFontGlyphs { "maxNoteheadFontGlyphs", 65536 };

/** Bytes a font file may decode to and still be read for noteheads (32 MiB).
    Music fonts take a few hundred kilobytes; a file past this is passed over
    as soon as its decoding gets there, not at the reader's far larger bound
    for any stream. */
constexpr lang::Limit<std::size_t> maxNoteheadFontBytes { "maxNoteheadFontBytes", std::size_t (32) << 20 };

/** The font files already read, by object number; one that does not decode
    is kept as an empty font, so that it is not decoded again. */
using NoteheadFontCache = std::unordered_map<std::int32_t, ParsedNoteheadFont>;

/** The notehead glyphs and advance widths of the fonts of a resources
    dictionary: identity-mapped CID fonts (TrueType or CFF) by CID, simple
    fonts (Type 1, Type 1C, TrueType) by one-byte code through their
    encoding; `resources` may be null. Each font file is read once for all
    calls that share the cache. */
NoteheadFontInfo collectNoteheadFonts (const pdf::PdfDocument& doc, const pdf::PdfValue* resources, NoteheadFontCache& cache,
                                       FontReading reading = FontReading::heads);

/** As above, each font file read once per call. */
NoteheadFontInfo collectNoteheadFonts (const pdf::PdfDocument& doc, const pdf::PdfValue* resources);
} // namespace omv::rounding
