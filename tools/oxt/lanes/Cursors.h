#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one place that turns a lane tool's cursor kind into a mouse cursor.
namespace oxt::cursors
{
enum Type
{
    Normal = 0,
    LeftResize = 1,
    RightResize = 2,
    LeftRightResize = 3,
    Pencil = 4,
    Crayon = 5,
    Eraser = 6,
    Lasso = 7,
    PointingHand = 8,
    Phantom = 9,
    Chomp = 10,
    HitPointer = 11,
    VerticalResize = 12,
    Scissors = 13
};

/** The cursor of a kind: a picture of the program's resources with its hot
    spot, a system cursor, or the drawn scissors; the normal arrow for any
    value outside 1 to 13. Message thread only. */
juce::MouseCursor get (Type type);

/** The picture of an image cursor kind (an invalid image for the others). */
juce::Image getImage (Type type);

/** The hot spot of a kind's picture ((0, 0) for the system cursors). */
juce::Point<int> getHotSpot (Type type);
} // namespace oxt::cursors
