/*
 * Draws the tempo tray's header column and its tab, and lets the mouse change the tempo state.
 * Snap, chomp and reach shape work in a loop: a press writes to the state, and a property bound to
 * the state's tree then calls back to update the look, so a change made elsewhere shows in the
 * same way. TempoHeader owns the controls, places them at fixed offsets and paints their captions
 * itself.
 */
#include "tools/oxt/tempo/TempoHeader.h"

#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
namespace
{
    // White at 60 % opacity (0x99 of 0xff), used as a thin line along the top of raised parts.
    const juce::Colour highlight { 0x99ffffff };
} // namespace

//==============================================================================
TempoComboSnap::TempoComboSnap (OxtTempoState& stateToUse)
    : state (stateToUse), snapping (state.getSnapping()), ticks (snapping.getValueTree(), ids::ticks, {}, [this] (const juce::var&) {
          // Runs when the ticks change in the tree. The binding uses the tree of snapping, which
          // therefore has to be declared before ticks.
          setSelectedIdLocally (snapping.utilGetTicksWithOff());
          repaint();
      })
{
    // The id is the tick count handed to the snapping, the text its fraction of 1024 ticks: 64
    // shows as 1/16.
    const std::pair<const char*, const char*> snapItems[] = {
        { "off", "Off" }, { "1024", "1" }, { "512", "1/2" }, { "256", "1/4" }, { "128", "1/8" }, { "64", "1/16" }, { "32", "1/32" },
    };
    for (const auto& [id, text] : snapItems)
        addItem (id, text);
    setOffValueId ("off");
    setBgColor (onColour);
    setBgColorOff (offColour);
    setBorderColor (inkColour);
    setTextColor (inkColour);
    setSelectedIdLocally (snapping.utilGetTicksWithOff());
    // Assigned last, so choosing the initial item above cannot write to the state.
    onChange = [this] (juce::String id) { snapping.utilSetTicksWithOff (id); };
}

//==============================================================================
ChompBtn::ChompBtn (OxtTempoState& stateToUse)
    : icon (loadTempoPicture ("chomp.svg")), state (stateToUse),
      chomp (state.getValueTree(), ids::chompMode, false, [this] (bool)
             {
                 // The icon's offset depends on the mode and a repaint alone would not move it, so
                 // the layout is run again by hand.
                 resized();
                 repaint();
             })
{
    // The picture may fail to load; the button then works without an icon.
    if (icon != nullptr)
    {
        addAndMakeVisible (*icon);
        // The icon lies on top of the button and would otherwise take the clicks meant for
        // mouseDown.
        icon->setInterceptsMouseClicks (false, false);
    }
    resized();
}

// Writes the state and leaves the look to the bound property's callback.
void ChompBtn::mouseDown (const juce::MouseEvent&) { state.setChompMode (! state.getChompMode()); }

void ChompBtn::resized()
{
    if (icon == nullptr)
        return;
    // In the 40 by 30 button the icon sits at (10, 5), and one pixel further right and down, at
    // (11, 6), while chomp is on.
    auto area = juce::Rectangle<int> (20, 20).withCentre (getLocalBounds().getCentre());
    if (chomp)
        area.translate (1, 1);
    icon->setTransformToFit (area.toFloat(), juce::RectanglePlacement::centred);
}

void ChompBtn::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (chomp ? onColour : offColour);
    gfx::fillRoundedRect (g, bounds, 3.0f, true, true, true, true);
    g.setColour (outlineColour);
    gfx::drawRoundedRect (g, bounds, 3.0f, 1.0f, true, true, true, true);
    // The outline colour is still set here: dark lines inside the top and left edges make the
    // button look pressed in. When off, it gets a light line at the top and looks raised.
    if (chomp)
    {
        g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, bounds.getWidth() - 2.0f, 1.0f));
        g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, 1.0f, bounds.getHeight() - 2.0f));
    }
    else
    {
        g.setColour (highlight);
        g.fillRect (juce::Rectangle<float> (3.0f, 2.0f, bounds.getWidth() - 6.0f, 1.0f));
    }
}

//==============================================================================
NodeReachShapeSwitch::NodeReachShapeSwitch (OxtTempoState& stateToUse)
    : state (stateToUse),
      shape (state.getValueTree(), ids::nodeReachShape, ReachShape::Jump, [this] (ReachShape)
             {
                 resized();
                 repaint();
             }),
      jumpIcon (loadTempoPicture ("jump.svg")), rampIcon (loadTempoPicture ("ramp.svg"))
{
    for (auto* icon : { jumpIcon.get(), rampIcon.get() })
        if (icon != nullptr)
        {
            addAndMakeVisible (*icon);
            // Lets presses through to the switch, which needs the position to tell its halves
            // apart.
            icon->setInterceptsMouseClicks (false, false);
        }
    resized();
}

void NodeReachShapeSwitch::mouseDown (const juce::MouseEvent& e)
{
    // The middle belongs to the left half: in a switch 40 pixels wide, x = 20 still chooses the
    // jump.
    state.setNodeReachShape (e.position.x <= (float) getWidth() / 2.0f ? ReachShape::Jump : ReachShape::Ramp);
}

void NodeReachShapeSwitch::resized()
{
    // Fixed areas that fit the 40 by 20 pixels TempoHeader gives the switch; they do not scale
    // with it. The chosen side's icon moves by one pixel to look pressed.
    auto jumpArea = juce::Rectangle<int> (5, 5, 14, 14);
    auto rampArea = juce::Rectangle<int> (22, 5, 7, 7);
    if (shape.get() == ReachShape::Jump)
        jumpArea.translate (1, 1);
    else
        rampArea.translate (1, 1);
    if (jumpIcon != nullptr)
        jumpIcon->setTransformToFit (jumpArea.toFloat(), juce::RectanglePlacement::centred);
    if (rampIcon != nullptr)
        rampIcon->setTransformToFit (rampArea.toFloat(), juce::RectanglePlacement::centred);
}

void NodeReachShapeSwitch::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto half = bounds.getWidth() / 2.0f;
    // The whole switch is first painted as pressed, then the half that is not chosen is painted
    // raised on top, rounded at its outer corners only.
    g.setColour (pressedColour);
    gfx::fillRoundedRect (g, bounds, 3.0f, true, true, true, true);
    g.setColour (outlineColour);
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, bounds.getWidth() - 2.0f, 1.0f));
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, 1.0f, bounds.getHeight() - 2.0f));
    if (shape.get() == ReachShape::Jump)
    {
        g.setColour (raisedColour);
        gfx::fillRoundedRect (g, { half, 0.0f, half, bounds.getHeight() }, 3.0f, false, true, false, true);
        g.setColour (highlight);
        g.fillRect (juce::Rectangle<float> (half, 2.0f, half - 3.0f, 1.0f));
    }
    else
    {
        g.setColour (raisedColour);
        gfx::fillRoundedRect (g, { 0.0f, 0.0f, half, bounds.getHeight() }, 3.0f, true, false, true, false);
        g.setColour (outlineColour);
        // The raised left half has just covered the dark line at the left edge, so the pressed
        // right half gets its own at the middle.
        g.fillRect (juce::Rectangle<float> (half, 0.0f, 1.0f, bounds.getHeight()));
        g.setColour (highlight);
        g.fillRect (juce::Rectangle<float> (3.0f, 2.0f, half - 3.0f, 1.0f));
    }
    g.setColour (outlineColour);
    // Drawn last, so that the raised half does not cover the outline.
    gfx::drawRoundedRect (g, bounds, 3.0f, 1.0f, true, true, true, true);
}

//==============================================================================
TempoTab::TempoTab (OxtTempoState& stateToUse)
    : state (stateToUse)
{
}

void TempoTab::mouseDown (const juce::MouseEvent&)
{
    // Any value other than Shown leads to Shown.
    state.setShow (state.getShow() == OxtTempoState::Shown ? OxtTempoState::Hidden : OxtTempoState::Shown);
}

void TempoTab::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xfff9b233));
    gfx::fillRoundedRect (g, bounds, 5.0f, true, true, false, false);
    g.setColour (juce::Colour (0x66000000));
    // Two pixels taller than the tab, so the outline's bottom edge is clipped away and the tab
    // looks open below.
    gfx::drawRoundedRect (g, bounds.withHeight (bounds.getHeight() + 2.0f), 5.0f, 1.0f, true, true, false, false);
    g.setColour (juce::Colours::black);
    gfx::setFont (g, gfx::FontStyle::ToolbarText);
    g.drawText ("TEMPO", bounds, juce::Justification::centred, false);
}

//==============================================================================
TempoHeader::TempoHeader (OxtTempoState& stateToUse)
    : state (stateToUse), pendulum (state), snap (state), reachShape (state), chomp (state), sizeKnob (state)
{
    // The controls are members, and adding them as children passes no ownership.
    for (auto* child : std::initializer_list<juce::Component*> { &pendulum, &snap, &reachShape, &chomp, &sizeKnob })
        addAndMakeVisible (child);
}

void TempoHeader::resized()
{
    snap.setBounds (10, 16, 40, 20);
    chomp.setBounds (10, 51, 40, 30);
    reachShape.setBounds (10, 96, 40, 20);
    // The lever takes the height left below sizeLeverTop: 180 pixels in a header 300 high.
    sizeKnob.setBounds (10, sizeLeverTop, 40, getHeight() - sizeLeverTop);
    // The 45 is the pendulum's width of 40 plus a margin of 5, so it has to change together with
    // pendulumWidth.
    pendulum.setBounds (getWidth() - 45, 5, pendulumWidth, pendulumHeight - 10);
}

void TempoHeader::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Shows through at the bottom left, the one corner that the background rounds off.
    g.fillAll (juce::Colour (0xff333333));
    g.setColour (backgroundColour);
    gfx::fillRoundedRect (g, bounds, 10.0f, false, false, true, false);
    g.setColour (labelColour);
    gfx::setFont (g, gfx::FontStyle::Tiny);
    // The captions are tied to the offsets in resized: each control starts 6 pixels below the
    // middle of its caption (10 and 16, 45 and 51, 90 and 96), so the two must be moved together.
    g.drawText ("SNAP", juce::Rectangle<float> (10, 0, 40, 20), juce::Justification::centredLeft, false);
    g.drawText ("CHOMP", juce::Rectangle<float> (10, 35, 40, 20), juce::Justification::centredLeft, false);
    g.drawText ("TYPE", juce::Rectangle<float> (10, 80, 40, 20), juce::Justification::centredLeft, false);
    g.setColour (juce::Colour (0x22000000));
    gfx::drawRoundedRect (g, bounds, 10.0f, 1.0f, false, false, true, false);
}
} // namespace oxt
