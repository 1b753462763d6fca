#pragma once

#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/model/QuantizeValue.h"
#include "tools/oxt/model/SnapSettings.h"
#include "ui/widgets/Combo.h"

namespace oxt
{
/** The note-value choice of the snap grid: "off", then ids that are the
    note value's length in ticks ("1024" a whole note to "32"). */
class ComboResolution : public ui::Combo
{
public:
    ComboResolution();

    /** "1024" 1, "512" 2, "256" 4, "128" 8, "64" 16, "32" 32; any other 16. */
    static QuantizeValue::Resolution resolutionFromComboId (const juce::String& id);

    /** The reverse; a sixty-fourth gives "16", an id no item carries, and
        any other value "64". */
    static juce::String comboIdFromResolution (QuantizeValue::Resolution resolution);
};

/** The tuplet choice of the snap grid: the standard tuplets, ids their
    ratio texts ("3:2"), texts their names ("Triplet"). */
class ComboTuplet : public ui::Combo
{
public:
    ComboTuplet();
};

/** The two combos bound to a SNAP_SETTINGS tree: they show what it holds
    and write the user's choices into it, without undo. Message thread only. */
class SnapSettingsWidget : public juce::Component,
                           public juce::ValueTree::Listener
{
public:
    explicit SnapSettingsWidget (SnapSettings settings);
    ~SnapSettingsWidget() override;

    /** Shows the stored grid in both combos, telling nobody. */
    void syncFromState();

    ComboResolution& getResolutionCombo() { return resolution; }
    ComboTuplet& getTupletCombo() { return tuplet; }

    void resized() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void resolutionChosen (const juce::String& id);
    void tupletChosen (const juce::String& id);

    SnapSettings settings;
    ComboResolution resolution;
    ComboTuplet tuplet;
    juce::ValueTree listened;
};

/** The snap grid's part of the edit toolbar. */
class SnapToolbar : public juce::Component
{
public:
    explicit SnapToolbar (KeyEditorState state);

    SnapSettingsWidget& getSnapSettingsWidget() { return widget; }

    void resized() override;

private:
    KeyEditorState state;
    SnapSettingsWidget widget;
};
} // namespace oxt
