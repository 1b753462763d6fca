#include "tests/fuzz/FuzzTargets.h"
#include "tools/omv/rounding/NoteheadFonts.h"

#include <cstdlib>

namespace qvfuzz
{
// A notehead font reaches the reader as a decoded font stream of a PDF,
// decoded within the tool's bound for a font.
const size_t noteheadFontsMaxBytes = omv::rounding::maxNoteheadFontBytes + 1;

void noteheadFonts (const std::uint8_t* data, size_t size)
{
    const auto font = omv::rounding::parseNoteheadGlyphs (std::string (reinterpret_cast<const char*> (data), size));
    if (! (font.unitsPerEm > 0))
        std::abort();
    // Every glyph kept is a notehead: one contour, or an outline and its hole.
    for (const auto& [id, glyph] : font.glyphs)
        if (id < 0 || id > 0xffff || glyph.contours.empty() || glyph.contours.size() > 2 || glyph.hasHole != (glyph.contours.size() == 2)
            || ! (glyph.xMin < glyph.xMax) || ! (glyph.yMin < glyph.yMax))
            std::abort();
}
} // namespace qvfuzz
