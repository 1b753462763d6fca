#include "tests/fuzz/FuzzTargets.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentSerializer.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/PageDriver.h"

#include <cstdlib>

namespace qvfuzz
{
namespace
{
/** Every feature of the walk on, with a notehead glyph under the font
    names a stream is likely to use, so blending runs too. */
omv::rounding::TransformOptions everyFeature()
{
    using namespace omv::rounding;
    TransformOptions o;
    o.roundStrokes = true;
    o.lineBulgePct = 40;
    o.bulgeRandomPct = 50;
    o.smoothStemOnHead = true;
    o.streamKey = "p0";
    NoteheadGlyph head;
    head.xMax = 300;
    head.yMin = -125;
    head.yMax = 125;
    head.advance = 300;
    head.contours = { { { 300, 0, true }, { 300, 125, false }, { 150, 125, true }, { 0, 125, false },
                        { 0, 0, true }, { 0, -125, false }, { 150, -125, true }, { 300, -125, false } } };
    for (const char* font : { "F1", "F0", "f-0-1" })
        for (int code = 0; code < 4; ++code)
            o.noteheadGlyphs[font][code] = head;
    return o;
}
} // namespace

const size_t contentStreamsMaxBytes = omv::rounding::maxPageContentBytes + 1;

void contentStreams (const std::uint8_t* data, size_t size)
{
    using namespace omv::rounding;
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    // A stream past the count of tokens the page driver reads is refused
    // there, so the walk never sees it: stop where the product stops.
    std::vector<ContentOp> ops;
    if (! parseContentWithin (text, maxContentTokens, ops))
        return;
    const auto once = serializeContent (ops);
    // The normalised form is a fixed point: reading it again changes nothing.
    if (serializeContent (parseContent (once)) != once)
        std::abort();

    static const auto options = everyFeature();
    const auto rounded = transformOps (ops, options);
    // The walk never fails on content, and what it writes reads back.
    const auto written = serializeContent (rounded.ops);
    if (serializeContent (parseContent (written)) != written)
        std::abort();
}
} // namespace qvfuzz
