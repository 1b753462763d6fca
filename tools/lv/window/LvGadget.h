#pragma once

#include "tools/lv/window/LvPedalboard.h"
#include "ui/gadget/Gadget2.h"
#include "ui/gadget/GadgetBody.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"

namespace lv
{
namespace Constants
{
inline const juce::Colour kDrawerButtonColor { 0xfff9d023 };
}

/** A row of segment buttons, exactly one pressed: the one whose text the
    property holds (read through `current`). */
class LvSegmentsWidget : public juce::Component
{
public:
    LvSegmentsWidget (LvState state, juce::Identifier property, juce::StringArray texts, std::function<juce::String()> current);

    void syncFromState();
    GadgetButton& getSegment (int index) { return *segments[index]; }
    int getNumSegments() const { return segments.size(); }

    void resized() override;

protected:
    LvState state;

private:
    juce::StringArray texts;
    std::function<juce::String()> current;
    juce::OwnedArray<GadgetButton> segments;
    gui::BoundProperty<juce::var> shown; // the state's property, as the segments show it
};

/** "Beams2" to "Beams5", drawn as a stem with its beams. */
class LvBeamsWidget : public LvSegmentsWidget
{
public:
    explicit LvBeamsWidget (LvState state);
};

/** "Straight", "Wavy" and "Gliss", drawn as their lines. */
class LvLineTypeWidget : public LvSegmentsWidget
{
public:
    explicit LvLineTypeWidget (LvState state);
};

/** The body: pedalboard, pedal diagram, "Written-out", "Apply",
    "Insert Diagram" and "Options". */
class LvGadgetBody : public GadgetBody
{
public:
    LvGadgetBody (IGadget& frame, LvState state);

    std::function<void()> onApply, onInsertDiagram;

    LvPedalboard& getPedalboard() { return pedalboard; }
    LvPedalDiagram& getPedalDiagram() { return pedalDiagram; }
    GadgetButton& getWrittenOut() { return writtenOut; }
    GadgetButton& getOptions() { return optionsButton; }

    void resized() override;
    void paintOverlays (juce::Graphics& g) override;

private:
    LvState state;
    IGadget& frame;
    LvPedalboard pedalboard;
    LvPedalDiagram pedalDiagram;
    GadgetButton writtenOut, applyButton, insertDiagramButton, optionsButton;
    gui::BoundProperty<juce::var> spell; // the state's, as "Written-out" shows it
};

/** The options drawer. */
class LvGadgetDrawer : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    explicit LvGadgetDrawer (LvState state);
    ~LvGadgetDrawer() override;

    void syncFromState();

    GadgetButton& getGliss() { return gliss; }
    GadgetButton& getSlur() { return slur; }
    GadgetButton& getAddBeams() { return addBeams; }
    GadgetButton& getKeepHead() { return keepHead; }
    GadgetButton& getWritePlayback() { return writePlayback; }
    LvBeamsWidget& getBeamsWidget() { return *beamsWidget; }
    LvLineTypeWidget& getLineTypeWidget() { return lineTypeWidget; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    LvState state;
    juce::ValueTree listened; // listeners live on a handle, so the window keeps its own
    GadgetButton gliss, slur, addBeams, keepHead, writePlayback;
    std::unique_ptr<LvBeamsWidget> beamsWidget;
    LvLineTypeWidget lineTypeWidget;
};

/** Lyrvane's window. Cmd-Z and Cmd-Y ask the host to undo and redo. */
class LvGadget : public Gadget2
{
public:
    explicit LvGadget (LvState state);

    std::function<void()> onApply, onInsertDiagram, onUndo, onRedo;

    LvGadgetBody& getLvBody() { return lvBody; }
    LvGadgetDrawer& getLvDrawer() { return lvDrawer; }

    bool keyPressed (const juce::KeyPress& key) override;
    void afterResized() override;

private:
    LvState state;
    LvGadgetBody lvBody;
    LvGadgetDrawer lvDrawer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LvGadget)
};
} // namespace lv
