/*
 * Edits the CC automation flag and the import quantize setting, and keeps their controls in step
 * when the state tree changes elsewhere. A choice in the combo travels as a whole SnapSettings to
 * the snap widget, which strips the tuplet, and on to the drawer, which writes it to the tree as
 * text. The write returns through the tree listener and syncs the same controls. That circle ends
 * because an unchanged selection is not set again and a ValueTree does not announce an unchanged
 * property.
 */
#include "tools/zlt/ui/OptionsDrawer.h"

#include "tools/zlt/ui/Constants.h"
#include "ui/gfx/FontStyle.h"

namespace zlt
{
namespace
{
using Resolution = QuantizeValue::Resolution;

SnapSettings withoutTuplet (SnapSettings settings)
{
    settings.value.tuplet = {};
    return settings;
}
} // namespace

//==============================================================================
ComboResolution::ComboResolution (std::function<void (SnapSettings)> onChangeCallback)
    : changed (std::move (onChangeCallback))
{
    for (const auto& [id, text] : { std::pair { "off", "Off" }, { "1024", "1" }, { "512", "1/2" }, { "256", "1/4" }, { "128", "1/8" }, { "64", "1/16" }, { "32", "1/32" } })
        addOption (id, text);
    setBgColor (juce::Colour (0xff666666));
    onChange = [this] (juce::String id) { selectionMade (id); };
}

// Must stay the inverse of the mapping in selectionMade(), since ids set by syncFrom() can come
// back through it. A sixteenth leaves the switch and gets "64", as would a value outside the
// listed cases.
juce::String ComboResolution::idFor (const SnapSettings& settings)
{
    if (! settings.enabled)
        return "off";
    switch (settings.value.resolution)
    {
        case Resolution::Whole: return "1024";
        case Resolution::Half: return "512";
        case Resolution::Quarter: return "256";
        case Resolution::Eighth: return "128";
        case Resolution::ThirtySecond: return "32";
        case Resolution::SixtyFourth: return "16";
        case Resolution::Sixteenth: break;
    }
    return "64";
}

void ComboResolution::syncFrom (const SnapSettings& settings)
{
    // Stored before the selection moves, because the change report runs selectionMade(), which
    // builds its result on this value.
    shown = settings;
    const auto id = idFor (settings);
    if (id != getSelectedId())
        setSelectedId (id);
}

void ComboResolution::selectionMade (const juce::String& id)
{
    // Starting from the last shown setting carries over the fields this list does not offer.
    // Choosing "Off" therefore clears only the enabled flag and keeps the resolution.
    auto next = shown;
    if (id.isEmpty() || id == "0" || id == "off")
    {
        next.enabled = false;
    }
    else
    {
        next.enabled = true;
        const int ticks = id.getIntValue();
        // "256" gives a quarter, for example. A sixteenth is the fallback, so "64" and any number
        // not named here end up there; "16" has to be named for a synced sixty-fourth to survive
        // the round trip.
        next.value.resolution = ticks == 1024  ? Resolution::Whole
                                : ticks == 512 ? Resolution::Half
                                : ticks == 256 ? Resolution::Quarter
                                : ticks == 128 ? Resolution::Eighth
                                : ticks == 32  ? Resolution::ThirtySecond
                                : ticks == 16  ? Resolution::SixtyFourth
                                               : Resolution::Sixteenth;
    }
    shown = next;
    if (changed)
        changed (next);
}

//==============================================================================
SnapSettingsWidget::SnapSettingsWidget (SnapSettings initial, std::function<void (SnapSettings)> changed)
    : onChange (std::move (changed)),
      combo ([this] (SnapSettings chosen)
             {
                 // The combo hands back whatever tuplet it was last shown, so it is stripped here
                 // too before being kept and reported.
                 settings = withoutTuplet (chosen);
                 if (onChange)
                     onChange (settings);
             })
{
    addAndMakeVisible (combo);
    syncFrom (initial);
}

void SnapSettingsWidget::syncFrom (SnapSettings incoming)
{
    // Taken from the incoming value, since the next line drops the tuplet. A ratio such as 3 to 2
    // counts as one, while equal numbers do not.
    const bool hadTuplet = incoming.value.tuplet.n != incoming.value.tuplet.m;
    settings = withoutTuplet (incoming);
    combo.syncFrom (settings);
    // The combo reports only when its selection moves, and losing a tuplet does not move it, so
    // the loss is reported here.
    if (hadTuplet && onChange)
        onChange (settings);
}

//==============================================================================
OptionsDrawer::OptionsDrawer (State s)
    : state (s),
      tree (s.getTree()),
      snapWidget (SnapSettings::fromString (s.getTree()[State::snapSettings].toString()),
                  [this] (SnapSettings chosen) { tree.setProperty (State::snapSettings, chosen.toString(), nullptr); })
{
    automationButton.text = "Include CC Automation";
    automationButton.type = GadgetButton::toggle;
    automationButton.setPressed (state.getIncludeAutomation());
    // Writes the opposite of the stored flag rather than the button's own latch, and the listener
    // then sets the button from the tree.
    automationButton.onClick = [this] { tree.setProperty (State::includeAutomation, ! state.getIncludeAutomation(), nullptr); };
    addAndMakeVisible (automationButton);
    addAndMakeVisible (snapWidget);
    // Registered last, so writes made while the controls are set up do not call back into a
    // half-built drawer. JUCE ties the registration to this handle, so the destructor has to
    // remove it from the same member.
    tree.addListener (this);
}

OptionsDrawer::~OptionsDrawer()
{
    tree.removeListener (this);
}

void OptionsDrawer::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Changes in child nodes are reported here as well and are ignored.
    if (changed != tree)
        return;
    if (property == State::includeAutomation)
        automationButton.setPressed (state.getIncludeAutomation());
    else if (property == State::snapSettings)
        snapWidget.syncFrom (SnapSettings::fromString (tree[State::snapSettings].toString()));
}

void OptionsDrawer::resized()
{
    automationButton.setBounds (20, 50, getWidth() - 40, 30);
    snapWidget.setBounds (20, 120, getWidth() - 40, 30);
}

void OptionsDrawer::paint (juce::Graphics& g)
{
    g.setColour (Constants::kDrawerBackground);
    g.fillRect (1, 1, getWidth() - 2, getHeight() - 2);
    g.setColour (Constants::kDrawerLabelColor);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("OPTIONS", 20, 20, getWidth() - 40, 20, juce::Justification::centredLeft);
    g.drawText ("IMPORT QUANTIZE", 20, 95, getWidth() - 40, 20, juce::Justification::centredLeft);
}
} // namespace zlt
