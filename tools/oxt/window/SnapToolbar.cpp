/*
 * Two combos edit one grid setting held in a ValueTree: an enabled flag and a single text that
 * carries both the note value and the tuplet. A choice in a combo arrives through onChange and is
 * written to the tree; the tree's change callback then runs syncFromState, which shows the stored
 * values again. Because both parts share one text, each handler parses it, replaces its own part
 * and writes the whole back. The toolbar at the end only frames this pair with a margin.
 */
#include "tools/oxt/window/SnapToolbar.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
namespace
{
    using Resolution = QuantizeValue::Resolution;

    // The note values a user picks, each with its id (its ticks) and text.
    struct ResolutionItem
    {
        const char* id;
        const char* text;
        Resolution resolution;
    };

    // Searched in both directions, so an id and a resolution may each appear only once. The row
    // order is also the order of the combo's items after "Off".
    constexpr ResolutionItem resolutionItems[] = {
        { "1024", "1", Resolution::Whole },
        { "512", "1/2", Resolution::Half },
        { "256", "1/4", Resolution::Quarter },
        { "128", "1/8", Resolution::Eighth },
        { "64", "1/16", Resolution::Sixteenth },
        { "32", "1/32", Resolution::ThirtySecond },
    };

    const juce::Colour comboBackground { 0xff666666 };
} // namespace

ComboResolution::ComboResolution()
{
    setOffValueId ("off");
    setBgColor (comboBackground);
    addItem ("off", "Off");
    for (const auto& item : resolutionItems)
        addItem (item.id, item.text);
}

// An exact text match against the table. "off" has no row and would come out as a sixteenth, so
// resolutionChosen deals with it before calling this.
QuantizeValue::Resolution ComboResolution::resolutionFromComboId (const juce::String& id)
{
    for (const auto& item : resolutionItems)
        if (id == item.id)
            return item.resolution;
    return Resolution::Sixteenth;
}

juce::String ComboResolution::comboIdFromResolution (QuantizeValue::Resolution resolution)
{
    // Tested ahead of the loop because the table has no row for it; otherwise it would fall
    // through to "64" and pass for a sixteenth.
    if (resolution == Resolution::SixtyFourth)
        return "16";
    for (const auto& item : resolutionItems)
        if (resolution == item.resolution)
            return item.id;
    return "64";
}

ComboTuplet::ComboTuplet()
{
    // The off id is taken from a default Tuplet, not spelled out, so it keeps matching toString()
    // if that format changes.
    setOffValueId (QuantizeValue::Tuplet().toString());
    setBgColor (comboBackground);
    for (const auto& t : QuantizeValue::Tuplet::getStandardTuplets())
        addItem (t.toString(), t.toDisplayName());
}

//==============================================================================
SnapSettingsWidget::SnapSettingsWidget (SnapSettings s)
    : settings (std::move (s)), listened (settings.getValueTree())
{
    // The casts give both pointers one type; a braced list of two different pointer types would
    // not compile here.
    for (auto* combo : { static_cast<ui::Combo*> (&resolution), static_cast<ui::Combo*> (&tuplet) })
    {
        combo->setBgColor (comboBackground);
        combo->setBgColorOff (comboBackground);
        addAndMakeVisible (*combo);
    }
    resolution.onChange = [this] (juce::String id)
    { resolutionChosen (id); };
    tuplet.onChange = [this] (juce::String id)
    { tupletChosen (id); };
    listened.addListener (this);
    // The listener hears only later changes, so the values already stored are shown by hand once.
    syncFromState();
}

SnapSettingsWidget::~SnapSettingsWidget()
{
    listened.removeListener (this);
}

void SnapSettingsWidget::syncFromState()
{
    const auto tree = settings.getValueTree();
    const auto qv = QuantizeValue::fromString (tree[ids::quantizeValue].toString());
    // A tree without the property counts as on; only a stored false shows "off". The tuplet is
    // shown either way.
    const auto off = tree.hasProperty (ids::enabled) && ! static_cast<bool> (tree[ids::enabled]);
    resolution.setSelectedIdLocally (off ? juce::String ("off") : ComboResolution::comboIdFromResolution (qv.resolution));
    tuplet.setSelectedIdLocally (qv.tuplet.toString());
}

void SnapSettingsWidget::resolutionChosen (const juce::String& id)
{
    auto tree = settings.getValueTree();
    if (id == "off" || id == "0" || id.isEmpty())
    {
        // The value stays, so turning the grid back on brings its tuplet back.
        tree.setProperty (ids::enabled, false, nullptr);
        return;
    }
    // The tree calls its listeners inside setProperty, so turning the grid on first shows the old
    // note value again. With a quarter stored and "128" picked, the combo goes to "256" here and
    // to "128" after the last write. That is why id is used below, not the combo's selection.
    tree.setProperty (ids::enabled, true, nullptr);
    auto qv = QuantizeValue::fromString (tree[ids::quantizeValue].toString());
    qv.resolution = ComboResolution::resolutionFromComboId (id);
    tree.setProperty (ids::quantizeValue, qv.toString(), nullptr);
}

// Leaves the enabled flag alone: a tuplet picked while the grid is off is stored, and the grid
// stays off.
void SnapSettingsWidget::tupletChosen (const juce::String& id)
{
    auto tree = settings.getValueTree();
    auto qv = QuantizeValue::fromString (tree[ids::quantizeValue].toString());
    qv.tuplet = QuantizeValue::Tuplet::fromString (id);
    tree.setProperty (ids::quantizeValue, qv.toString(), nullptr);
}

void SnapSettingsWidget::resized()
{
    // Two equal widths with a 4 pixel gap. At width 101 each gets 97 / 2 = 48, the tuplet starts
    // at 52, and one pixel stays free at the right.
    const auto a = (getWidth() - 4) / 2;
    resolution.setBounds (0, 0, a, getHeight());
    tuplet.setBounds (a + 4, 0, a, getHeight());
}

void SnapSettingsWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Tree equality means the same underlying node, so equal properties on another node don't
    // count. The widget's own writes come back through here too; they don't loop, since the sync
    // sets the combos without calling onChange.
    if (tree == listened && (property == ids::enabled || property == ids::quantizeValue))
        syncFromState();
}

//==============================================================================
SnapToolbar::SnapToolbar (KeyEditorState s)
    : state (std::move (s)), widget (SnapSettings (state.getOrCreateSnapSettings()))
{
    addAndMakeVisible (widget);
}

void SnapToolbar::resized()
{
    widget.setBounds (2, 2, getWidth() - 4, getHeight() - 4);
}
} // namespace oxt
