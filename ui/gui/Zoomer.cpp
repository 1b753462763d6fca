/*
 * Turns a drag along one axis into a wheel angle, and that angle into a value. resized derives the
 * diameter and rib angle shared by dragging and painting, so both follow the last size set.
 * mouseDown keeps the starting angle, mouseDrag computes a value from it and passes it to the
 * bound property and onChange, and paint turns the value back into an angle through valueAngle.
 * Changes made to the property elsewhere arrive through valueTreePropertyChanged.
 */
#include "ui/gui/Zoomer.h"

#include "ui/gfx/Shapes.h"

#include <cmath>

namespace gui
{
Zoomer::Zoomer() = default;

Zoomer::~Zoomer()
{
    // The tree must stop calling this listener before the wheel is gone.
    if (boundTree)
        boundTree->removeListener (this);
    boundTree.reset();
    onChange = nullptr;
}

void Zoomer::setValueRange (float minimum_, float maximum_, float middle_)
{
    minimum = minimum_;
    maximum = maximum_;
    middle = middle_;
}

void Zoomer::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
}

float Zoomer::clamp (float v) const
{
    return v < minimum ? minimum : (v > maximum ? maximum : v);
}

void Zoomer::setValue (float v)
{
    value = clamp (v);
}

void Zoomer::writeProperty (float v)
{
    // Leaving this listener out keeps the wheel's own write from coming back through
    // valueTreePropertyChanged; other listeners still hear it. With a null undo manager the write
    // cannot be undone.
    if (boundTree)
        boundTree->setPropertyExcludingListener (this, identifier, static_cast<double> (v), nullptr);
}

void Zoomer::setValueAndTrigger (float v)
{
    value = clamp (v);
    writeProperty (v);
    if (onChange)
        onChange (v);
}

void Zoomer::attachProperty (juce::ValueTree tree, juce::Identifier id)
{
    if (boundTree)
        boundTree->removeListener (this);
    boundTree = std::move (tree);
    boundTree->addListener (this);
    identifier = id;
    // An unset property reads as 0 and is then clamped, so set the range before attaching: with 20
    // to 80 the wheel shows 20.
    value = clamp (static_cast<float> ((*boundTree)[identifier]));
    repaint();
}

void Zoomer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A child of the bound node may carry a property of the same name.
    if (! boundTree || tree != *boundTree || property != identifier)
        return;
    value = static_cast<float> (tree[property]);
    repaint();
}

// Each side of the middle is scaled by its own span, so an off-centre middle still puts both ends
// at full angle. For 0 to 100 with the middle at 20, 60 gives +0.2 pi and 10 gives -0.2 pi.
float Zoomer::valueAngle (float v) const
{
    // A side whose span is zero has nowhere to turn: it stays at angle 0
    // instead of dividing by zero.
    if (v >= middle)
        return maximum > middle ? (v - middle) / (maximum - middle) * maximumAngle : 0.0f;
    return middle > minimum ? -(middle - v) / (middle - minimum) * maximumAngle : 0.0f;
}

void Zoomer::resized()
{
    const float axis = static_cast<float> (vertical ? getHeight() : getWidth());
    xInset = vertical ? 1.0f : 4.0f;
    yInset = vertical ? 4.0f : 1.0f;
    // The rib angle below is the one whose chord is 8 px. An axis of 100 gives a diameter of 90
    // and 2 asin (8 / 90), about 0.178 radians.
    diameter = juce::jmax (axis - 10.0f, 0.0f);
    // A wheel of 8 px or less across cannot hold a chord of one rib pitch;
    // it gets the angle of the 8-px wheel, half a turn per rib.
    ribAngle = diameter > ribPitch ? 2.0f * std::asin (ribPitch / diameter) : juce::MathConstants<float>::pi;
}

void Zoomer::mouseDown (const juce::MouseEvent&)
{
    // Drag distances count from the press, so the angle is kept from there too. Each drag step is
    // computed afresh and rounding does not add up.
    dragStartAngle = valueAngle (value);
}

void Zoomer::mouseDrag (const juce::MouseEvent& e)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto position = e.getPosition();
    int d = 0;
    bool outOfReach = false;
    if (vertical)
    {
        // Screen y grows downwards; the sign is turned so that dragging up raises the angle.
        d = -e.getDistanceFromDragStartY();
        // The reach is one component width to either side: at a width of 20, x from -20 to 40
        // still turns the wheel.
        outOfReach = static_cast<float> (position.x) < -w || static_cast<float> (position.x) > 2.0f * w;
    }
    else
    {
        d = e.getDistanceFromDragStartX();
        outOfReach = static_cast<float> (position.y) < -h || static_cast<float> (position.y) > 2.0f * h;
    }

    // Out of reach the value stays at the middle. The start angle is untouched, so coming back
    // within reach resumes the same drag.
    float v = middle;
    if (! outOfReach)
    {
        // Eight pixels of drag turn the wheel by one rib. With a rib angle of 0.178, a range of 0
        // to 100 and a start at the middle of 50, f is about 0.142 and v about 57.1.
        const float f = (dragStartAngle + static_cast<float> (d) * ribAngle / ribPitch) / maximumAngle;
        if (f >= 0.0f)
            v = juce::jmin ((maximum - middle) * f + middle, maximum);
        else
            v = juce::jmax ((middle - minimum) * f + middle, minimum);
    }

    value = clamp (v);
    writeProperty (v);
    if (onChange)
        onChange (v);
    repaint();
}

void Zoomer::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const float a = xInset;
    const float c = yInset;
    const float theta = valueAngle (value);
    const juce::Rectangle<float> well (a, c, juce::jmax (w - 2.0f * a, 0.0f), juce::jmax (h - 2.0f * c, 0.0f));
    const float ribLength = juce::jmax ((vertical ? w - 2.0f * (a + 1.0f) : h - 2.0f * (c + 1.0f)), 0.0f);

    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (0xff222222));
    g.fillRect (well);

    // The band goes over the ribs, and the outline over both.
    paintRibs (g, theta, ribLength);
    paintBand (g, well, theta);

    g.setColour (juce::Colour (0xff111111));
    g.drawRect (well, 1.0f);
}

void Zoomer::paintRibs (juce::Graphics& g, float theta, float ribLength) const
{
    const float a = xInset;
    const float c = yInset;
    const float r = diameter * 0.5f;
    const float delta = ribAngle;
    const juce::Colour base (0xff666666);
    float prev = -1.0f;
    // Walks one full turn, starting half a rib past theta, where paintBand puts one edge of the
    // band.
    for (float t = delta * 0.5f; t < turnSpan + delta * 0.5f; t += delta)
    {
        const float phi = theta + t;
        const float s = std::sin (phi);
        const float k = std::cos (phi);
        // A negative cosine means the rib is on the far side of the wheel.
        if (k < 0.0f)
            continue;
        const auto ribColour = base.darker (1.0f - k);
        if (vertical)
        {
            const float y = c + r - s * r;
            // Ribs climb to the top edge and, after the hidden half, come in again at the bottom.
            // The comparison keeps the faint strip between neighbours from being drawn across that
            // jump.
            if (prev > 0.0f && prev > y)
            {
                g.setColour (ribColour.withAlpha (0.2f));
                g.fillRect (juce::Rectangle<float> (a + 1.0f, y, ribLength, prev - y));
            }
            prev = y;
            g.setColour (ribColour);
            g.fillRect (juce::Rectangle<float> (a + 1.0f, y, ribLength, 1.0f));
        }
        else
        {
            const float x = a + r + s * r;
            if (prev > 0.0f && x > prev)
            {
                g.setColour (ribColour.withAlpha (0.2f));
                g.fillRect (juce::Rectangle<float> (prev, c + 1.0f, x - prev, ribLength));
            }
            prev = x;
            g.setColour (ribColour);
            g.fillRect (juce::Rectangle<float> (x, c + 1.0f, 1.0f, ribLength));
        }
    }
}

void Zoomer::paintBand (juce::Graphics& g, const juce::Rectangle<float>& well, float theta) const
{
    const float a = xInset;
    const float c = yInset;
    const float r = diameter * 0.5f;
    const float delta = ribAngle;
    juce::Rectangle<float> band;
    if (vertical)
    {
        // The edges lie half a rib either side of theta. On a wheel over 8 px across their
        // distance is 8 cos (theta): 8 px at the middle and about 2.5 px at either end, as if seen
        // edge-on.
        const float p = r * (1.0f - std::sin (theta + delta * 0.5f));
        const float q = r * (1.0f - std::sin (theta - delta * 0.5f));
        if (q > p)
            band = { a, p + c, well.getWidth(), q - p };
    }
    else
    {
        const float p = r * (1.0f + std::sin (theta - delta * 0.5f));
        const float q = r * (1.0f + std::sin (theta + delta * 0.5f));
        band = { p + a, c, q - p + a, well.getHeight() };
    }

    const auto bandColour = value == middle ? juce::Colour (0xff5eb273) : juce::Colour (0xffdd1111);
    const juce::Rectangle<float> inner (band.getX() + 1.0f, band.getY() + 1.0f, juce::jmax (band.getWidth() - 2.0f, 0.0f), juce::jmax (band.getHeight() - 2.0f, 0.0f));
    g.setColour (bandColour);
    gfx::fillRoundedRect (g, inner, 1.0f, true, true, true, true);

    const float px = band.getX() + 2.0f;
    const float py = band.getY() + 2.0f;
    const float bw = juce::jmax (inner.getWidth() - 2.0f, 0.0f);
    const float bh = juce::jmax (inner.getHeight() - 2.0f, 0.0f);
    g.setColour (bandColour.brighter (0.5f));
    g.fillRect (juce::Rectangle<float> (px, py, 1.0f, bh));
    g.fillRect (juce::Rectangle<float> (px, py, bw, 1.0f));
}
} // namespace gui
