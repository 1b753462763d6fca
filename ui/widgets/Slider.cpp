/*
 * Maps a value in a range to a thumb's place along a horizontal track, and back. Values pass
 * through snap, which clamps them and puts them on the interval grid. Mouse input and setValue go
 * through applyValue, whose result says whether the value really moved, and only then can
 * onValueChange run. Painting and hit testing share fraction and travel, so a change to either
 * moves both the drawing and the mouse mapping.
 */
#include "ui/widgets/Slider.h"

#include "ui/gadget/GadgetButton.h"

#include <cmath>

namespace ui
{
namespace
{
    const juce::Colour defaultThumb (0xff666666);
    const juce::Colour defaultTrack (0xff2a2f38);

    juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float by)
    {
        return { r.getX() + by, r.getY() + by, juce::jmax (r.getWidth() - 2.0f * by, 0.0f), juce::jmax (r.getHeight() - 2.0f * by, 0.0f) };
    }
} // namespace

Slider::Slider()
    : thumbColour (defaultThumb), trackColour (defaultTrack), pressedColour (GadgetButton::Colors::yellow)
{
}

double Slider::snap (double v) const
{
    v = juce::jlimit (minimum, maximum, v);
    // Steps count from the minimum, not from zero. The second clamp is needed because rounding can
    // overshoot: in 0 to 10 with interval 4, 10 rounds to 12 and comes back to 10, while 9 becomes
    // 8. An interval of 0 means no grid.
    if (interval > 0.0)
        v = juce::jlimit (minimum, maximum, minimum + std::round ((v - minimum) / interval) * interval);
    return v;
}

// Compares after snapping, so a drag that stays within one step neither repaints nor reports.
bool Slider::applyValue (double v)
{
    const double next = snap (v);
    if (next == value)
        return false;
    value = next;
    repaint();
    return true;
}

void Slider::setRange (double minimum_, double maximum_, double interval_)
{
    minimum = minimum_;
    // Keeps the maximum from falling below the minimum, which the clamps in snap rely on. The
    // current value is then fitted to the new range without calling onValueChange.
    maximum = juce::jmax (maximum_, minimum_);
    interval = juce::jmax (interval_, 0.0);
    value = snap (value);
    repaint();
}

void Slider::setValue (double v, juce::NotificationType notification)
{
    // Any notification type other than dontSendNotification calls onValueChange directly, before
    // this returns.
    if (applyValue (v) && notification != juce::dontSendNotification && onValueChange)
        onValueChange();
}

void Slider::setPressedColour (juce::Colour colour)
{
    pressedColour = colour;
    repaint();
}

double Slider::fraction() const
{
    // A range of no width puts the thumb at the start and avoids dividing by zero.
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0;
}

float Slider::travel() const
{
    // The pixels the thumb's left edge can cover: a width of 118 gives 100, from x 1 to 101. A
    // slider narrower than 18 px has no travel.
    return static_cast<float> (juce::jmax (getWidth(), 18) - 18);
}

juce::Rectangle<int> Slider::getThumbBounds() const
{
    return { juce::roundToInt (1.0 + fraction() * travel()), 2, thumbWidth, juce::jmax (getHeight(), 4) - 4 };
}

juce::Rectangle<int> Slider::getTrackBounds() const
{
    const int h = getHeight();
    const int th = juce::jmin (6, h);
    return { 1, juce::roundToInt ((h - th) / 2.0), juce::jmax (getWidth(), 2) - 2, th };
}

void Slider::dragTo (float px)
{
    const float span = travel();
    // Undoes the thumb's placement: with a travel of 100, grabbed 9 px in, a pointer at 60 gives
    // (60 - 9 - 1) / 100 = 0.5.
    const double t = span == 0.0f ? 0.0 : juce::jlimit (0.0, 1.0, (static_cast<double> (px) - grabOffset - 1.0) / span);
    if (applyValue (minimum + t * (maximum - minimum)) && onValueChange)
        onValueChange();
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    const float px = e.position.x;
    const float tx = static_cast<float> (1.0 + fraction() * travel());
    const SafePointer<Slider> self (this);
    if (tx <= px && px < tx + static_cast<float> (thumbWidth))
    {
        // A press on the thumb keeps its distance from the thumb's left edge, so the value does
        // not jump when the drag starts.
        grabOffset = px - tx;
    }
    else
    {
        // A press beside the thumb brings it under the pointer, 8 px in from its left edge. The 9
        // below is that offset plus the 1 px margin, so a drag event at the same x asks for the
        // same value.
        grabOffset = 8.0f;
        const float span = travel();
        const double t = span == 0.0f ? 0.0 : juce::jlimit (0.0, 1.0, (static_cast<double> (px) - 9.0) / span);
        if (applyValue (minimum + t * (maximum - minimum)) && onValueChange)
            onValueChange();
    }
    // onValueChange may have deleted the slider, so the members are left alone in that case.
    if (self == nullptr)
        return;
    pressed = true;
    repaint();
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    // Disabling the slider during a drag clears pressed, so the rest of that drag changes nothing.
    if (pressed)
        dragTo (e.position.x);
}

void Slider::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void Slider::enablementChanged()
{
    if (! isEnabled())
        pressed = false;
    repaint();
}

void Slider::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    // The layer fades the whole slider as one picture, so overlapping shapes do not show through
    // each other. It has to be closed at the end under the same condition.
    if (! enabled)
        g.beginTransparencyLayer (0.45f);

    const auto track = getTrackBounds().toFloat();
    const float th = track.getHeight();
    g.setColour (outlineColour);
    g.fillRoundedRectangle (track, th / 2.0f);

    const auto inner = shrunk (track, 1.0f);
    const float innerRadius = juce::jmax (0.0f, th / 2.0f - 1.0f);
    g.setColour (trackColour);
    g.fillRoundedRectangle (inner, innerRadius);
    {
        // The scope ends the clip before the thumb is drawn. The clip keeps the square fill inside
        // the track's rounded ends.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path innerShape;
        innerShape.addRoundedRectangle (inner, innerRadius);
        g.reduceClipRegion (innerShape);
        // The fill ends 8 px into the thumb, the same offset a press on the track uses, and is
        // held within the inner track.
        const float centre = juce::jlimit (inner.getX(), inner.getRight(), static_cast<float> (1.0 + fraction() * travel() + 8.0));
        g.setColour (pressedColour);
        g.fillRect (inner.withRight (centre));
    }

    const auto r = getThumbBounds().toFloat();
    const bool showPressed = pressed && enabled;
    const auto face = showPressed ? pressedColour : thumbColour;
    const float corner = 3.0f;
    g.setColour (outlineColour);
    g.drawRoundedRectangle (r, corner, 1.0f);
    g.setColour (shadowColour);
    // The bevel drawn later covers most of this shadow and leaves 2 px at the right and bottom.
    g.fillRoundedRectangle ({ r.getX() + 3.0f, r.getY() + 3.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f), juce::jmax (r.getHeight() - 2.0f, 0.0f) }, corner);
    if (showPressed)
    {
        g.setColour (pressedColour.withAlpha (0.2f));
        g.fillRoundedRectangle (r, corner);
    }
    const juce::Rectangle<float> bevel (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f), juce::jmax (r.getHeight() - 2.0f, 0.0f));
    g.setGradientFill (juce::ColourGradient (face.brighter (0.2f), 0.0f, bevel.getY(), face.darker (0.4f), 0.0f, bevel.getBottom(), false));
    g.fillRoundedRectangle (bevel, corner);
    g.setColour (face);
    // Inset 1 px further than the bevel, so the gradient stays visible as a thin edge, light at
    // the top and dark at the bottom.
    g.fillRoundedRectangle (shrunk (r, 2.0f), corner);

    if (! enabled)
        g.endTransparencyLayer();
}
} // namespace ui
