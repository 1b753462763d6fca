#include "tools/brv/svg/BrvSvgBuilder.h"

#include "tools/brv/glyphs/BrvChordNameDrawer.h"

#include <cstdio>

namespace brv
{
namespace
{
juce::String translatedPath (float tx, float ty, const juce::Path& path)
{
    return "<g transform=\"translate(" + BrvSvgBuilder::number (tx) + "," + BrvSvgBuilder::number (ty) + ")\"><path d=\""
           + BrvSvgBuilder::pathToSvg (path, 2) + "\" fill=\"black\" stroke=\"none\"/></g>";
}
} // namespace

juce::String BrvSvgBuilder::number (float v, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, (double) v);
    return buffer;
}

float BrvSvgBuilder::stringX (int stringNumber) const
{
    return (float) BrvFingering::stringNumberToIndex (stringNumber) * params.kStringSep + params.kGridMarginLeft;
}

float BrvSvgBuilder::fretY (int fretNumber) const
{
    // A finger stops a string between fret lines n - 1 and n (the nut is
    // line 0); an open string sounds at the nut.
    const auto lines = fretNumber > 0 ? (float) fretNumber - 0.5f : 0.0f;
    return lines * params.kFretSep + params.kGridMarginTop;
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
    svg << getChordNameXml (fingering.getChordName());
    if (const auto bass = fingering.getBassNote())
        svg << getBassNoteXml (*bass);
    svg << getGridXml (2.0f) << "\n";
    svg << getStringModesXml (fingering);
    svg << getSpotsXml (fingering.getSpots());
    svg << "</g></svg>";
    return svg;
}

juce::String BrvSvgBuilder::getChordNameXml (const juce::String& chordName) const
{
    const auto path = BrvChordNameDrawer::buildPath (chordName, 20.0f);
    const auto bounds = path.getBounds();
    const auto w = bounds.getWidth();
    const auto tx = params.kGridMarginLeft + (gridWidth() - w) * 0.5f;
    const auto ty = params.kFretSep * -0.8f + params.kGridMarginTop;

    // The name's band: the canvas's width, from its top edge down to the
    // string marks' header above the nut.
    const juce::Rectangle<float> band (0.0f, 0.0f, canvasWidth(), params.kGridMarginTop - params.kStringModeHeaderHeight);
    if (path.isEmpty() || band.contains (bounds.translated (tx, ty)))
        return translatedPath (tx, ty, path);

    // A long name ("Ebmaj7/G") or a raised sign would leave the canvas, where
    // the host clips it: the name is shrunk about its baseline's start until
    // it fits the band, centred over the grid as far as the band allows, on
    // its own baseline unless that would push it out at the top or bottom.
    const auto scale = juce::jmin (1.0f, band.getWidth() / w, band.getHeight() / bounds.getHeight());
    const auto shrunk = bounds * scale;
    const auto within = [] (float low, float high, float v) { return juce::jmax (low, juce::jmin (high, v)); };
    const auto left = within (band.getX(), band.getRight() - shrunk.getWidth(), params.kGridMarginLeft + (gridWidth() - shrunk.getWidth()) * 0.5f);
    const auto top = within (band.getY(), band.getBottom() - shrunk.getHeight(), ty + shrunk.getY());
    return "<g transform=\"translate(" + number (left - shrunk.getX()) + "," + number (top - shrunk.getY()) + ") scale(" + number (scale, 4)
           + ")\"><path d=\"" + pathToSvg (path, 2) + "\" fill=\"black\" stroke=\"none\"/></g>";
}

juce::String BrvSvgBuilder::getBassNoteXml (const BrvFingering::BassNote& bassNote) const
{
    const auto path = BrvChordNameDrawer::buildPath (bassNote.text, 15.0f);
    const auto w = path.getBounds().getWidth();
    const auto h = path.getBounds().getHeight();
    const auto tx = params.kGridMarginLeft + (-0.6f * params.kFretSep) - w;
    // Beside its finger dot: between the fret lines, or on the nut when open.
    const auto ty = (-0.5f * h + fretY (bassNote.fretNumber)) + h;
    return translatedPath (tx, ty, path);
}

juce::String BrvSvgBuilder::getGridXml (float sizeRatio) const
{
    juce::String xml;
    const auto top = params.kGridMarginTop;
    const auto bottom = (float) params.kNumFrets * params.kFretSep + params.kGridMarginTop;
    for (int i = 0; i < params.kNumStrings; ++i)
    {
        const auto x = (float) i * params.kStringSep + params.kGridMarginLeft;
        xml << "\n\t<line class=\"a\" x1=\"" << number (x) << "\" y1=\"" << number (top) << "\" x2=\"" << number (x) << "\" y2=\""
            << number (bottom) << "\"/>";
    }
    xml << "\n\t" << getNutXml (sizeRatio);

    const auto base = params.kBaseStrokeWidth / sizeRatio;
    const auto x1 = params.kGridMarginLeft;
    const auto x2 = gridWidth() + params.kGridMarginLeft;
    for (int i = 0; i < params.kNumFrets; ++i)
    {
        // Fret lines 2 and 7 are drawn thicker.
        const auto s = (i == 1 || i == 6) ? base * 3.0f : base;
        const auto y = (float) (i + 1) * params.kFretSep + params.kGridMarginTop;
        xml << "\n\t<line stroke='black' stroke-width='" << number (s) << "' class=\"a\" x1=\"" << number (x1) << "\" y1=\"" << number (y)
            << "\" x2=\"" << number (x2) << "\" y2=\"" << number (y) << "\"/>";
    }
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
        xml << "<text x='" << number (stringX (n)) << "' y='" << number (y) << "' font-weight='bold' font-size='" << number (f)
            << "' fill='#000' text-anchor='middle' dominant-baseline='middle'>" << letter << "</text>";
    }
    return xml;
}

juce::String BrvSvgBuilder::getSpotsXml (const std::vector<BrvFingering::Spot>& spots) const
{
    // A stream, as in pathToSvg: a fingering may hold any number of spots.
    juce::MemoryOutputStream xml;
    for (const auto& spot : spots)
    {
        const auto cx = stringX (spot.stringNumber);
        const auto cy = fretY (spot.fretNumber);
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
