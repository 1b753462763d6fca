/*
 * Draws the flute and lets its finger holes edit the fingering held in the state. A click doesn't
 * change the hole itself: it calls onChange, which writes a new fingering to the state, and the
 * tree's change notice comes back through valueTreePropertyChanged to syncFromState, which sets
 * what the holes show. A change of flute type takes the same way round but rebuilds the holes
 * first. The 5-hole and 6-hole toggles write that type, and the Insert button passes its click on.
 */
#include "tools/qln/window/QlnDiagramBuilder.h"

#include "resources/EmbeddedResources.h"
#include "tools/qln/window/QlnConstants.h"
#include "ui/gfx/FontStyle.h"

namespace qln
{
void QlnDiagramHole::setPosition (QlnHolePosition p)
{
    position = p;
    repaint();
}

void QlnDiagramHole::paint (juce::Graphics& g)
{
    // The 3-px stroke is centred on the ring, so it spans 0 to 20 and just fits the 20 by 20
    // bounds that layoutHoles gives.
    const juce::Rectangle<float> ring (1.5f, 1.5f, 17.0f, 17.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawEllipse (ring, 3.0f);
    if (position == QlnHolePosition::covered)
        g.fillEllipse (ring);
    else if (position == QlnHolePosition::half)
    {
        // The clip runs from x = 2 to 10, the ring's centre, so just the left half fills; the
        // saved state lifts the clip again at the end of the block.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (2, 2, 8, 17);
        g.fillEllipse (ring);
    }
}

void QlnDiagramHole::mouseDown (const juce::MouseEvent& e)
{
    // Shift asks for half from any position; a plain click covers an open hole and opens a covered
    // or half one. Shift on a half hole gives half again, so nothing is sent.
    const auto next = e.mods.isShiftDown() ? QlnHolePosition::half
                      : position == QlnHolePosition::open ? QlnHolePosition::covered
                                                          : QlnHolePosition::open;
    if (next != position && onChange)
        onChange (next);
}

//==============================================================================
QlnDiagramBuilder::QlnDiagramBuilder (QlnState s) : state (std::move (s))
{
    const auto svg = resources::loadText ("images/qln-flute.svg");
    if (auto xml = juce::parseXML (juce::String::fromUTF8 (svg.data(), (int) svg.size())))
        outline = juce::Drawable::createFromSVG (*xml);
    // Added before the holes, so they lie in front of it; without a readable drawing the holes are
    // still built.
    if (outline != nullptr)
        addAndMakeVisible (*outline);
    buildHoles();
    syncFromState();
    listened = state.getTree();
    listened.addListener (this);
}

QlnDiagramBuilder::~QlnDiagramBuilder() { listened.removeListener (this); }

void QlnDiagramBuilder::buildHoles()
{
    // Deleting a hole also takes it off this component. The new ones start open, so a
    // syncFromState must follow.
    holes.clear();
    const int count = holeCountOf (state.getFluteType());
    for (int i = 0; i < count; ++i)
    {
        auto* hole = holes.add (new QlnDiagramHole());
        hole->onChange = [this, i] (QlnHolePosition p)
        {
            auto fingering = state.getFingering();
            fingering.setHolePosition (i, p);
            state.setFingering (fingering);
        };
        addAndMakeVisible (hole);
    }
    layoutHoles();
}

void QlnDiagramBuilder::syncFromState()
{
    const auto fingering = state.getFingering();
    for (int i = 0; i < 6; ++i)
        if (i < holes.size())
            holes[i]->setPosition (fingering.getHolePosition (i));
}

void QlnDiagramBuilder::layoutHoles()
{
    static const int six[] = { 30, 53, 76, 109, 132, 155 };
    static const int five[] = { 40, 63, 99, 122, 145 };
    const auto* tops = holes.size() == 5 ? five : six;
    for (int i = 0; i < holes.size() && i < 6; ++i)
        holes[i]->setBounds ((getWidth() - 20) / 2, tops[i], 20, 20);
}

void QlnDiagramBuilder::resized()
{
    // The drawing keeps its own size instead of filling the component, because the hole tops are
    // fixed pixel values.
    if (outline != nullptr)
        outline->setBounds (outline->getDrawableBounds().getSmallestIntegerContainer());
    layoutHoles();
}

void QlnDiagramBuilder::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The listener also hears changes in subtrees; the properties wanted here are the state's own.
    if (tree != listened)
        return;
    if (property == ids::fluteType)
        buildHoles();
    if (property == ids::fingering || property == ids::fluteType)
        syncFromState();
}

//==============================================================================
QlnDiagBuilderContainer::QlnDiagBuilderContainer (QlnState state) : builder (std::move (state))
{
    insertButton.text = "Insert";
    insertButton.onClick = [this]
    {
        if (onInsert)
            onInsert();
    };
    addAndMakeVisible (builder);
    addAndMakeVisible (insertButton);
}

void QlnDiagBuilderContainer::paint (juce::Graphics& g)
{
    g.setColour (QlnConstants::kColorDarkWood.darker (0.6f));
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText ("USE SHIFT FOR HALF-HOLE", getLocalBounds().removeFromBottom (20), juce::Justification::centred);
}

void QlnDiagBuilderContainer::resized()
{
    builder.setBounds (20, (getHeight() - 205) / 2, 50, 205);
    insertButton.setBounds (getWidth() - 95, 20, 75, getHeight() - 40);
}

//==============================================================================
QlnFluteTypeWidget::QlnFluteTypeWidget (QlnState s)
    : state (s), fluteType (s.getTree(), ids::fluteType, {}, [this] (const juce::var&) { sync(); })
{
    fiveHole.text = "5-hole";
    sixHole.text = "6-hole";
    fiveHole.setRoundBorders (true, false, false, true);
    sixHole.setRoundBorders (false, true, true, false);
    for (auto* b : { &fiveHole, &sixHole })
    {
        b->type = GadgetButton::toggle;
        b->cornerRadius = 8.0f;
        b->onColour = QlnConstants::kColorOrange;
        addAndMakeVisible (b);
    }
    // The extra sync matters when the type is already set: a property given its present value
    // sends no notice, and the pressed look must still follow the state.
    fiveHole.onClick = [this] { state.setFluteType ({ QlnFluteType::FiveHole }); sync(); };
    sixHole.onClick = [this] { state.setFluteType ({ QlnFluteType::SixHole }); sync(); };
    sync();
}

void QlnFluteTypeWidget::sync()
{
    const bool five = state.getFluteType() == QlnFluteType::FiveHole;
    fiveHole.setPressed (five);
    sixHole.setPressed (! five);
}

void QlnFluteTypeWidget::resized()
{
    auto area = getLocalBounds();
    fiveHole.setBounds (area.removeFromLeft (getWidth() / 2));
    sixHole.setBounds (area);
}
} // namespace qln
