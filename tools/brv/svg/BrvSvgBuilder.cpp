#include "tools/brv/svg/BrvSvgBuilder.h"

#include "tools/brv/glyphs/BrvChordNameDrawer.h"

#include <cmath>
#include <cstdio>

namespace brv
{
namespace
{
// The space a label keeps from the canvas's edges: the host clips there.
constexpr float labelMargin = 1.5f;
// And the chord name from the string marks below it, which a renderer that
// sets text on its baseline (ignoring their middle alignment) raises by half
// their height: a glyph that meets a mark reads as one with it.
constexpr float nameToMarks = 2.5f;

juce::String translatedPath (float tx, float ty, const juce::Path& path)
{
    return "<g transform=\"translate(" + BrvSvgBuilder::number (tx) + "," + BrvSvgBuilder::number (ty) + ")\"><path d=\""
           + BrvSvgBuilder::pathToSvg (path, 2) + "\" fill=\"black\" stroke=\"none\"/></g>";
}

// A text's outline placed by (tx, ty) where it fits its band, as it always
// was. A long text or a tall sign would leave the band (and the canvas,
// where the host clips the picture): it is shrunk about its anchor (a point
// of the outline, which stays where it was) until it fits, then moved into
// the band as little as it must.
juce::String fittedPath (const juce::Path& path, float tx, float ty, juce::Point<float> anchor, juce::Rectangle<float> band)
{
    const auto bounds = path.getBounds();
    if (path.isEmpty() || band.contains (bounds.translated (tx, ty)))
        return translatedPath (tx, ty, path);

    // The scale as written (four decimals), rounded down so that the text
    // drawn is never larger than the one fitted.
    const auto fit = juce::jmin (1.0f, band.getWidth() / bounds.getWidth(), band.getHeight() / bounds.getHeight());
    const auto scale = std::floor (fit * 10000.0f) / 10000.0f;
    auto shift = anchor * (1.0f - scale) + juce::Point<float> (tx, ty);
    const auto placed = (bounds * scale) + shift;
    shift += placed.constrainedWithin (band).getPosition() - placed.getPosition();
    return "<g transform=\"translate(" + BrvSvgBuilder::number (shift.x) + "," + BrvSvgBuilder::number (shift.y) + ") scale("
           + BrvSvgBuilder::number (scale, 4) + ")\"><path d=\"" + BrvSvgBuilder::pathToSvg (path, 2) + "\" fill=\"black\" stroke=\"none\"/></g>";
}
} // namespace

juce::String BrvSvgBuilder::number (float v, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, (double) v);
    return buffer;
}

BrvDiagramGeometry::Frame BrvSvgBuilder::frame() const
{
    return { params.kGridMarginLeft, params.kGridMarginTop, params.kStringSep, params.kFretSep, params.kNumStrings, params.kNumFrets };
}

juce::Rectangle<float> BrvSvgBuilder::bassBand (int firstFret) const
{
    // Left of the grid, clear of the dots on the leftmost string (which
    // reach 0.4 of a fret's height left of it): a name stands 12 units left
    // of the string, its first glyph's bearing beyond that. Below the first
    // fret's number when the diagram names one.
    const auto top = firstFret > 1 ? params.kGridMarginTop : labelMargin;
    const auto right = params.kGridMarginLeft - 0.5f * params.kFretSep;
    return juce::Rectangle<float>::leftTopRightBottom (labelMargin, top, right, canvasHeight() - labelMargin);
}

juce::String BrvSvgBuilder::buildDiagram (const BrvFingering& fingering, BrvDiagramSize) const
{
    const auto W = canvasWidth();
    const auto H = canvasHeight();
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number (H) << "\" height=\"" << number (W) << "\" viewBox=\"0 0 "
        << number (H) << " " << number (W) << "\">\n";
    svg << "<defs><style>.a{fill:none;stroke:#000;stroke-width:" << number (params.kBaseStrokeWidth * 0.5f) << ";}</style></defs>\n";
    svg << "<g transform=\"rotate(90, " << number (H * 0.5f) << ", " << number (H * 0.5f) << ")\">\n";
    svg << "<rect x=\"0\" y=\"0\" width=\"" << number (W) << "\" height=\"" << number (H) << "\" fill=\"none\" stroke=\"none\"/>\n";
    const auto firstFret = BrvDiagramGeometry (frame(), fingering.getSpots()).getFirstFret();
    svg << getChordNameXml (fingering.getChordName());
    if (const auto bass = fingering.getBassNote())
        svg << getBassNoteXml (*bass, firstFret);
    svg << getFirstFretXml (firstFret);
    svg << getGridXml (2.0f, firstFret) << "\n";
    svg << getStringModesXml (fingering);
    svg << getSpotsXml (fingering.getSpots());
    svg << "</g></svg>";
    return svg;
}

juce::String BrvSvgBuilder::getChordNameXml (const juce::String& chordName) const
{
    const auto path = BrvChordNameDrawer::buildPath (chordName, 20.0f);
    const auto bounds = path.getBounds();
    const auto tx = params.kGridMarginLeft + (gridWidth() - bounds.getWidth()) * 0.5f;
    const auto ty = params.kFretSep * -0.8f + params.kGridMarginTop;

    // The name's band: the canvas's width, from its top edge down to the
    // string marks' header above the nut, a margin in from each. A name too
    // long for it keeps its middle over the grid and its baseline.
    const auto band = juce::Rectangle<float>::leftTopRightBottom (labelMargin, labelMargin, canvasWidth() - labelMargin,
                                                                  params.kGridMarginTop - params.kStringModeHeaderHeight - nameToMarks);
    return fittedPath (path, tx, ty, { bounds.getCentreX(), 0.0f }, band);
}

juce::String BrvSvgBuilder::getBassNoteXml (const BrvFingering::BassNote& bassNote, int firstFret) const
{
    const auto path = BrvChordNameDrawer::buildPath (bassNote.text, 15.0f);
    const auto bounds = path.getBounds();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto tx = params.kGridMarginLeft + (-0.6f * params.kFretSep) - w;
    // Beside its finger dot: between the fret lines, or on the nut when open.
    // A name too wide for the space left of the grid keeps its right edge and
    // its middle there.
    const auto y = BrvDiagramGeometry (frame(), firstFret).bassY (bassNote.fretNumber);
    const auto ty = (-0.5f * h + y) + h;
    return fittedPath (path, tx, ty, { bounds.getRight(), bounds.getCentreY() }, bassBand (firstFret));
}

juce::String BrvSvgBuilder::getFirstFretXml (int firstFret) const
{
    if (firstFret <= 1)
        return {};

    // The first fret's number beside the top line, left of the string
    // marks, in the text font of the chord name, right-aligned as the bass
    // note below it is.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (BrvChordNameDrawer::textFont (params.kStringModeHeaderHeight), juce::String (firstFret), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    const auto bounds = path.getBounds();
    const auto slot = bassBand (1).withTop (params.kGridMarginTop - params.kStringModeHeaderHeight).withHeight (params.kStringModeHeaderHeight);
    const auto tx = params.kGridMarginLeft - 0.6f * params.kFretSep - bounds.getRight();
    const auto ty = slot.getCentreY() - bounds.getCentreY();
    return fittedPath (path, tx, ty, { bounds.getRight(), bounds.getCentreY() }, slot);
}

juce::String BrvSvgBuilder::getGridXml (float sizeRatio, int firstFret) const
{
    const auto shown = BrvDiagramGeometry (frame(), firstFret);
    juce::String xml;
    const auto top = params.kGridMarginTop;
    const auto bottom = (float) params.kNumFrets * params.kFretSep + params.kGridMarginTop;
    for (int i = 0; i < params.kNumStrings; ++i)
    {
        const auto x = (float) i * params.kStringSep + params.kGridMarginLeft;
        xml << "\n\t<line class=\"a\" x1=\"" << number (x) << "\" y1=\"" << number (top) << "\" x2=\"" << number (x) << "\" y2=\""
            << number (bottom) << "\"/>";
    }

    const auto base = params.kBaseStrokeWidth / sizeRatio;
    const auto x1 = params.kGridMarginLeft;
    const auto x2 = gridWidth() + params.kGridMarginLeft;
    const auto fretLine = [&] (int line)
    {
        const auto s = shown.isMarkedLine (line) ? base * 3.0f : base;
        const auto y = shown.lineY (line);
        xml << "\n\t<line stroke='black' stroke-width='" << number (s) << "' class=\"a\" x1=\"" << number (x1) << "\" y1=\"" << number (y)
            << "\" x2=\"" << number (x2) << "\" y2=\"" << number (y) << "\"/>";
    };
    if (shown.showsNut())
        xml << "\n\t" << getNutXml (sizeRatio);
    else
        fretLine (0);
    for (int line = 1; line <= params.kNumFrets; ++line)
        fretLine (line);
    return xml;
}

juce::String BrvSvgBuilder::getNutXml (float) const
{
    const auto s = 0.25f * params.kFretSep;
    const auto bleed = params.kFretSep * 0.1f;
    const auto x1 = params.kGridMarginLeft - bleed;
    const auto x2 = x1 + (bleed * 2.0f + gridWidth());
    const auto y = -0.5f * s + params.kGridMarginTop;
    return "<line stroke='#9C9C9C' stroke-width='" + number (s) + "' x1=\"" + number (x1) + "\" y1=\"" + number (y) + "\" x2=\""
           + number (x2) + "\" y2=\"" + number (y) + "\"/>";
}

juce::String BrvSvgBuilder::getStringModesXml (const BrvFingering& fingering) const
{
    juce::String xml;
    const auto f = params.kFretSep * params.kFontSizeFretSepRatio_stringMode;
    const auto y = (params.kStringModeHeaderHeight * -0.5f + params.kGridMarginTop) + f * -0.1f;
    for (int n = 1; n <= params.kNumStrings; ++n)
    {
        const auto mode = fingering.getStringMode (n);
        const char* letter = mode == BrvFingering::StringMode::Open ? "O" : mode == BrvFingering::StringMode::Muted ? "X" : nullptr;
        if (letter == nullptr)
            continue;
        xml << "<text x='" << number (BrvDiagramGeometry (frame(), 1).stringX (n)) << "' y='" << number (y) << "' font-weight='bold' font-size='" << number (f)
            << "' fill='#000' text-anchor='middle' dominant-baseline='middle'>" << letter << "</text>";
    }
    return xml;
}

juce::String BrvSvgBuilder::getSpotsXml (const std::vector<BrvFingering::Spot>& spots) const
{
    // A stream, as in pathToSvg: a fingering may hold any number of spots.
    juce::MemoryOutputStream xml;
    const auto shown = BrvDiagramGeometry (frame(), spots);
    for (const auto& spot : spots)
    {
        const auto cx = shown.stringX (spot.stringNumber);
        const auto dotY = shown.dotY (spot.fretNumber);
        if (! dotY)
            continue;
        const auto cy = *dotY;
        xml << "\n\t<circle cx='" << number (cx) << "' cy='" << number (cy) << "' r='" << number (params.kFretSep * 0.4f) << "'/>";
        if (spot.fingerNumber)
            xml << getNumberXml (*spot.fingerNumber, cx, cy);
    }
    return xml.toUTF8();
}

juce::String BrvSvgBuilder::getNumberXml (int n, float cx, float cy) const
{
    const auto f = params.kFretSep * params.kFontSizeFretSepRatio_finger;
    const auto y = 0.35f * f + cy;
    return "<text x='" + number (cx) + "' y='" + number (y) + "' font-weight='bold' font-size='" + number (f)
           + "' fill='white' text-anchor='middle' dominant-baseline='middle'>" + juce::String (n) + "</text>";
}

juce::String BrvSvgBuilder::pathToSvg (const juce::Path& path, int decimals)
{
    // One growing buffer: a juce::String grows to the exact size asked, so
    // the path of a long chord name was copied whole at every number.
    juce::MemoryOutputStream d;
    auto n = [decimals] (float v) { return number (v, decimals); };
    for (juce::Path::Iterator it (path); it.next();)
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: d << "M " << n (it.x1) << " " << n (it.y1) << " "; break;
            case juce::Path::Iterator::lineTo: d << "L " << n (it.x1) << " " << n (it.y1) << " "; break;
            case juce::Path::Iterator::quadraticTo: d << "Q " << n (it.x1) << " " << n (it.y1) << ", " << n (it.x2) << " " << n (it.y2) << " "; break;
            case juce::Path::Iterator::cubicTo:
                d << "C " << n (it.x1) << " " << n (it.y1) << ", " << n (it.x2) << " " << n (it.y2) << ", " << n (it.x3) << " " << n (it.y3) << " ";
                break;
            case juce::Path::Iterator::closePath: d << "Z "; break;
            default: break;
        }
    }
    return d.toUTF8().trim();
}
} // namespace brv
