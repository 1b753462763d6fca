// Brevon's diagrams over every chord the kit spells, with and without a
// bass: everything the exported picture draws stays on its canvas, where the
// host clips the rest; a fingering up the fingerboard starts the diagram at
// its fret and names it; and the window shows the dots where the picture
// does.

#include "music/Pitch.h"
#include "tests/tools/brv/BrvChordQualities.h"
#include "tests/tools/brv/PlacedOutline.h"
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/svg/BrvSvgBuilder.h"
#include "tools/brv/window/BrvDiagramBuilder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace brv;

namespace
{
// The upright canvas every part is drawn on, and the precision of the
// document's numbers (two decimals).
const juce::Rectangle<float> canvas (0.0f, 0.0f, 100.0f, 240.0f);
constexpr float written = 0.01f;

float attribute (const std::string& element, const std::string& name, float otherwise = 0.0f)
{
    for (const char quote : { '\'', '"' })
        if (const auto at = element.find (" " + name + "=" + quote); at != std::string::npos)
            return std::stof (element.substr (at + name.size() + 3));
    return otherwise;
}

/** What a drawn element covers on the upright canvas, with what it is. */
struct Box
{
    std::string what;
    juce::Rectangle<float> area;
};

/** The document's elements in order: outline groups whole, the rest as
    their own tags (a text run with its content). */
juce::StringArray elementsOf (const juce::String& svg)
{
    juce::StringArray elements;
    for (int at = svg.indexOf ("<"); at >= 0; at = svg.indexOf (at + 1, "<"))
    {
        const auto rest = svg.substring (at);
        juce::String element;
        if (rest.startsWith ("<g transform=\"translate"))
            element = rest.upToFirstOccurrenceOf ("</g>", true, false);
        else if (rest.startsWith ("<text "))
            element = rest.upToFirstOccurrenceOf ("</text>", true, false);
        else if (rest.startsWith ("<line ") || rest.startsWith ("<circle "))
            element = rest.upToFirstOccurrenceOf ("/>", true, false);
        if (element.isNotEmpty())
        {
            elements.add (element);
            at += element.length() - 1;
        }
    }
    return elements;
}

/** Every element of the document as the box it covers: outlines, lines with
    their strokes, circles, and text runs measured in the font the document
    names for them (its size and weight, in the default sans-serif face). */
std::vector<Box> drawnBoxes (const juce::String& svg)
{
    std::vector<Box> boxes;
    for (const auto& element : elementsOf (svg))
    {
        const auto e = element.toStdString();
        if (e.starts_with ("<g"))
        {
            if (const auto area = brvtest::placedOutline (element); ! area.isEmpty())
                boxes.push_back ({ e.substr (0, 60), area });
        }
        else if (e.starts_with ("<line"))
        {
            // Class "a" strokes 1 unless the line names its own width; butt
            // ends add nothing along the line.
            const auto half = attribute (e, "stroke-width", 1.0f) * 0.5f;
            const auto x1 = attribute (e, "x1"), y1 = attribute (e, "y1"), x2 = attribute (e, "x2"), y2 = attribute (e, "y2");
            auto area = juce::Rectangle<float>::leftTopRightBottom (std::min (x1, x2), std::min (y1, y2), std::max (x1, x2), std::max (y1, y2));
            area = y1 == y2 ? area.expanded (0.0f, half) : area.expanded (half, 0.0f);
            boxes.push_back ({ e, area });
        }
        else if (e.starts_with ("<circle"))
        {
            const auto r = attribute (e, "r");
            boxes.push_back ({ e, { attribute (e, "cx") - r, attribute (e, "cy") - r, 2 * r, 2 * r } });
        }
        else
        {
            const auto size = attribute (e, "font-size");
            const juce::Font font (juce::Font::getDefaultSansSerifFontName(), size, e.find ("font-weight='bold'") != std::string::npos ? juce::Font::bold : juce::Font::plain);
            const auto run = element.fromFirstOccurrenceOf (">", false, false).upToFirstOccurrenceOf ("<", false, false);
            const auto w = font.getStringWidthFloat (run);
            // Anchored at its middle both ways.
            boxes.push_back ({ e, { attribute (e, "x") - w * 0.5f, attribute (e, "y") - size * 0.5f, w, size } });
        }
    }
    return boxes;
}

void expectOnCanvas (const juce::String& svg)
{
    for (const auto& box : drawnBoxes (svg))
        EXPECT_TRUE (canvas.expanded (written).contains (box.area)) << box.what << " covers " << box.area.toString();
}

std::vector<float> circleCentres (const juce::String& svg, const char* axis)
{
    std::vector<float> found;
    for (const auto& element : elementsOf (svg))
        if (element.startsWith ("<circle"))
            found.push_back (attribute (element.toStdString(), axis));
    return found;
}

/** A seeded fingering of a cellist's hand somewhere on the fingerboard
    (frets 0 to 24), now and then one stretched wider than the diagram. */
BrvFingering randomFingering (std::mt19937& random)
{
    const auto pick = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };
    BrvFingering f;
    const auto hand = pick (0, 20);
    const auto span = pick (0, 9) == 0 ? 14 : 4;
    for (int i = pick (0, 6); i > 0; --i)
        f.addOrUpdateSpot (pick (1, 4), juce::jmin (24, hand + pick (0, span)), pick (0, 4) == 0 ? std::optional<int>() : pick (1, 4));
    for (int n = 1; n <= 4; ++n)
        f.setStringMode (n, (BrvFingering::StringMode) pick (0, 2));
    return f;
}

/** The bass the window's "Add Bass Note" proposes for the fingering. */
BrvFingering::BassNote deducedBass (const BrvFingering& f)
{
    BrvState state;
    state.setFingeringText (f.toString());
    return BrvFretboardAnalyzer (state).deduceBassNote();
}

std::uint32_t seedOfRun()
{
    const auto seed = std::random_device {}();
    std::cout << "seed " << seed << "\n";
    return seed;
}
} // namespace

// A slash chord's bass was cut at the canvas's left edge (x -2.5 for Bb13/Ab
// and Abmaj9#11 with its bass Ab, -1.9 for Abm7b5/Gb, -1.8 for C#m7b5), a dot
// at fret 11 stood half off the canvas and one at fret 12 outside it.
TEST (BrvDiagramSpace, EveryChordWithAndWithoutABassStaysOnTheCanvas)
{
    const BrvSvgBuilder builder;
    const auto notes = brvtest::spelledNotes();
    const auto seed = seedOfRun();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);

    // Every name alone, in its band above the string marks.
    const juce::Rectangle<float> nameBand (0.0f, 0.0f, 100.0f, 18.0f);
    for (const auto& root : notes)
        for (const auto& quality : brvtest::qualities())
            for (int slash = -1; slash < notes.size(); ++slash)
            {
                const auto name = root + quality + (slash < 0 ? juce::String() : "/" + notes[slash]);
                const auto area = brvtest::placedOutline (builder.getChordNameXml (name));
                ASSERT_TRUE (nameBand.expanded (written).contains (area)) << name << " covers " << area.toString();
            }

    // Every bass name beside every fret, at the nut and up the fingerboard.
    for (const auto& bass : notes)
        for (const int firstFret : { 1, 5, 11, 17 })
            for (int fret = 0; fret <= 26; ++fret)
            {
                const auto area = brvtest::placedOutline (builder.getBassNoteXml ({ bass, fret }, firstFret));
                ASSERT_TRUE (canvas.expanded (written).contains (area)) << bass << " at fret " << fret << " from fret " << firstFret << " covers " << area.toString();
                ASSERT_LE (area.getRight(), 20.0f + written) << bass << ": the dots of the leftmost string start at 22";
            }

    // Whole diagrams: every chord on a fingering of its own, without a bass,
    // then with the one its slash names or the one the window proposes.
    for (const auto& root : notes)
        for (const auto& quality : brvtest::qualities())
        {
            auto f = randomFingering (random);
            f.setChordName (root + quality);
            SCOPED_TRACE (f.toString());
            expectOnCanvas (builder.buildDiagram (f, BrvDiagramSize::Default));

            const auto slash = random() % 2 == 0;
            auto bass = deducedBass (f);
            if (slash)
            {
                bass.text = notes[(int) (random() % (unsigned) notes.size())];
                f.setChordName (f.getChordName() + "/" + bass.text);
            }
            f.setBassNote (bass);
            expectOnCanvas (builder.buildDiagram (f, BrvDiagramSize::Default));
            if (HasFailure())
                return;
        }
}

// A fingering that reaches past the tenth fret starts the diagram at its
// lowest stopped fret and names it beside the top line, where the nut was;
// the fingerboard's marked frets keep their thick lines wherever they fall.
TEST (BrvDiagramSpace, FretsPastTheSpanStartTheDiagramAtAPosition)
{
    struct Case
    {
        const char* spots; // fret per spot
        int firstFret;
        const char* dotYs; // each dot's centre, between its fret lines
        const char* thickLines;
    };
    const Case cases[] = {
        { "1 10", 1, "40 220", "2 7" },
        { "0 3 10", 1, "30 80 220", "2 7" },
        { "11", 11, "40", "" },
        { "11 12", 11, "40 60", "" },
        { "5 12", 5, "40 180", "3" },
        // An open string sounds at the top line.
        { "0 14 16", 14, "30 40 80", "" },
        // A fingering wider than the diagram loses its highest dots rather
        // than drawing them off the canvas; the top line closes fret 2.
        { "3 15", 3, "40", "0 5" },
        { "2 20", 2, "40", "1 6" },
        // A text may name any fret: the last row shown is the highest an int holds.
        { "2147483647", 2147483638, "220", "" },
    };
    const BrvSvgBuilder builder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spots);
        BrvFingering f;
        int string = 1;
        for (const auto& fret : juce::StringArray::fromTokens (c.spots, " ", ""))
            f.addOrUpdateSpot (string++, fret.getIntValue(), 1);
        const auto svg = builder.buildDiagram (f, BrvDiagramSize::Default);

        juce::StringArray ys, thick;
        for (const auto y : circleCentres (svg, "cy"))
            ys.add (juce::String (juce::roundToInt (y)));
        EXPECT_EQ (ys.joinIntoString (" "), c.dotYs);
        for (const auto& element : elementsOf (svg))
            if (element.startsWith ("<line stroke='black' stroke-width='3.00'"))
                thick.add (juce::String (juce::roundToInt ((attribute (element.toStdString(), "y1") - 30.0f) / 20.0f)));
        EXPECT_EQ (thick.joinIntoString (" "), c.thickLines);

        EXPECT_EQ (svg.contains ("#9C9C9C"), c.firstFret == 1) << "the nut";
        EXPECT_EQ (builder.getFirstFretXml (c.firstFret).isNotEmpty(), c.firstFret > 1);
        if (c.firstFret > 1)
        {
            EXPECT_TRUE (svg.contains (builder.getFirstFretXml (c.firstFret)));
            // The number stands left of the string marks, above the top line.
            const auto label = brvtest::placedOutline (builder.getFirstFretXml (c.firstFret));
            EXPECT_TRUE (juce::Rectangle<float> (0.0f, 18.0f, 20.0f, 12.0f).expanded (written).contains (label)) << label.toString();
        }
        expectOnCanvas (svg);

        BrvState state;
        state.setFingeringText (f.toString());
        const BrvDiagramBuilder card (state);
        EXPECT_EQ (card.getGeometry().getFirstFret(), c.firstFret);
        for (const auto& spot : f.getSpots())
            if (const auto* widget = card.getSpot (spot.stringNumber, spot.fretNumber); widget != nullptr)
            {
                EXPECT_TRUE (widget->getHasSpot()) << "fret " << spot.fretNumber;
            }
    }
}

// The window drew its dots on the fret lines while the picture drew them
// between. Its card is the picture at twice the size, its grid 50 lower:
// strings from x 60 and the top line at y 80, 40 apart, where the picture
// has 30, 30 and 20.
TEST (BrvDiagramSpace, TheWindowShowsTheDotsWhereThePictureDrawsThem)
{
    const auto seed = seedOfRun();
    SCOPED_TRACE ("seed " + std::to_string (seed));
    std::mt19937 random (seed);
    const BrvSvgBuilder builder;
    BrvState state;
    BrvDiagramBuilder card (state);
    card.setSize (card.calcWidth(), card.calcHeight());

    for (int round = 0; round < 200; ++round)
    {
        auto f = randomFingering (random);
        // The window shows one dot per string and fret, as the picture does
        // with a fingering that holds each once.
        BrvFingering once;
        for (const auto& spot : f.getSpots())
            if (spot.fretNumber >= 1)
                once.addOrUpdateSpot (spot.stringNumber, spot.fretNumber, spot.fingerNumber);
        SCOPED_TRACE (once.toString());
        state.setFingeringText (once.toString());
        const auto svg = builder.buildDiagram (once, BrvDiagramSize::Default);

        std::multiset<std::pair<float, float>> drawn, shown;
        const auto xs = circleCentres (svg, "cx"), ys = circleCentres (svg, "cy");
        for (size_t i = 0; i < xs.size(); ++i)
            drawn.insert ({ xs[i], ys[i] });

        const auto image = card.createComponentSnapshot (card.getLocalBounds(), true, 1.0f);
        for (auto* child : card.getChildren())
            if (auto* spot = dynamic_cast<BrvSpotWidget*> (child); spot != nullptr && spot->getHasSpot())
            {
                const auto centre = spot->getBounds().toFloat().getCentre();
                shown.insert ({ 30.0f + (centre.x - 60.0f) / 2.0f, 30.0f + (centre.y - 80.0f) / 2.0f });
                EXPECT_LT (image.getPixelAt (spot->getX() + 4, (int) centre.y).getBrightness(), 0.2f) << "a dot is painted at " << centre.toString();
            }
        EXPECT_EQ (shown, drawn);
        // Both start at the same fret: the picture names the window's first
        // fret, or draws the nut where the window does.
        const auto firstFret = card.getGeometry().getFirstFret();
        if (firstFret > 1)
            EXPECT_TRUE (svg.contains (builder.getFirstFretXml (firstFret))) << firstFret;
        else
            EXPECT_TRUE (svg.contains ("#9C9C9C"));
        if (HasFailure())
            return;
    }
}
