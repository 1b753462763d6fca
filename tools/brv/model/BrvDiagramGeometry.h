#pragma once

#include "tools/brv/model/BrvFingering.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace brv
{
/** Which stretch of the fingerboard an upright chord diagram shows, and
    where its strings, fret lines, dots and bass note stand, in the units of
    whoever draws it. The exported picture and the window's card both place
    their parts from here, each in its own frame, so they show the same
    diagram. Pure arithmetic; any thread. */
class BrvDiagramGeometry
{
public:
    /** Where the grid lies in the drawer's units. */
    struct Frame
    {
        float left = 0;      // x of the leftmost string
        float top = 0;       // y of the top line: the nut, or the line above the first fret shown
        float stringSep = 1; // between strings
        float fretSep = 1;   // between fret lines
        int numStrings = 4;
        int numFrets = 10;   // fret spaces shown
    };

    /** The first fret shown follows from the stopped spots alone. */
    BrvDiagramGeometry (Frame f, const std::vector<BrvFingering::Spot>& spots);

    /** A diagram whose first fret is known (at least 1). */
    BrvDiagramGeometry (Frame f, int firstFretShown) : frame (f), firstFret (shownFrom (f, firstFretShown)) {}

    /** The fret whose space is the diagram's first: 1 (below the nut) when
        every stopped fret fits the frets shown; otherwise the lowest stopped
        fret, as chord diagrams start at a position and name its fret. */
    int getFirstFret() const { return firstFret; }

    /** The nut is drawn only when the diagram starts at the first fret;
        otherwise the top line is a plain fret line and the first fret is named. */
    bool showsNut() const { return firstFret == 1; }

    const Frame& getFrame() const { return frame; }

    float stringX (int stringNumber) const;

    /** Line 0 is the top line, line numFrets the bottom one. */
    float lineY (int line) const { return frame.top + (float) line * frame.fretSep; }

    /** The lines drawn thicker: those that close the fingerboard's second and
        seventh frets, wherever the diagram starts (the top line too, when it
        is no nut). */
    bool isMarkedLine (int line) const;

    /** The fret whose space is row r (0 the first below the top line). */
    int fretOfRow (int row) const { return firstFret + row; }

    /** The y of a dot's centre: between the two lines that bound its fret, on
        the top line for an open string (fret 0 or below); none for a stopped
        fret outside the frets shown, which only a fingering wider than the
        diagram has. */
    std::optional<float> dotY (int fretNumber) const;

    /** The y on which the bass note's name is centred: beside the dots of its
        fret, on the top line for an open string, and beside the first or
        last fret shown for a fret outside them. */
    float bassY (int fretNumber) const;

private:
    /** A first fret of at least 1 whose last row's fret an int still holds
        (a fingering's text may name any fret). */
    static int shownFrom (const Frame& f, int fret)
    {
        return std::clamp (fret, 1, std::numeric_limits<int>::max() - std::max (f.numFrets - 1, 0));
    }

    /** The row of a stopped fret counted from the first fret shown. */
    long long rowOf (int fretNumber) const { return (long long) fretNumber - firstFret; }

    Frame frame;
    int firstFret = 1;
};
} // namespace brv
