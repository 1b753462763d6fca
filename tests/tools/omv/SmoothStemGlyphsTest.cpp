// Smooth stems on every engraver's output: a blended head taken out of its
// show leaves every other glyph where it was. Each engraved fixture and
// each of the held set is rounded with the default settings and with stems
// smoothed, and the glyphs of every page placed by the text rules of the
// format (ShownGlyphs.h, apart from the engine's): the default rounding
// moves no glyph, and smooth stems only take blended heads away, never a
// bracket tip, a flag, a clef or a dynamic. Then the text operators one by
// one across a cut, what is a head of a music font, and grace heads.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/rounding/BeamPlans.h"
#include "tools/omv/rounding/ContentParser.h"
#include "tools/omv/rounding/ContentWalk.h"
#include "tools/omv/rounding/NoteheadBlends.h"
#include "tools/omv/rounding/NoteheadFonts.h"
#include "tools/omv/rounding/NoteheadGeometry.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/OutlineTestSupport.h"
#include "tests/tools/omv/RoundingTestSupport.h"
#include "tests/tools/omv/ShownGlyphs.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace omv::rounding;

namespace
{
using omv::pdf::PdfDocument;

std::shared_ptr<PdfDocument> load (std::string bytes) { return omvtest::loadPdf (std::move (bytes)); }

using omvtest::pageOps;

struct Rounded
{
    std::shared_ptr<PdfDocument> doc;
    RoundStats stats;
};

Rounded rounded (const PdfDocument& doc, const RoundOptions& options)
{
    auto result = roundPdf (doc, options, -1, {}, {}, {}, 0);
    if (! result.ok())
        return {};
    return { load (result.get().pdf), result.get().stats };
}

std::string describe (const omvtest::ShownGlyph& g)
{
    return g.font + " " + std::to_string (g.code) + " at " + std::to_string (g.x) + ", " + std::to_string (g.y);
}
} // namespace

// With smooth stems, LilyPond's chords lost heads and had heads drawn in
// wrong places, a syllable went above the first system and a bracket tip
// over the other: the text object of the heads was cut after a blended head
// and resumed at a place the walk had followed wrongly (a leading set by
// "TL" and taken by "'" was never followed). Now every glyph but the
// blended heads is drawn where it was, on every engraver's output.
TEST (SmoothStems, EveryEngraversGlyphsStayWhereTheyWere)
{
    struct Case
    {
        const char* fixture;
        bool headsAreGlyphs; // else paths (abcm2ps), which take no glyph away
        int leastBlended;
    };
    const Case cases[] = {
        { "engraved/demo-Reunion.pdf", true, 100 },
        { "engraved/Fugue_1-Bravura.pdf", true, 100 },
        { "engraved/Dynamic_Strings-Gonville.pdf", true, 50 },
        { "engraved/lilypond-piano.pdf", true, 100 },
        { "engraved/abcm2ps-accordion.pdf", false, 50 },
        { "lily-chords.pdf", true, 30 },
        { "lily-choir.pdf", true, 50 },
        { "lily-grace-cue.pdf", true, 30 },
        { "abc-grace.pdf", false, 9 },
        { "rounding.pdf", true, 30 },
        { "two-staves.pdf", true, 20 },
        { "three-pages.pdf", true, 20 },
        { "waltz.pdf", false, 8 },
        { "reel.pdf", false, 20 },
        { "noteheads.pdf", true, 1 },
    };
    RoundOptions smooth;
    smooth.smoothStemOnHead = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fixture);
        const auto input = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, c.fixture));
        ASSERT_NE (input, nullptr);
        const auto plain = rounded (*input, RoundOptions {});
        const auto blended = rounded (*input, smooth);
        ASSERT_NE (plain.doc, nullptr);
        ASSERT_NE (blended.doc, nullptr);
        ASSERT_EQ (plain.doc->getPages().size(), input->getPages().size());
        ASSERT_EQ (blended.doc->getPages().size(), input->getPages().size());
        int gone = 0;
        for (size_t p = 0; p < input->getPages().size(); ++p)
        {
            SCOPED_TRACE ("page " + std::to_string (p + 1));
            const auto& page = input->getPages()[p];
            const auto fonts = omvtest::shownFonts (*input, page.resources);
            const auto before = omvtest::shownGlyphs (pageOps (*input, page), fonts);
            const auto byDefault = omvtest::shownGlyphs (pageOps (*plain.doc, plain.doc->getPages()[p]), fonts);
            const auto bySmooth = omvtest::shownGlyphs (pageOps (*blended.doc, blended.doc->getPages()[p]), fonts);

            std::vector<omvtest::ShownGlyph> moved;
            EXPECT_TRUE (omvtest::glyphsGone (before, byDefault, moved).empty()) << "the default rounding took glyphs away";
            EXPECT_TRUE (moved.empty()) << "the default rounding moved glyphs";

            const auto heads = collectNoteheadFonts (*input, page.resources);
            const auto taken = omvtest::glyphsGone (byDefault, bySmooth, moved);
            for (const auto& g : moved)
                ADD_FAILURE() << "drawn where no glyph was: " << describe (g);
            for (const auto& g : taken)
                EXPECT_NE (findNoteheadGlyph (heads.glyphs, g.font, g.code), nullptr) << "taken away though no notehead: " << describe (g);
            gone += static_cast<int> (taken.size());
        }
        const int blendedHeads = blended.stats[RoundStats::blendedNoteheads];
        if (c.headsAreGlyphs)
            EXPECT_EQ (gone, blendedHeads) << "heads taken out of the text and heads painted as outlines";
        else
            EXPECT_EQ (gone, 0);
        EXPECT_GE (blendedHeads, c.leastBlended);
    }
}

// A cut through a text object keeps every glyph after it where it was,
// whichever text operator placed it: one row per operator that moves the
// text position or changes how far a glyph moves it. The head <0002> is
// blended (its stem stands at its right edge); every other glyph must stay.
TEST (SmoothStems, ACutThroughATextObjectKeepsEveryOtherGlyph)
{
    auto o = omvtest::withNoteheads();
    // T1: a text font of one-byte codes, its space 250 and "A" 600 wide.
    o.fontMetrics["T1"].codeBytes = 1;
    o.fontMetrics["T1"].advances = { { 32, 250 }, { 65, 600 } };
    omvtest::ShownFonts fonts;
    fonts["F1"] = { 2, { { 1, 300 }, { 2, 300 }, { 3, 300 } }, 0 };
    fonts["T1"] = { 1, { { 32, 250 }, { 65, 600 } }, 0 };
    const std::string head = "0.12 w 105.94 101.25 m 105.94 111 l S BT /F1 10 Tf 1 0 0 1 100 100 Tm <0001> Tj ";
    struct Case
    {
        const char* name;
        std::string afterHead; // what follows the shown head <0002> in its text object
    };
    const Case cases[] = {
        { "Tj", "<0003> Tj" },
        { "TJ", "[ -250 <0003> 120 <0001> ] TJ" },
        { "Td", "0 -12 Td <0001> Tj 5 3 Td <0003> Tj" },
        { "TD", "0 -14 TD <0001> Tj T* <0003> Tj" },
        { "TL and T*", "14 TL T* <0001> Tj T* <0003> Tj" },
        { "TL and '", "14 TL <0001> ' <0003> '" },
        { "double quote", "14 TL 2 1 <0001> \" <0003> Tj /T1 10 Tf (A A) Tj" },
        { "Tc", "1.5 Tc <00030001> Tj" },
        { "Tw", "/T1 10 Tf 3 Tw (A A) Tj 0 -12 Td (AA A) Tj" },
        { "Tz", "50 Tz [ -1000 <00030001> ] TJ [ -500 <0003> ] TJ" },
        { "Ts", "2 Ts <0003> Tj 0 Ts <0001> Tj" },
        { "Tf", "/T1 12 Tf (A) Tj /F1 8 Tf <0003> Tj" },
        { "Tm", "1 0 0 1 200 300 Tm <0003> Tj 0 -12 Td <0001> Tj" },
        { "Tr", "3 Tr <0003> Tj 0 Tr <0001> Tj" },
        // "Q" restores the graphics state, of which the text matrices are no part.
        { "q and Q", "q 0 -12 Td <0001> Tj Q <0003> Tj" },
        { "a text font beside", "/T1 10 Tf (A A) ' /F1 10 Tf <0003> Tj" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = head + "<0002> Tj " + c.afterHead + " ET BT /F1 10 Tf 14 TL 1 0 0 1 50 50 Tm <0003> Tj T* <0001> Tj ET";
        const auto walked = omvtest::walk (input, o);
        EXPECT_EQ (walked.stats[RoundStats::blendedNoteheads], 1) << walked.text;
        const auto before = omvtest::shownGlyphs (parseContent (input), fonts);
        const auto after = omvtest::shownGlyphs (parseContent (walked.text), fonts);
        std::vector<omvtest::ShownGlyph> moved;
        const auto gone = omvtest::glyphsGone (before, after, moved);
        ASSERT_EQ (gone.size(), 1u) << walked.text;
        EXPECT_EQ (gone[0].code, 2);
        for (const auto& g : moved)
            ADD_FAILURE() << "moved: " << describe (g) << "\n"
                          << walked.text;
    }
}

// A head is taken out of its text object only where the cut changes nothing
// else: the glyph is filled, nothing of the object adds to the clip (its "ET"
// would apply the clip early), and the text position is known.
TEST (SmoothStems, AHeadIsTakenOutOnlyWhereItsTextObjectMayBeCut)
{
    auto o = omvtest::withNoteheads();
    // U1's widths are unknown (a font the page gives none for).
    const std::string stem = "0.12 w 105.94 101.25 m 105.94 111 l S BT /F1 10 Tf 1 0 0 1 100 100 Tm ";
    struct Case
    {
        const char* name;
        std::string show;
        int blended;
    };
    const Case cases[] = {
        { "filled", "<0001> Tj <0002> Tj", 1 },
        { "invisible", "<0001> Tj 3 Tr <0002> Tj 0 Tr", 0 },
        { "stroked", "<0001> Tj 1 Tr <0002> Tj 0 Tr", 0 },
        { "a mode that is none", "<0001> Tj 9 Tr <0002> Tj 0 Tr", 0 },
        { "glyphs added to the clip before", "7 Tr <0001> Tj 0 Tr <0002> Tj", 0 },
        { "after a font of unknown widths", "/U1 10 Tf (xyz) Tj /F1 10 Tf <0002> Tj", 0 },
        { "after a literal string of two-byte codes", "[ (\\000\\001) ] TJ <0002> Tj", 1 },
        { "known again after a line move", "/U1 10 Tf (xyz) Tj 3 0 Td /F1 10 Tf <0002> Tj", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto walked = omvtest::walk (stem + c.show + " <0003> Tj ET", o);
        EXPECT_EQ (walked.stats[RoundStats::blendedNoteheads], c.blended) << walked.text;
        // The plan blends exactly what the walk takes out: a stem moved into
        // a head left as text would stop short of it.
        const auto ops = parseContent (stem + c.show + " <0003> Tj ET");
        const auto plan = planNoteheadBlends (ops, collectGeometry (ops, kIdentity), o.noteheadGlyphs, o.fontMetrics, kIdentity);
        EXPECT_EQ (static_cast<int> (plan.outlines.size()), c.blended);
    }
}

// The heads the reader takes from the engravers' music fonts are heads: a
// font that names its glyphs (LilyPond's Emmentaler) names each a notehead,
// and of MuseScore's fonts, which name none, no glyph that the font's
// /ToUnicode gives as a bracket, a clef, a flag, a rest or a dynamic of the
// standard music font layout is taken, though some heads are.
TEST (SmoothStems, OnlyHeadsOfTheMusicFontsAreRead)
{
    struct Range
    {
        int first, last;
        const char* what;
    };
    const Range notHeads[] = {
        { 0xE000, 0xE04F, "a bracket, brace or barline" },
        { 0xE050, 0xE07F, "a clef" },
        { 0xE080, 0xE09F, "a time signature" },
        { 0xE240, 0xE25F, "a flag" },
        { 0xE260, 0xE26F, "an accidental" },
        { 0xE4E0, 0xE4FF, "a rest" },
        { 0xE520, 0xE54F, "a dynamic" },
    };
    for (const char* name : { "engraved/demo-Reunion.pdf", "engraved/Fugue_1-Bravura.pdf", "engraved/Dynamic_Strings-Gonville.pdf" })
    {
        SCOPED_TRACE (name);
        const auto doc = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name));
        ASSERT_NE (doc, nullptr);
        int heads = 0;
        for (const auto& page : doc->getPages())
        {
            const auto fonts = collectNoteheadFonts (*doc, page.resources);
            const auto* dict = doc->resolveDict (page.resources->get ("Font"));
            for (const auto& [key, value] : dict->entries)
            {
                const auto glyphs = fonts.glyphs.find (omv::pdf::decodeName (key));
                const auto* font = doc->resolveDict (&value);
                const auto* map = font != nullptr ? font->get ("ToUnicode") : nullptr;
                if (glyphs == fonts.glyphs.end() || map == nullptr)
                    continue;
                // The one bfrange form MuseScore writes: <first> <last> [<u> <u> ...].
                const auto text = doc->decodeStream (*doc->resolveStream (*map)).get();
                std::map<int, int> unicode;
                for (size_t at = text.find ("beginbfrange"); at != std::string::npos && (at = text.find ('<', at)) != std::string::npos;)
                {
                    const int first = std::stoi (text.substr (at + 1, 4), nullptr, 16);
                    const auto list = text.find ('[', at), close = text.find (']', at);
                    if (list == std::string::npos || close == std::string::npos || list > text.find ('\n', at))
                    {
                        at = text.find ('\n', at);
                        continue;
                    }
                    int code = first;
                    for (size_t u = text.find ('<', list); u < close; u = text.find ('<', u + 1))
                        unicode[code++] = std::stoi (text.substr (u + 1, 4), nullptr, 16);
                    at = close;
                }
                for (const auto& [code, glyph] : glyphs->second)
                {
                    ++heads;
                    const auto u = unicode.find (code);
                    if (u == unicode.end())
                        continue;
                    for (const auto& r : notHeads)
                        EXPECT_FALSE (u->second >= r.first && u->second <= r.last)
                            << key << " " << code << " is " << r.what << " (U+" << std::hex << u->second << ")";
                }
            }
        }
        EXPECT_GT (heads, 0);
    }

    const auto lily = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, "lily-choir.pdf"));
    ASSERT_NE (lily, nullptr);
    const auto* fonts = lily->resolveDict (lily->getPages()[0].resources->get ("Font"));
    int named = 0;
    for (const auto& [key, value] : fonts->entries)
    {
        const auto* descriptor = lily->resolveDict (lily->resolveDict (&value)->get ("FontDescriptor"));
        const auto* file = descriptor != nullptr ? descriptor->get ("FontFile3") : nullptr;
        if (file == nullptr)
            continue;
        const auto parsed = parseOutlineFont (lily->decodeStream (*lily->resolveStream (*file)).get());
        const bool namesHeads = std::any_of (parsed.glyphOfName.begin(), parsed.glyphOfName.end(), [] (const auto& n)
                                             { return n.first.rfind ("noteheads.", 0) == 0; });
        if (! namesHeads)
            continue;
        for (const auto& [name, glyph] : parsed.glyphOfName)
            if (parsed.glyphs.count (glyph) != 0)
            {
                ++named;
                EXPECT_EQ (name.rfind ("noteheads.", 0), 0u) << key << ": " << name << " is read as a head";
            }
    }
    EXPECT_GT (named, 0);
}

// A TrueType music font that names its glyphs says which are heads: of two
// glyphs of one oval shape, the one named a bracket tip is none; a font
// that names none is read by the shape alone.
TEST (SmoothStems, ATrueTypeFontThatNamesItsHeadsSaysWhichAreHeads)
{
    omvtest::TestFont font;
    const int head = font.glyph ({ omvtest::ellipse (150, 125, 150, 125) }, 300);
    const int tip = font.glyph ({ omvtest::ellipse (150, 125, 150, 125) }, 300);
    EXPECT_EQ (parseNoteheadGlyphs (font.bytes()).glyphs.size(), 2u);
    font.names = { ".notdef", "noteheadBlack", "bracketTop" };
    const auto named = parseNoteheadGlyphs (font.bytes());
    EXPECT_EQ (named.glyphs.count (head), 1u);
    EXPECT_EQ (named.glyphs.count (tip), 0u);
    EXPECT_EQ (named.glyphOfName.at ("bracketTop"), tip);
    // Names that say nothing of heads leave the shape to decide.
    font.names = { ".notdef", "uniE0A4", "uniE003" };
    EXPECT_EQ (parseNoteheadGlyphs (font.bytes()).glyphs.size(), 2u);
}

// MuseScore's bracket tip was blended into the bracket's bar as a notehead
// (a score with no stem at all reported a blended head), and in the
// Gonville fugue joined to the system's barline. The Bravura fugue's pages
// with every stem taken out: bracketed staves, barlines and heads, and no
// head blended.
TEST (SmoothStems, BracketedStavesWithoutStemsBlendNothing)
{
    for (const char* name : { "engraved/Fugue_1-Bravura.pdf", "engraved/Dynamic_Strings-Gonville.pdf", "engraved/demo-Reunion.pdf" })
    {
        SCOPED_TRACE (name);
        const auto doc = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name));
        ASSERT_NE (doc, nullptr);
        int pages = 0;
        for (const auto& page : doc->getPages())
        {
            const auto all = pageOps (*doc, page);
            const auto geometry = collectGeometry (all, kIdentity);
            // Only the thick vertical strokes are kept: the brackets' bars and
            // the final barlines; stems and barlines are under a point wide.
            std::set<int> stems;
            for (const auto& s : geometry.stems)
                if (s.width < 2.0)
                    stems.insert (s.opIndex);
            std::vector<ContentOp> ops;
            std::vector<ContentOp> path;
            for (size_t i = 0; i < all.size(); ++i)
            {
                if (isPathConstruction (all[i].op))
                    path.push_back (all[i]);
                else if (isPathPaint (all[i].op) && stems.count (static_cast<int> (i)) != 0)
                    path.clear();
                else
                {
                    ops.insert (ops.end(), path.begin(), path.end());
                    path.clear();
                    ops.push_back (all[i]);
                }
            }
            const auto fonts = collectNoteheadFonts (*doc, page.resources);
            const auto left = collectGeometry (ops, kIdentity);
            if (left.stems.empty())
                continue;
            ++pages;
            const auto plan = planNoteheadBlends (ops, left, fonts.glyphs, fonts.metrics, kIdentity);
            EXPECT_TRUE (plan.outlines.empty()) << plan.outlines.size() << " blended, the first at " << plan.outlines[0].x100 / 100.0 << ", "
                                                << plan.outlines[0].y100 / 100.0;
        }
        EXPECT_GT (pages, 0);
    }
}

// On a LilyPond page of chords 315 of 620 stemmed heads were blended. They
// are all the heads a stem ends on: the others lie further along the stem
// or on its far side (a second), where no stem end meets them. Every stem
// whose end lies on a head (placed by the format's rules) ends inside a
// blended outline, grace and cue notes' too.
TEST (SmoothStems, EveryStemThatEndsOnAHeadIsBlendedIntoIt)
{
    for (const char* name : { "lily-chords.pdf", "lily-grace-cue.pdf", "lily-choir.pdf", "engraved/lilypond-piano.pdf", "engraved/Fugue_1-Bravura.pdf" })
    {
        SCOPED_TRACE (name);
        const auto doc = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name));
        ASSERT_NE (doc, nullptr);
        int stemsOnHeads = 0;
        for (const auto& page : doc->getPages())
        {
            const auto ops = pageOps (*doc, page);
            const auto fonts = collectNoteheadFonts (*doc, page.resources);
            const auto geometry = collectGeometry (ops, kIdentity);
            const auto plan = planNoteheadBlends (ops, geometry, fonts.glyphs, fonts.metrics, kIdentity);
            struct Box
            {
                double x0, y0, x1, y1;
            };
            std::vector<Box> heads;
            for (const auto& g : omvtest::shownGlyphs (ops, omvtest::shownFonts (*doc, page.resources)))
                if (const auto* head = findNoteheadGlyph (fonts.glyphs, g.font, g.code))
                {
                    const double k = g.size / glyphUnitsPerEm (fonts.metrics, g.font, head);
                    heads.push_back ({ g.x + head->xMin * k * g.axes[0], g.y + head->yMin * k * g.axes[3], g.x + head->xMax * k * g.axes[0], g.y + head->yMax * k * g.axes[3] });
                }
            for (const auto& s : geometry.stems)
            {
                // A stem may end on a head at both ends (one of another voice
                // at its far end): it is blended into one of them.
                int endsOnHeads = 0, endsBlended = 0;
                for (const double end : { s.y0, s.y1 })
                {
                    const bool onHead = std::any_of (heads.begin(), heads.end(), [&] (const Box& b)
                                                     { return s.x > b.x0 && s.x < b.x1 && end > std::min (b.y0, b.y1) && end < std::max (b.y0, b.y1); });
                    if (! onHead)
                        continue;
                    ++endsOnHeads;
                    const auto inside = std::any_of (plan.outlines.begin(), plan.outlines.end(), [&] (const NoteheadOutline& outline)
                                                     {
                        bool in = false;
                        std::vector<Point> polygon;
                        for (const auto& piece : outline.outer)
                            for (int k = 0; k < 8; ++k)
                            {
                                const double t = k / 8.0, u = 1.0 - t;
                                polygon.push_back (piece.isLine ? piece.p0 + (piece.p3 - piece.p0) * t
                                                                : piece.p0 * (u * u * u) + piece.c1 * (3 * t * u * u) + piece.c2 * (3 * t * t * u) + piece.p3 * (t * t * t));
                            }
                        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
                            if ((polygon[i].y > end) != (polygon[j].y > end)
                                && s.x < polygon[i].x + (end - polygon[i].y) * (polygon[j].x - polygon[i].x) / (polygon[j].y - polygon[i].y))
                                in = ! in;
                        return in; });
                    endsBlended += inside ? 1 : 0;
                }
                if (endsOnHeads == 0)
                    continue;
                ++stemsOnHeads;
                EXPECT_EQ (endsBlended, 1) << "the stem at " << s.x << " from " << s.y0 << " to " << s.y1 << " ends on a head not blended";
            }
        }
        EXPECT_GT (stemsOnHeads, 20);
    }
}

// LilyPond draws a piano's span bar as a butt-capped stroke of its own
// between the staves' barlines; each end was rounded, leaving a bead with a
// white notch each side under the upper staff. A stroke that another of its
// width and direction carries on keeps its butt end there; an end that
// meets a stroke of another width, or one across it, or one that only
// touches it side by side, is rounded as before.
TEST (SmoothStems, AStrokeCarriedOnByAnotherKeepsItsButtEnd)
{
    struct Case
    {
        const char* name;
        std::string strokes; // the span bar first
        std::array<bool, 2> kept; // its low and high end
    };
    const Case cases[] = {
        { "span bar between two barlines", "0.9 w 50 20 m 50 60 l S 50 60 m 50 100 l S 50 0 m 50 20.3 l S", { true, true } },
        { "drawn downwards", "0.9 w 50 60 m 50 20 l S 50 60 m 50 100 l S", { false, true } },
        { "a barline of another width", "0.9 w 50 20 m 50 60 l S 2 w 50 60 m 50 100 l S", { false, false } },
        { "a stroke beside it", "0.9 w 50 20 m 50 60 l S 51 60 m 51 100 l S", { false, false } },
        { "a shorter one within it", "0.9 w 50 20 m 50 60 l S 50 30 m 50 50 l S", { false, false } },
        { "a staff line carried on", "0.9 w 20 50 m 60 50 l S 60 50 m 100 50 l S", { false, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ops = parseContent (c.strokes);
        const auto ends = planContinuedEnds (collectGeometry (ops, kIdentity));
        const auto found = ends.find (3);
        const std::array<bool, 2> kept = found != ends.end() ? found->second : std::array<bool, 2> { false, false };
        EXPECT_EQ (kept, c.kept);
    }

    // LilyPond's pianos: each span bar goes on into a barline at both ends.
    for (const char* name : { "engraved/lilypond-piano.pdf", "lily-grace-cue.pdf", "two-staves.pdf" })
    {
        SCOPED_TRACE (name);
        const auto doc = load (omvtest::fixtureBytes (QV_OMV_FIXTURES, name));
        ASSERT_NE (doc, nullptr);
        int spanBars = 0;
        for (const auto& [stroke, kept] : planContinuedEnds (collectGeometry (pageOps (*doc, doc->getPages()[0]), kIdentity)))
            spanBars += kept[0] && kept[1] ? 1 : 0;
        EXPECT_GE (spanBars, 2);
    }

    // Through the walk with the default corner radius: the span bar's outline
    // keeps the two corners of its upper end square, and rounds the lower.
    auto o = omvtest::noFeatures();
    o.lineRadiusPt = 0.3;
    const auto walked = omvtest::walk ("1.5 w 50 20 m 50 60 l S 50 60 m 50 100 l S", o);
    // The span bar is the first outline, filled in the stroke's own colour.
    const auto firstFill = walked.text.find ("f\n");
    ASSERT_NE (firstFill, std::string::npos) << walked.text;
    const auto spanBar = walked.text.substr (0, firstFill + 2);
    EXPECT_NE (spanBar.find ("49.25 60 l"), std::string::npos) << spanBar;
    EXPECT_NE (spanBar.find ("50.75 60"), std::string::npos) << spanBar;
    EXPECT_EQ (spanBar.find ("49.25 20 l"), std::string::npos) << spanBar;
}
