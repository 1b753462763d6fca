/*
 * Draws plug-ins as two-line rows, each with a hand-painted check box and a button at its right
 * end. setRows supplies the data, the list box then asks back for painting and row components, and
 * clicks change a set of checked row numbers. Painting, the select-all state and the returned keys
 * read that set, so it must stay in step with the rows. Changes to it end in selectionChanged,
 * which tells the owner.
 */
#include "tools/tvr/window/PluginListWidget.h"

#include "tools/tvr/window/Constants.h"
#include "ui/gfx/FontStyle.h"

#include <cmath>

namespace tvr
{
namespace
{
    const juce::Colour kPanelBg { 0xff1a0a12 };
    const juce::Colour kPanelOutline { 0x66fff9d1 };
    const juce::Colour kText { 0xfffff9d1 };
    const juce::Colour kPillVstBg { 0xff7a1f2b };
    const juce::Colour kPillAuBg { 0xff8dbcdb };
    const juce::Colour kPillAuText { 0xff102030 };
    const juce::Colour kPillLoadedBg { 0xff3f7a52 };
    const juce::Colour kPillFailedBg { 0xffb8642a };
    const juce::Colour kPendingDot { 0xffe8c468 };

    constexpr int rowHeight = 44;
    // The strip at a row's right end that the "Reveal" button keeps free.
    constexpr int revealStrip = 66;
} // namespace

PluginListWidget::RevealRowComponent::RevealRowComponent (PluginListWidget& o) : owner (o)
{
    // Only the button takes the mouse: a click beside it checks the row.
    setInterceptsMouseClicks (false, true);
    button.text = "Reveal";
    // Stays inactive until setPath has asked canReveal about a path.
    button.active = false;
    button.onClick = [this]
    {
        if (button.active && owner.onReveal)
            owner.onReveal (path);
    };
    addAndMakeVisible (button);
}

void PluginListWidget::RevealRowComponent::setPath (const juce::String& newPath)
{
    path = newPath;
    // Asked only here, so a canReveal set or changed later shows once the row is refreshed.
    button.active = owner.canReveal != nullptr && owner.canReveal (path);
    button.repaint();
}

void PluginListWidget::RevealRowComponent::resized()
{
    // Ends 8 px from the right edge and starts 8 px inside the strip kept free of text; in a 44 px
    // row its top is at 11.
    button.setBounds (getWidth() - 58, (getHeight() - 22) / 2, 50, 22);
}

PluginListWidget::PluginListWidget()
{
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.setColour (juce::ListBox::backgroundColourId, kPanelBg);
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    listBox.setMultipleSelectionEnabled (false);
    listBox.setClickingTogglesRowSelection (false);
    addAndMakeVisible (listBox);
}

PluginListWidget::~PluginListWidget()
{
    // The list box is a member and outlives this body, so it is detached before its model goes.
    listBox.setModel (nullptr);
}

void PluginListWidget::setListKind (PluginListKind newKind)
{
    kind = newKind;
    repaint();
}

void PluginListWidget::setRows (const juce::Array<PluginInfo>& newRows, const std::set<juce::String>& newPendingKeys)
{
    rows = newRows;
    pendingKeys = newPendingKeys;
    // Checks are row numbers, which would point at other plug-ins once the rows are replaced.
    selectedRows.clear();
    listBox.updateContent();
    listBox.repaint();
    selectionChanged();
}

void PluginListWidget::clearSelection()
{
    setAllSelected (false);
}

void PluginListWidget::setAllSelected (bool checkAll)
{
    selectedRows.clear();
    if (checkAll)
        for (int i = 0; i < rows.size(); ++i)
            selectedRows.insert (i);
    listBox.repaint();
    selectionChanged();
}

ui::CheckBox::State PluginListWidget::getSelectAllState() const
{
    // Without this test an empty list would compare 0 with 0 below and report checked.
    if (rows.isEmpty() || selectedRows.empty())
        return ui::CheckBox::unchecked;
    // Comparing counts is enough because the set holds only distinct, valid row numbers: with 3
    // rows, { 0, 2 } gives mixed.
    return static_cast<int> (selectedRows.size()) == rows.size() ? ui::CheckBox::checked : ui::CheckBox::mixed;
}

juce::StringArray PluginListWidget::getSelectedPaths() const
{
    juce::StringArray keys;
    // The set iterates in ascending order, which gives the keys in row order whatever the order of
    // clicks.
    for (const int row : selectedRows)
        if (row < rows.size())
            keys.add (rows.getReference (row).key);
    return keys;
}

int PluginListWidget::getNumRows()
{
    return rows.size();
}

void PluginListWidget::paintListBoxItem (int rowNumber, juce::Graphics& g, int w, int h, bool)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
        return;
    const auto& p = rows.getReference (rowNumber);
    const bool checked = isRowChecked (rowNumber);

    g.fillAll (checked ? Constants::kSelectionColor : kPanelBg);
    g.setColour (juce::Colour (0x33fff9d1));
    g.drawLine (0.0f, (float) (h - 1), (float) w, (float) (h - 1), 1.0f);

    // Centres the 12 px box: a height of 44 gives 22 - 6 = 16.
    const int cy = (int) std::floor (h / 2.0 - 6.0);
    const juce::Rectangle<float> box (8.0f, (float) cy, 12.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    if (checked)
    {
        juce::Path tick;
        tick.startNewSubPath (11.0f, (float) cy + 6.0f);
        tick.lineTo (13.4f, (float) cy + 8.4f);
        tick.lineTo (17.0f, (float) cy + 3.6f);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    }

    int x = 30;
    if (isPending (p.key))
    {
        g.setColour (kPendingDot);
        g.fillEllipse (30.0f, 10.0f, 6.0f, 6.0f);
        x = 42;
    }
    g.setColour (kText);
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::BodyBold, 14.0f));
    g.drawText (p.name, x, 4, w - revealStrip - x, 18, juce::Justification::centredLeft, true);

    struct Pill
    {
        const char* text;
        juce::Colour background, foreground;
    };
    juce::Array<Pill> pills;
    if (p.format == PluginInfo::au)
        pills.add ({ "AU", kPillAuBg, kPillAuText });
    else
        pills.add ({ "VST", kPillVstBg, kText });
    // A plug-in whose load state is unknown gets no second pill.
    if (p.loaded.has_value())
        pills.add (*p.loaded ? Pill { "LOADED", kPillLoadedBg, kText } : Pill { "FAILED", kPillFailedBg, kText });

    const auto pillFont = gfx::getFont (gfx::FontStyle::PanelCaption);
    g.setFont (pillFont);
    x = 30;
    for (const auto& pill : pills)
    {
        const int t = (int) std::ceil (pillFont.getStringWidthFloat (pill.text));
        // A pill that would reach into the button's strip is dropped with those after it, not
        // squeezed. A text 22 px wide makes a 34 px pill, which from x = 30 needs w to be at least
        // 130.
        if (x + t + 12 > w - revealStrip)
            break;
        const juce::Rectangle<float> face ((float) x, 23.0f, (float) (t + 12), 14.0f);
        g.setColour (pill.background);
        g.fillRoundedRectangle (face, 7.0f);
        g.setColour (pill.foreground);
        g.drawText (pill.text, face, juce::Justification::centred, false);
        x += t + 16;
    }
    // With the 4 px gap already added after a pill, the vendor starts 8 px past the last one.
    x += 4;

    if (w - revealStrip - x > 0)
    {
        g.setColour (juce::Colour (0xccfff9d1));
        g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 11.0f));
        g.drawText (p.vendor, x, 22, w - revealStrip - x, 16, juce::Justification::centredLeft, true);
    }
}

juce::Component* PluginListWidget::refreshComponentForRow (int rowNumber, bool, juce::Component* existing)
{
    if (! juce::isPositiveAndBelow (rowNumber, rows.size()))
    {
        // The list box hands over ownership of the existing component, so it is either deleted
        // here or returned.
        delete existing;
        return nullptr;
    }
    auto* row = dynamic_cast<RevealRowComponent*> (existing);
    if (row == nullptr)
    {
        delete existing;
        row = new RevealRowComponent (*this);
    }
    // Set on reused components too, as they may still hold another row's path.
    row->setPath (rows.getReference (rowNumber).path);
    return row;
}

void PluginListWidget::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;
    // erase returns how many it removed: 1 means the row was checked and is now unchecked, 0 means
    // it has to be added.
    if (! selectedRows.erase (row))
        selectedRows.insert (row);
    listBox.repaint();
    selectionChanged();
}

void PluginListWidget::paint (juce::Graphics& g)
{
    g.fillAll (kPanelBg);
}

void PluginListWidget::paintOverChildren (juce::Graphics& g)
{
    g.setColour (kPanelOutline);
    g.drawRect (getLocalBounds(), 1);
    // Drawn here because the list box covers what paint draws beneath it.
    if (rows.isEmpty())
    {
        g.setColour (kText.withAlpha (0.45f));
        g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Body, 14.0f));
        g.drawText (kind == PluginListKind::Available ? "No available plugins" : "No blacklisted plugins",
                    getLocalBounds(),
                    juce::Justification::centred,
                    true);
    }
}

void PluginListWidget::resized()
{
    // Leaves a 1 px margin for the outline.
    listBox.setBounds (getLocalBounds().reduced (1));
}

void PluginListWidget::selectionChanged()
{
    repaint();
    if (onSelectionChanged)
        onSelectionChanged();
}
} // namespace tvr
