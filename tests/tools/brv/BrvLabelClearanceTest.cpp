// Brevon's labels as a cellist reads them: a sharp or flat about as tall as
// the letters and figures beside it, over every chord the kit spells; and,
// rendered by rsvg-convert, every label of a diagram (chord name, bass note,
// first fret, string marks) a clear space from the canvas's edges and from
// one another, counted in pixels.

#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/brv/BrvChordQualities.h"
#include "tests/tools/showcase/BrvShowcaseDiagram.h"
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"
#include "tools/brv/svg/BrvSvgBuilder.h"
#include "ui/NuvLookAndFeel.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace brv;

namespace
{
/** The kit's faces, as the tool draws with them: its look resolves the
    music face to the open face that stands in for it. */
struct KitFaces : ::testing::Test
{
    KitFaces() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~KitFaces() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    NuvLookAndFeel look;
};

float inkHeight (const BrvChordNameDrawer::PlacedCharacter& p)
{
    const bool sign = p.character == '#' || p.character == 'b';
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (p.font, sign ? juce::String::charToString (p.character == '#' ? 0x266f : 0x266d) : juce::String::charToString (p.character), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path.getBounds().getHeight();
}
} // namespace

// The flat and sharp were about twice the height of the figures beside them.
TEST_F (KitFaces, ASignStandsAboutAsTallAsTheCapitalsAndFiguresBesideIt)
{
    const auto notes = brvtest::spelledNotes();
    int round = 0;
    for (const auto& quality : brvtest::qualities())
        for (const auto& bass : notes)
        {
            const auto name = notes[round++ % notes.size()] + quality + "/" + bass;
            SCOPED_TRACE (name);
            const auto placed = BrvChordNameDrawer::layOut (name, 20.0f);
            // A capital or figure of each size the name uses: the root's and
            // the bass's, and the extension's.
            std::map<float, float> capital;
            for (const auto& p : placed)
                if (juce::CharacterFunctions::isUpperCase (p.character) || juce::CharacterFunctions::isDigit (p.character))
                    capital.emplace (p.font.getHeight(), inkHeight (p));
            for (size_t i = 0; i < placed.size(); ++i)
            {
                const auto& p = placed[i];
                if (p.character != '#' && p.character != 'b')
                    continue;
                // Beside the text of its own size: the character before it.
                ASSERT_GT (i, 0u);
                const auto beside = capital.find (placed[i - 1].font.getHeight());
                if (beside == capital.end())
                    continue;
                const auto ratio = inkHeight (p) / beside->second;
                ASSERT_GE (ratio, 0.95f) << "the sign at " << i;
                ASSERT_LE (ratio, 1.3f) << "the sign at " << i;
            }
        }
}

namespace
{
/** What a label of a diagram covers as rsvg-convert draws it, on its
    upright 100 x 240 canvas at `zoom` pixels a unit. */
struct Rendered
{
    juce::String what;
    juce::Rectangle<int> ink; // empty when nothing is drawn
};

constexpr int zoom = 3;

juce::Rectangle<int> inkOf (const juce::Image::BitmapData& pixels, juce::Rectangle<int> tile)
{
    int left = tile.getRight(), top = tile.getBottom(), right = -1, bottom = -1;
    // rsvg-convert writes its picture with an alpha channel, ink on clear.
    jassert (pixels.pixelFormat == juce::Image::ARGB);
    for (int y = tile.getY(); y < tile.getBottom(); ++y)
        for (int x = tile.getX(); x < tile.getRight(); ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() > 40)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    if (right < 0)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) - tile.getPosition();
}

/** Each label drawn alone on a canvas of its own, the canvases side by
    side in one document that rsvg-convert draws in one go. */
std::vector<Rendered> render (const juce::File& folder, const std::vector<std::pair<juce::String, juce::String>>& labels)
{
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << (int) labels.size() * 100 << "\" height=\"240\" viewBox=\"0 0 "
        << (int) labels.size() * 100 << " 240\"><defs><style>.a{fill:none;stroke:#000;stroke-width:1.00;}</style></defs>";
    for (size_t i = 0; i < labels.size(); ++i)
        svg << "<g transform=\"translate(" << (int) i * 100 << ",0)\">" << labels[i].second << "</g>";
    svg << "</svg>";
    const auto file = folder.getChildFile ("labels.svg");
    const auto png = folder.getChildFile ("labels.png");
    file.replaceWithText (svg);
    const auto run = qvtest::runProgram ({ "rsvg-convert", "-z", juce::String (zoom), "-o", png.getFullPathName(), file.getFullPathName() }, 20000);
    EXPECT_EQ (run.exitCode, 0) << run.err;
    const auto image = juce::ImageFileFormat::loadFrom (png);
    EXPECT_EQ (image.getWidth(), (int) labels.size() * 100 * zoom);
    std::vector<Rendered> drawn;
    if (! image.isValid())
        return drawn;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (size_t i = 0; i < labels.size(); ++i)
        drawn.push_back ({ labels[i].first, inkOf (pixels, { (int) i * 100 * zoom, 0, 100 * zoom, 240 * zoom }) });
    return drawn;
}

/** Pixels between two boxes, 0 when they touch or overlap. */
int gapBetween (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    const auto dx = std::max ({ 0, b.getX() - a.getRight(), a.getX() - b.getRight() });
    const auto dy = std::max ({ 0, b.getY() - a.getBottom(), a.getY() - b.getBottom() });
    return std::max (dx, dy);
}
} // namespace

// "Cm(maj7)" was cut at the top and met the right edge; in the Db7 diagram
// up the fingerboard the mute X met the name; a bass's flat stood past the
// canvas's left edge.
TEST_F (KitFaces, EveryLabelKeepsAClearSpaceFromTheEdgesAndTheOtherLabels)
{
    qvtest::TempFolder folder;
    const BrvSvgBuilder builder;
    // The chords the cellist looked at, then a seeded sample of the rest of
    // the chords the kit spells, over any string muted or open.
    auto diagrams = qvshow::brevonLabelChords();
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + juce::String ((juce::int64) seed));
    std::mt19937 random (seed);
    const auto notes = brvtest::spelledNotes();
    const auto& qualities = brvtest::qualities();
    const auto any = [&random] (int count) { return (int) (random() % (unsigned) count); };
    for (int i = 0; i < 8; ++i)
    {
        BrvFingering f;
        f.setChordName (notes[any (notes.size())] + qualities[any (qualities.size())] + (any (2) == 0 ? "/" + notes[any (notes.size())] : juce::String()));
        const auto fret = 1 + any (13);
        f.addOrUpdateSpot (4, fret, 1);
        f.setStringMode (1 + any (4), BrvFingering::StringMode::Muted);
        f.setStringMode (1 + any (4), BrvFingering::StringMode::Open);
        f.setBassNote ({ BrvFretboardAnalyzer::slashBassOf (f.getChordName()).value_or (notes[any (notes.size())]), fret });
        diagrams.push_back (f);
    }

    const juce::Rectangle<int> canvas (0, 0, 100 * zoom, 240 * zoom);
    const int clear = zoom; // one unit of the diagram
    for (const auto& f : diagrams)
    {
        SCOPED_TRACE (f.toString());
        const auto document = builder.buildDiagram (f, BrvDiagramSize::Default);
        const auto firstFret = BrvDiagramGeometry ({ 30, 30, 20, 20, 4, 10 }, f.getSpots()).getFirstFret();
        const std::vector<std::pair<juce::String, juce::String>> parts {
            { "name", builder.getChordNameXml (f.getChordName()) },
            { "bass", f.getBassNote() ? builder.getBassNoteXml (*f.getBassNote(), firstFret) : juce::String() },
            { "first fret", builder.getFirstFretXml (firstFret) },
            { "string marks", builder.getStringModesXml (f) },
            // As a renderer that sets them on their baseline draws them.
            { "string marks on their baseline", builder.getStringModesXml (f).replace (" dominant-baseline='middle'", "") },
            { "dots", builder.getSpotsXml (f.getSpots()) },
        };
        for (const auto& [what, element] : parts)
        {
            if (what.endsWith ("baseline"))
                continue;
            ASSERT_TRUE (document.contains (element)) << what << " is not what the diagram draws";
        }
        std::vector<Rendered> labels;
        for (const auto& label : render (folder.get(), parts))
        {
            if (label.ink.isEmpty())
                continue;
            if (label.what != "dots")
            {
                EXPECT_TRUE (canvas.reduced (clear).contains (label.ink)) << label.what << " at " << label.ink.toString() << " meets the canvas's edge";
            }
            labels.push_back (label);
        }
        for (size_t a = 0; a < labels.size(); ++a)
            for (size_t b = a + 1; b < labels.size(); ++b)
            {
                // The marks drawn both ways are one label.
                if (labels[a].what.startsWith ("string marks") && labels[b].what.startsWith ("string marks"))
                    continue;
                EXPECT_GE (gapBetween (labels[a].ink, labels[b].ink), clear) << labels[a].what << " " << labels[a].ink.toString() << " and "
                                                                           << labels[b].what << " " << labels[b].ink.toString();
            }
        if (HasFailure())
            return;
    }
}
