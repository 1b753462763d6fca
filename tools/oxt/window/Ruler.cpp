/*
 * Paints the time axis and passes mouse events on to a single RulerTool. A press is first turned
 * into a RulerHitTarget by findHitTarget; drags and releases go to the tool without one, as it
 * remembers what the press began. Painting goes from back to front: the score's dark background,
 * the active region's band with its beat ticks, then the bar lines and numbers. The tool, the
 * button and the labels hold references to one another, so construction and destruction follow a
 * fixed order.
 */
#include "tools/oxt/window/Ruler.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Region.h"
#include "tools/oxt/transport/Transport.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt::ruler
{
Ruler::Ruler (Transport& t, LaneContext laneContext, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> to)
    : Lane (std::move (laneContext)),
      HitPointLabelsContainer (*this, getLaneScore(), to),
      transport (t),
      tool (to),
      playFromButton (*this, t)
{
    addObject (playFromButton);
    // Labels come after the button, so they paint over it and are found first.
    initialize();
    rulerTool = std::make_unique<RulerTool> (*this, tool);
    pressTool = rulerTool.get();
    hoverTool = rulerTool.get();
    rulerTool->connectToCanvas (*this);
    // The tool keeps a bare pointer to the label being pressed, so it must hear of a removal or it
    // would go on using a deleted label.
    onLabelRemoved = [this] (HitPointLabelElem& label)
    { rulerTool->forgetLabel (label); };
}

Ruler::~Ruler()
{
    // Members are destroyed before base classes. The callback and the hints painter both lead to
    // the tool, and the button is a member registered with the lane, so all three links are cut
    // while their targets still exist.
    onLabelRemoved = nullptr;
    setHintsPainter (nullptr);
    removeObject (playFromButton);
}

juce::Rectangle<float> Ruler::getRangerViewBounds() const
{
    const auto region = getLaneContext().getScore().getActiveRegion();
    const auto x1 = poserToViewX (region.from);
    const auto x2 = poserToViewX (region.to);
    return { x1, 20.0f, x2 - x1, 20.0f };
}

void Ruler::drawRanger (juce::Graphics& g)
{
    const juce::Colour band (0xffc7d6f2);
    const auto r = getRangerViewBounds();
    g.setColour (band);
    gfx::fillRoundedRect (g, r, 3.0f, true, true, false, false);
    g.setColour (band.brighter (0.9f));
    // The highlight is inset by one pixel at both ends; a band narrower than 2 pixels would give a
    // negative width, hence the floor of 0.
    g.fillRect (juce::Rectangle<float> (r.getX() + 1.0f, 21.0f, juce::jmax (0.0f, r.getWidth() - 2.0f), 1.0f));
    g.setColour (juce::Colour (0xff000000));
    gfx::drawRoundedRect (g, r, 3.0f, 1.0f, true, true, false, false);

    if (const auto list = getLaneScore().findBarList())
    {
        const auto width = static_cast<float> (getWidth());
        for (const auto& node : *list)
        {
            Bar bar (node);
            if (barIntersectsViewX (bar, -2.0f, width + 2.0f))
                drawBarSubdivs (g, bar, juce::Colour (0xff666666), 40.0f, 33.0f);
        }
    }

    // An embossed label starting 25 pixels into the band, beside the
    // play-from button when the mark sits at the region's start.
    const auto label = getLaneScore().getActiveRegionLabel();
    // A narrow band limits the indent to its own width: at 100 pixels the label gets 75, at 18 the
    // indent is 18 and the label gets 0.
    const auto pad = juce::jmin (r.getWidth(), 25.0f);
    gfx::setFont (g, gfx::FontStyle::RulerNumber);
    g.setColour (band.withBrightness (0.9f));
    g.drawText (label, juce::Rectangle<float> (r.getX() + pad + 1.0f, 21.0f, r.getWidth() - pad, 20.0f), juce::Justification::centredLeft, true);
    g.setColour (band.withBrightness (0.2f));
    g.drawText (label, juce::Rectangle<float> (r.getX() + pad, 20.0f, r.getWidth() - pad, 20.0f), juce::Justification::centredLeft, true);
}

void Ruler::beforePaint (juce::Graphics& g)
{
    paintToolHints (g);
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    const auto endX = tickPositionToViewX (getLaneScore().getTotalTicks());
    // An end at or left of the view's edge means the score has scrolled out, and there is nothing
    // to fill.
    if (endX > 0.0f)
    {
        g.setColour (juce::Colour (0xff222222));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, endX, height));
    }

    drawRanger (g);

    gfx::setFont (g, gfx::FontStyle::Caption);
    if (const auto list = getLaneScore().findBarList())
    {
        for (const auto& node : *list)
        {
            Bar bar (node);
            // The left margin of 34 is the number's offset of 4 plus its width of 30. A bar line
            // at x = -20 is out of view, yet its number still shows from -16 to 14.
            if (! barIntersectsViewX (bar, -34.0f, width + 2.0f))
                continue;
            const auto x = tickPositionToViewX (bar.getGlobalPos());
            g.setColour (juce::Colour (0xff646464));
            g.fillRect (juce::Rectangle<float> (x, 4.0f, 1.0f, height - 1.0f));
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (bar.getExtNumber()), juce::Rectangle<float> (x + 4.0f, 2.0f, 30.0f, 20.0f), juce::Justification::centredLeft, true);
        }
    }

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (juce::Rectangle<float> (0.0f, height - 1.0f, width, 1.0f));
}

RulerHitTarget Ruler::findHitTarget (juce::Point<float> point) const
{
    // The button is tested by its bounds before the object search, since that search finds labels
    // first and a label lying over the button would take the press.
    if (playFromButton.viewBounds().contains (point))
        return { RulerHitTarget::PlayFromButton, nullptr };
    if (auto* label = dynamic_cast<HitPointLabelElem*> (getObjectUnderMouse (point.x, point.y)))
        return { RulerHitTarget::HitPointLabel, label };
    // Here y = 20 already counts as the lower stripe.
    return { point.y < static_cast<float> (stripeY) ? RulerHitTarget::UpperStripe : RulerHitTarget::LowerStripe, nullptr };
}

void Ruler::mouseDown (const juce::MouseEvent& e)
{
    if (pressTool == nullptr)
        return;
    const auto target = findHitTarget (e.position);
    // The target lives on this stack frame, so the tool must copy what it needs before returning.
    pressTool->handleMouseDown (e, &target);
}

void Ruler::mouseDrag (const juce::MouseEvent& e)
{
    if (pressTool != nullptr)
        pressTool->handleMouseDrag (e);
}

void Ruler::mouseUp (const juce::MouseEvent& e)
{
    if (pressTool != nullptr)
        pressTool->handleMouseUp (e);
}

void Ruler::mouseMove (const juce::MouseEvent& e)
{
    if (hoverTool != nullptr)
        hoverTool->onMouseMove (e);
}

void Ruler::mouseEnter (const juce::MouseEvent& e)
{
    if (hoverTool != nullptr)
        hoverTool->onMouseEnter (e);
}

void Ruler::mouseExit (const juce::MouseEvent& e)
{
    if (hoverTool != nullptr)
        hoverTool->onMouseExit (e);
}

void Ruler::modifierKeysChanged (const juce::ModifierKeys&)
{
    // Pressing or releasing Shift changes the cursor even when the mouse stays still.
    if (hoverTool != nullptr)
        hoverTool->refreshCursor();
}
} // namespace oxt::ruler
