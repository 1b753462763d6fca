/*
 * Converts drags around the centre into values of a bound tree property and paints a dot at the
 * matching angle. Data runs one way: a drag writes the property, and the listener callback copies
 * it into the value that paint reads. Drag and paint use the same 270-degree sweep and must be
 * changed together, or the dot will no longer follow the mouse.
 */
#include "ui/gadget/GadgetKnob.h"

namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;
constexpr float kDeadZone = 10.0f;
} // namespace

GadgetKnob::~GadgetKnob()
{
    boundTree.removeListener (this);
}

void GadgetKnob::attachValueTreeProperty (juce::ValueTree tree, juce::Identifier id)
{
    boundTree.removeListener (this);
    boundTree = std::move (tree);
    boundId = id;

    // A tree without the property leaves the present value on show; nothing is written until the
    // first drag.
    if (boundTree.isValid() && boundTree.hasProperty (boundId))
    {
        value = static_cast<float> (boundTree[boundId]);
        repaint();
    }

    boundTree.addListener (this);
}

juce::Path GadgetKnob::getPathForShadow() const
{
    const auto diameter = static_cast<float> (juce::jmin (getWidth(), getHeight()));
    // Uses the bounds within the parent, unlike the other methods, so the path is out of date once
    // the knob moves or is resized.
    const auto centre = getBounds().toFloat().getCentre();
    juce::Path path;
    path.addEllipse (centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter, diameter);
    return path;
}

std::optional<double> GadgetKnob::valueForDragPoint (juce::Point<float> point) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    // Close to the centre a tiny movement would swing the angle widely, so such points leave the
    // property as it is.
    if (point.getDistanceFrom (centre) <= kDeadZone)
        return std::nullopt;

    // 0 at twelve o'clock, growing clockwise; straight down stays +pi, so it
    // lands past the end of the sweep and gives the maximum.
    double angle = std::atan2 (static_cast<double> (point.y - centre.y), static_cast<double> (point.x - centre.x)) + kPi / 2.0;
    if (angle > kPi)
        angle -= 2.0 * kPi;

    // Maps -135 degrees to 0 and +135 to 1. Twelve o'clock gives 0.5, and three o'clock (225 /
    // 270) about 0.83. In the gap at the bottom t falls outside 0 to 1, and the limit below picks
    // the nearer end; it needs minimum to be no greater than maximum.
    const double t = (angle + 3.0 * kPi / 4.0) / (3.0 * kPi / 2.0);
    return juce::jlimit (static_cast<double> (minimum), static_cast<double> (maximum), minimum + (maximum - minimum) * t);
}

void GadgetKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! boundTree.isValid())
        return;

    if (auto newValue = valueForDragPoint (e.position))
        boundTree.setProperty (boundId, *newValue, nullptr);
}

void GadgetKnob::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A child of the bound node may carry a property of the same name.
    if (tree == boundTree && property == boundId && tree.hasProperty (boundId))
    {
        // JUCE also reports a removed property as a change, so the check above keeps the last
        // value instead of dropping to 0.
        value = static_cast<float> (tree[boundId]);
        repaint();
    }
}

void GadgetKnob::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto c = bounds.getCentre();
    const float radius = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f;

    const auto disc = [c] (float r) { return juce::Rectangle<float> (c.x - r, c.y - r, 2.0f * r, 2.0f * r); };

    g.setColour (juce::Colour (0xff666666));
    g.fillEllipse (disc (radius));

    g.setColour (juce::Colours::white);
    // A 3 px line centred 1.5 px inside the radius has its outer edge exactly on the disc's rim.
    g.drawEllipse (disc (radius - 1.5f), 3.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffbbbbbb), bounds.getTopRight(), juce::Colours::white, bounds.getBottomLeft(), false));
    g.fillEllipse (disc (radius - 6.0f));

    // A zero-width range would divide by zero: show such a knob at the start.
    const float span = maximum - minimum;
    const float f = span != 0.0f ? (value - minimum) / span : 0.0f;
    // Here 0 is three o'clock, and angles grow clockwise because y points down. f = 0 gives -225
    // degrees (lower left), 0.5 gives -90 (top) and 1 gives 45 (lower right). f is not limited, so
    // a value outside the range puts the dot beyond the sweep.
    const float b = f * 3.0f * juce::MathConstants<float>::pi / 2.0f - 5.0f * juce::MathConstants<float>::pi / 4.0f;
    const auto dot = c + juce::Point<float> (std::cos (b), std::sin (b)) * (radius - 1.5f);
    g.setColour (juce::Colours::grey);
    g.fillEllipse (dot.x - 3.0f, dot.y - 3.0f, 6.0f, 6.0f);
}
