/*
 * Shows the tempo at the play line from a cached number. Changes in the transport tree or the
 * tempo curve tree arrive at the listener methods, which look the tempo up again and then ask for
 * a repaint. Painting only formats the cached value, so every path that changes the tempo has to
 * recompute before it repaints.
 */
#include "tools/oxt/window/TempoDisplay.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/Transport.h"
#include "tools/oxt/window/ToolbarPictures.h"
#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
// The curve is fetched through the parameter s because tempoCurve is declared before the score
// member, which isn't bound yet at that point.
TempoDisplay::TempoDisplay (Transport& t, Score& s)
    : transport (t), tempoCurve (s.getOrCreateTempoCurve()), score (s), transportTree (t.getValueTree()), curveTree (tempoCurve.getValueTree())
{
    icon = toolbarPictures::loadDrawable ("tempoDisplayQuarterNote.svg");
    // Without the picture the display still works and shows just the number.
    if (icon != nullptr)
    {
        addAndMakeVisible (*icon);
        icon->setBounds (6, 7, 20, 20);
    }
    transportTree.addListener (this);
    curveTree.addListener (this);
    computeTempo();
}

TempoDisplay::~TempoDisplay()
{
    transportTree.removeListener (this);
    curveTree.removeListener (this);
}

void TempoDisplay::computeTempo()
{
    auto poser = transport.getPlayLinePoser();
    tempo = score.getTempoAtPoser (poser);
}

juce::String TempoDisplay::getText() const { return juce::String::formatted ("%.1f", static_cast<double> (tempo)); }

void TempoDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff141f3d));
    gfx::fillRoundedRect (g, bounds, 5.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff1b304c));
    // A lighter upper half over the full box, rounded only at the top so that its lower edge runs
    // straight across.
    gfx::fillRoundedRect (g, { 0.0f, 0.0f, bounds.getWidth(), juce::jmax (0.0f, static_cast<float> (getHeight() / 2)) }, 5.0f, true, true, false, false);
    g.setColour (textColour);
    // The whole tempo, made smaller when it is wider than the box ("100.0").
    const auto box = juce::Rectangle<int> (20, 0, juce::jmax (30, getWidth() - 24), getHeight()).toFloat();
    // At the preferred width of 60 the box runs from x 20 for 36 pixels, which leaves 4 free at
    // the right.
    gfx::drawFittingText (g, getText(), box, juce::Justification::centred, gfx::getFont (gfx::FontStyle::Body));
}

void TempoDisplay::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto timeChanged = tree == transport.getValueTree() && property == ids::timeMillis;
    const auto pointChanged = property == ids::val && tree.isAChildOf (tempoCurve.getValueTree());
    if (timeChanged || pointChanged)
    {
        computeTempo();
        repaint();
    }
}

void TempoDisplay::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (ids::CURVEPOINT))
    {
        computeTempo();
        repaint();
    }
}

void TempoDisplay::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // The removed point has already left the curve, so a test for its parent, as used for property
    // changes, would fail here; its type is checked instead.
    if (child.hasType (ids::CURVEPOINT))
    {
        computeTempo();
        repaint();
    }
}
} // namespace oxt
