/*
 * Converts between BPM values and heights on a rod for two draggable weights, and runs a
 * three-position lever. A weight's drag passes through pointedValue and the limits in dragUpper or
 * dragLower into the tempo state; the bound property's callback then reads the range back into
 * lower and upper, which the weights hold by reference. The lever works the same way: a click only
 * writes the state, and the callback picks the picture. Displayed values thus come from the state,
 * not from the mouse.
 */
#include "tools/oxt/tempo/Pendulum.h"

#include "resources/EmbeddedResources.h"
#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"

#include <cmath>

namespace oxt
{
namespace
{
    int roundHalfAway (double v) { return (int) std::round (v); }

    // A corner drawn as a quadratic curve from 3 px before it to 3 px after it.
    void roundedPolygon (juce::Path& path, const std::vector<juce::Point<float>>& corners, float radius)
    {
        // The modulo closes the ring, so the first corner's predecessor is the last one.
        const auto n = corners.size();
        for (size_t i = 0; i < n; ++i)
        {
            const auto prev = corners[(i + n - 1) % n], at = corners[i], next = corners[(i + 1) % n];
            // Moves from the corner toward its neighbour by radius px: from (0, 0) toward (0, 10)
            // with radius 3 gives (0, 3). Neighbouring corners must differ, or the distance
            // divided by is 0, and edges should be at least twice the radius long so that the
            // curves don't overlap.
            const auto in = at + (prev - at) * (radius / prev.getDistanceFrom (at));
            const auto out = at + (next - at) * (radius / next.getDistanceFrom (at));
            if (i == 0)
                path.startNewSubPath (in);
            else
                path.lineTo (in);
            path.quadraticTo (at, out);
        }
        path.closeSubPath();
    }
} // namespace

// Null comes back for a missing resource and also for data JUCE can't read as a picture, so
// callers must check the result.
std::unique_ptr<juce::Drawable> loadTempoPicture (const char* name)
{
    const auto bytes = resources::load (std::string ("oxt/tempo/") + name);
    if (bytes.empty())
        return {};
    return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
}

//==============================================================================
PendulumWeight::PendulumWeight (Mode modeToUse, int& bpmToShow)
    : mode (modeToUse), bpm (bpmToShow)
{
}

// Exactly 200 still has the normal colour; the next step, 220, gets the overflow colour. The lower
// weight never does.
juce::Colour PendulumWeight::getTextColour() const
{
    return mode == Upper && bpm > scaleMax ? overflowColour : textColour;
}

void PendulumWeight::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The upper weight is wide at the top and the lower one wide at the bottom. The inset of 1.5
    // is half the 3 px outline, which keeps the stroke inside the component.
    const auto topInset = mode == Upper ? 1.5f : 6.5f;
    const auto bottomInset = mode == Upper ? 6.5f : 1.5f;
    juce::Path body;
    roundedPolygon (body, { { topInset, 1.5f }, { w - topInset, 1.5f }, { w - bottomInset, h - 1.5f }, { bottomInset, h - 1.5f } }, 3.0f);
    g.setColour (juce::Colour (0xff7f3014));
    g.fillPath (body);
    g.setColour (juce::Colour (0xff4c2b0f));
    g.strokePath (body, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0x22ffffff));
    if (mode == Upper)
        g.fillRect (juce::Rectangle<float> (2.0f, 1.0f, w - 4.0f, 1.0f));
    else
        g.fillRect (juce::Rectangle<float> (7.0f, 1.0f, w - 9.0f, 1.0f));
    g.setColour (getTextColour());
    gfx::setFont (g, gfx::FontStyle::BodyBold);
    g.drawText (juce::String (bpm), getLocalBounds(), juce::Justification::centred, false);
}

// Calling an empty std::function throws, and the pendulum sets no onPress on the lower weight.
void PendulumWeight::mouseDown (const juce::MouseEvent& e)
{
    if (onPress)
        onPress (e);
}

void PendulumWeight::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag)
        onDrag (e);
}

//==============================================================================
Pendulum::Pendulum (OxtTempoState& stateToUse)
    : state (stateToUse),
      bpmViewRange (stateToUse.getValueTree(), ids::bpmViewRange, {}, [this] (const juce::var&) {
          readRange();
          repaint();
      })
{
    // Later children lie in front, so the upper weight covers the lower one where they overlap.
    addAndMakeVisible (lowerWeight);
    addAndMakeVisible (upperWeight);
    // Both values start at -1 and need the state's range before the first layout places the
    // weights.
    readRange();
    upperWeight.onPress = [this] (const juce::MouseEvent&) { pressUpper(); };
    // The weight moves during its own drag, so y is converted to the pendulum's coordinates, which
    // the scale uses.
    upperWeight.onDrag = [this] (const juce::MouseEvent& e) { dragUpper (e.getEventRelativeTo (this).position.y); };
    lowerWeight.onDrag = [this] (const juce::MouseEvent& e) { dragLower (e.getEventRelativeTo (this).position.y); };
}

void Pendulum::readRange()
{
    const auto range = TempoBpmViewRange::fromString (bpmViewRange.get().toString());
    lower = range.getLower();
    upper = range.getUpper();
}


// Stays at 0 when the component is shorter than the two margins, 25 px together.
float Pendulum::usableHeight() const { return (float) std::max (0, getHeight() - topMargin - bottomMargin); }

// At height 225 the scale is 200 px long: 200 BPM lies at y 15, 120 at 95 and 0 at 215. Values
// above 200 land above the top margin.
float Pendulum::scaleLineY (int bpm) const
{
    return (float) topMargin + (float) (scaleMax - bpm) * usableHeight() / (float) scaleMax;
}

// The inverse of scaleLineY, rounded to a step: at height 225, y 97 reads 118 and gives 120. The
// result isn't clamped, so y -5 gives 220 and y 235 gives -20; the drag methods set the limits.
// Without a usable height the division is skipped and 0 returned.
int Pendulum::pointedValue (float y) const
{
    const auto a = usableHeight();
    if (a <= 0.0f)
        return 0;
    const auto value = (double) scaleMax - ((double) y - topMargin) / a * scaleMax;
    return roundHalfAway (value / step) * step;
}

void Pendulum::placeUpper()
{
    auto y = scaleLineY (upper);
    // Any value above the scale parks the weight at one place just over the top line: its centre
    // at 12 puts its upper edge at 1, still in view.
    if (y < (float) topMargin)
        y = 12.0f;
    upperWeight.setBounds (0, roundHalfAway (y) - weightHeight / 2, getWidth(), weightHeight);
    upperWeight.repaint();
}

void Pendulum::placeLower()
{
    // Caps the drawn position at 180, so the lower weight stays a step below the scale's top even
    // when its value is higher.
    const auto y = scaleLineY (std::min (lower, scaleMax - step));
    lowerWeight.setBounds (0, roundHalfAway (y) - weightHeight / 2, getWidth(), weightHeight);
    lowerWeight.repaint();
}

void Pendulum::resized()
{
    placeUpper();
    placeLower();
}

void Pendulum::dragUpper (float y)
{
    // The upper value keeps at least one step above the lower. Going past 200 takes a drag that
    // began with the upper value already at 200 or more, as pressUpper records: from 180, pointing
    // at 240 stops at 200, while a new press from there can reach 240.
    auto value = std::max (pointedValue (y), lower + step);
    if (! overflow && value >= scaleMax)
        value = scaleMax;
    state.utilSetUpperBpm (value);
    placeUpper();
}

void Pendulum::dragLower (float y)
{
    // With the upper value at 120, pointing at 140 gives 100. Values below the scale become 0.
    auto value = std::min (pointedValue (y), upper - step);
    if (value < 1)
        value = 0;
    state.utilSetLowerBpm (value);
    placeLower();
}

void Pendulum::paint (juce::Graphics& g) { paintRod (g); }

void Pendulum::paintRod (juce::Graphics& g)
{
    const auto x0 = (float) ((getWidth() - rodWidth) / 2);
    const auto h = (float) getHeight();
    g.setColour (darkColour.withAlpha (0.3f));
    g.fillRoundedRectangle (x0 + 1.0f, 1.0f, (float) rodWidth, h, 5.0f);
    g.setColour (rodColour);
    g.fillRoundedRectangle (x0, 0.0f, (float) rodWidth, h, 5.0f);
    g.setColour (darkColour);
    g.drawRoundedRectangle (x0, 0.0f, (float) rodWidth, h, 5.0f, 1.0f);
    // Whole-number division rounded up: 219 / 20 gives 10 intervals, and the loop draws 11 lines
    // to include both ends.
    const auto marks = (scaleMax + step - 1) / step;
    const auto spacing = (int) usableHeight() / marks;
    g.setColour (darkColour.withAlpha (0.6f));
    for (int i = 0; i <= marks; ++i)
        g.fillRect (juce::Rectangle<float> (x0, (float) (topMargin + i * spacing), (float) rodWidth, 1.0f));
}

//==============================================================================
ToggleSizeKnob::Lever::Lever (int& positionToShow)
    : top (loadTempoPicture ("sizerTop.svg")), mid (loadTempoPicture ("sizerMid.svg")), bot (loadTempoPicture ("sizerBot.svg")),
      position (positionToShow)
{
    for (auto* picture : { top.get(), mid.get(), bot.get() })
        if (picture != nullptr)
        {
            // The pictures start hidden until showPosition picks one, and let clicks through so
            // that the lever itself receives them.
            addChildComponent (*picture);
            picture->setInterceptsMouseClicks (false, false);
        }
}

void ToggleSizeKnob::Lever::resized()
{
    for (auto* picture : { top.get(), mid.get(), bot.get() })
        if (picture != nullptr)
            picture->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

// Shows at most one picture; a position that matches none hides them all.
void ToggleSizeKnob::Lever::showPosition (int shown)
{
    if (top != nullptr)
        top->setVisible (shown == OxtTempoState::Top);
    if (mid != nullptr)
        mid->setVisible (shown == OxtTempoState::Middle);
    if (bot != nullptr)
        bot->setVisible (shown == OxtTempoState::Bottom);
}

// Reads the pictures' visibility rather than the stored position, so a picture that failed to load
// also gives 0.
int ToggleSizeKnob::Lever::getShownPosition() const
{
    if (top != nullptr && top->isVisible())
        return OxtTempoState::Top;
    if (mid != nullptr && mid->isVisible())
        return OxtTempoState::Middle;
    if (bot != nullptr && bot->isVisible())
        return OxtTempoState::Bottom;
    return 0;
}

// Splits the height in thirds: at 75 px, y below 25 is top, below 50 middle, the rest bottom.
// Drags come here too, so a y above the lever still means top and one beneath it bottom.
void ToggleSizeKnob::Lever::mouseDown (const juce::MouseEvent& e)
{
    const auto h = getHeight();
    const auto y = e.position.y;
    int chosen = OxtTempoState::Bottom;
    if (y < (float) (h / 3))
        chosen = OxtTempoState::Top;
    else if (y < (float) ((2 * h) / 3))
        chosen = OxtTempoState::Middle;
    if (onChoose)
        onChoose (chosen);
}

// The bound property is declared last in the class, so position and lever exist before its
// callback can run and are destroyed after it.
ToggleSizeKnob::ToggleSizeKnob (OxtTempoState& stateToUse)
    : state (stateToUse), togglePosition (stateToUse.getValueTree(), ids::togglePosition, {}, [this] (const juce::var&) {
          position = state.getToggleSizePosition();
          lever.showPosition (position);
          repaint();
      })
{
    addAndMakeVisible (lever);
    position = state.getToggleSizePosition();
    lever.showPosition (position);
    lever.onChoose = [this] (int chosen) { state.setToggleSizePosition (chosen); };
}

void ToggleSizeKnob::resized() { lever.setBounds ((getWidth() - leverWidth) / 2, 0, leverWidth, leverHeight); }

void ToggleSizeKnob::paint (juce::Graphics& g)
{
    paintSpring (g);
    const auto plate = juce::Rectangle<float> ((float) ((getWidth() - plateWidth) / 2), (float) (getHeight() - plateHeight), (float) plateWidth, (float) plateHeight);
    g.setColour (juce::Colour (0xffcccccc));
    g.fillRoundedRectangle (plate, 2.0f);
    g.setColour (juce::Colour (0xff666666));
    g.drawRoundedRectangle (plate, 2.0f, 1.0f);
}

void ToggleSizeKnob::paintSpring (juce::Graphics& g)
{
    const auto x0 = (float) ((getWidth() - springWidth) / 2);
    // Half the height of one of six turns; the 12 segments below use two per turn. At height 125,
    // 80 / 6 truncates to 13, c is 6.5 and the spring ends at 118, above the plate at 120.
    const auto c = (float) ((getHeight() - springTop - plateHeight) / 6) * 0.5f;
    juce::Path one, two;
    one.startNewSubPath (x0, (float) springTop);
    two.startNewSubPath (x0 + (float) springWidth, (float) springTop);
    for (int i = 1; i <= 12; ++i)
    {
        const auto y = (float) springTop + c * (float) i;
        // The two lines start on opposite sides and swap sides at each segment, so they cross in
        // the middle.
        const auto right = (i % 2) == 1;
        one.lineTo (right ? x0 + (float) springWidth : x0, y);
        two.lineTo (right ? x0 : x0 + (float) springWidth, y);
    }
    g.setColour (springColour);
    g.strokePath (one, juce::PathStrokeType (1.0f));
    g.strokePath (two, juce::PathStrokeType (1.0f));
}
} // namespace oxt
