#pragma once

#include "tools/brv/model/BrvDiagramGeometry.h"
#include "tools/brv/model/BrvFingering.h"

#include <juce_graphics/juce_graphics.h>

namespace brv
{
/** The size the host gives a placed diagram; the document is the same for all. */
enum class BrvDiagramSize
{
    Small,
    Default,
    Big
};

/** Turns a fingering into the SVG text of a cello chord diagram: drawn
    upright on a 100 by 240 canvas, turned a quarter inside a 240 by 100
    document. Every number is computed in single precision and written
    with two decimals. Deterministic for a given font set. Message thread. */
class BrvSvgBuilder
{
public:
    struct Params
    {
        float kBaseStrokeWidth = 2;
        float kMinStrokeWidth = 1;
        float kMaxStrokeWidth = 2;
        int kNumFrets = 10;
        int kNumStrings = 4;
        float kStringSep = 20;
        float kFretSep = 20;
        float kGridMarginLeft = 30;
        float kGridMarginTop = 30;
        float kGridMarginRight = 10;
        float kGridMarginBottom = 10;
        float kStringModeHeaderHeight = 12;
        float kFontSizeFretSepRatio_finger = 0.6f;
        float kFontSizeFretSepRatio_stringMode = 0.36f;
        float kFontSizeFretSepRatio_chordName = 0.85f;
        float kFontSizeFretSepRatio_bassNote = 0.6f;
    };

    /** The parameters the tool uses for every insertion. */
    BrvSvgBuilder() = default;
    explicit BrvSvgBuilder (Params p) : params (p) {}

    juce::String buildDiagram (const BrvFingering& fingering, BrvDiagramSize size) const;
    juce::String getChordNameXml (const juce::String& chordName) const;
    /** The bass note's name left of the grid, beside its fret in a diagram
        that starts at firstFret. */
    juce::String getBassNoteXml (const BrvFingering::BassNote& bassNote, int firstFret = 1) const;
    /** The number of the first fret shown, beside the top line; nothing for
        a diagram that starts at the nut. */
    juce::String getFirstFretXml (int firstFret) const;
    /** The strings, the nut (or a plain top line for a diagram that starts
        further up) and the fret lines. */
    juce::String getGridXml (float sizeRatio, int firstFret = 1) const;
    juce::String getNutXml (float sizeRatio) const;
    juce::String getStringModesXml (const BrvFingering& fingering) const;
    /** The dots between the fret lines of the stretch their lowest and
        highest frets decide (BrvDiagramGeometry); a dot beyond the frets
        shown is left out. */
    juce::String getSpotsXml (const std::vector<BrvFingering::Spot>& spots) const;
    juce::String getNumberXml (int number, float cx, float cy) const;

    /** path-data = { ("M" x y | "L" x y | "Q" x y "," x y | "C" x y "," x y "," x y | "Z") " " },
        trimmed, numbers with the decimals given. */
    static juce::String pathToSvg (const juce::Path& path, int decimals);

    /** A float widened to double and written as printf's "%.*f". */
    static juce::String number (float v, int decimals = 2);

private:
    /** The grid in the document's units. */
    BrvDiagramGeometry::Frame frame() const;
    /** Where the bass note's name may stand: left of the grid, below the
        first fret's number when there is one. */
    juce::Rectangle<float> bassBand (int firstFret) const;
    float gridWidth() const { return (float) (params.kNumStrings - 1) * params.kStringSep; }
    float canvasWidth() const { return (float) (params.kNumStrings - 1) * params.kStringSep + params.kGridMarginLeft + params.kGridMarginRight; }
    float canvasHeight() const { return (float) params.kNumFrets * params.kFretSep + params.kGridMarginTop + params.kGridMarginBottom; }

    Params params;
};
} // namespace brv
