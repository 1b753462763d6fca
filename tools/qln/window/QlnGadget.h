#pragma once

#include "tools/qln/model/QlnPreferences.h"
#include "tools/qln/model/QlnState.h"
#include "tools/qln/window/PresetManagerWidget.h"
#include "tools/qln/window/QlnDiagramBuilder.h"
#include "tools/qln/window/QlnDrawers.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetButton.h"

namespace qln
{
/** Quellan's window: the flute type and Transpose in the head; the diagram
    builder, Insert, Auto, Presets and "+" in the body; one drawer at a
    time on the right (presets, extras, transpose). It writes the state
    tree and reaches the tool only through its four callbacks and those of
    its presets drawer. */
class QlnGadget : public Gadget2
{
public:
    QlnGadget (QlnState state, QlnPreferences preferences);

    std::function<void()> onInsertDiagram, onAutoInsert, onSelectDiagrams, onTranspose;

    void togglePresetsDrawer() { toggleDrawerContent (presets, 240); }
    void toggleExtrasDrawer() { toggleDrawerContent (extras, 140); }
    void toggleTransposeDrawer() { toggleDrawerContent (transposeDrawer, 220); }

    QlnFluteTypeWidget& getFluteTypeWidget() { return fluteType; }
    QlnDiagBuilderContainer& getBuilderContainer() { return builder; }
    GadgetButton& getTransposeButton() { return transposeButton; }
    GadgetButton& getAutoButton() { return autoButton; }
    GadgetButton& getPresetsButton() { return presetsButton; }
    GadgetButton& getPlusButton() { return plusButton; }
    PresetManagerWidget& getPresets() { return presets; }
    QlnExtrasWidget& getExtras() { return extras; }
    TransposeWidget& getTransposeDrawer() { return transposeDrawer; }

    void paintOverlays (juce::Graphics& g) override;
    void afterResized() override;

private:
    void toggleDrawerContent (juce::Component& content, int width);

    QlnState state;
    QlnFluteTypeWidget fluteType;
    GadgetButton transposeButton;
    QlnDiagBuilderContainer builder;
    GadgetButton autoButton, presetsButton, plusButton;
    PresetManagerWidget presets;
    QlnExtrasWidget extras;
    TransposeWidget transposeDrawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QlnGadget)
};
} // namespace qln
