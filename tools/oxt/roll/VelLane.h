#pragma once

#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/Staff.h"

#include <map>
#include <vector>

namespace oxt
{
class IOxtScore;
}

namespace oxt::roll
{
class RollGrid;
}

namespace oxt::ve
{
class VelLane;
class VelLaneTool;

/** The small tag that shows the velocity being drawn. */
class VelTagElem final : public LaneElem
{
public:
    explicit VelTagElem (VelLane& lane);

    /** y = (127 - value) / 127 x (laneHeight - 2 margin); the label is the value. */
    void setPoserAndLabel (Poser poser, int laneHeight, int margin, int value);
    void setVisible (bool visible);
    bool isVisible() const { return visible; }
    juce::String getLabel() const { return label; }

    /** Empty while hidden; else 24 x 16 above the value point (below it when
        it would leave the top), kept inside the lane. */
    juce::Rectangle<float> viewBounds() const override;
    void paint (juce::Graphics& g) override;

private:
    VelLane& velLane;
    bool visible = false;
    Poser poser;
    juce::String label;
    float y = 0.0f;
    static constexpr float width = 24.0f;
    juce::Colour textColour { juce::Colours::black };
};

/** How many notes share one global position, and how many are selected. */
struct PositionSelectionState
{
    int count = 0;
    int selected = 0;
};

/** What lies under the pointer in the velocity lane. */
struct VelHit
{
    int kind = 0; // 0 nothing, 1 a stick
};

/** The lane that shows one stick per note of a staff, as high as its
    velocity, and forwards the mouse to the velocity tool. Message thread
    only. */
class VelLane : public Lane,
                public ToolCanvas,
                private juce::ValueTree::Listener
{
public:
    VelLane (Staff staff, LaneContext context, IOxtScore& tools);
    ~VelLane() override;

    void setTool (Tool* toolToUse) { tool = toolToUse; }

    /** The staff's piano roll that the lane lies over: the lane leaves the
        names of its notes uncovered, so that they read as the roll draws
        them. The roll outlives the lane; null forgets it. */
    void setRollBeneath (roll::RollGrid* roll) { rollBeneath = roll; }
    void setVelLaneTool (VelLaneTool* toolToUse) { velTool = toolToUse; }

    /** Sounding position of a written note, pos of a phantom note, in
        absolute ticks (0 for a bar id not in the score). */
    int getRollNoteGlobalPos (const Note& note) const;
    float stickX (const Note& note) const;

    VelHit classifyHit (float x) const;
    std::map<int, std::vector<juce::ValueTree>> findNotesAtViewX (float x) const;
    std::map<int, PositionSelectionState> buildPositionSelectionMap() const;
    static bool shouldApplyVelocityToNote (const Note& note, const PositionSelectionState& state);
    /** 127 at the top, 0 at the bottom, clamped outside the lane. */
    int viewYToVal (int y) const;

    void showTag (Poser poser, int value);
    void hideTag();
    VelTagElem& getTag() { return tag; }

    Staff getStaff() const { return staff; }

    void beforePaint (juce::Graphics& g) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void drawStick (juce::Graphics& g, const Note& note, float x, const std::map<int, PositionSelectionState>& positions);
    template <typename Fn>
    void forEachNote (Fn&& fn) const;

    Staff staff;
    juce::ValueTree staffTree;
    IOxtScore& tools;
    VelTagElem tag;
    Tool* tool = nullptr;
    VelLaneTool* velTool = nullptr;
    roll::RollGrid* rollBeneath = nullptr;
};
} // namespace oxt::ve
