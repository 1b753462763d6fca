#pragma once

#include "tools/oxt/automation/NodePanel.h"
#include "ui/gadget/SecondaryWindow.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/Staff.h"

#include <memory>
#include <optional>

namespace oxt
{
class IOxtScore;
}

namespace oxt::au
{
class AuLane;
class AuLaneTool;

/** The value tag over the node nearest the mouse. */
class AuTagElem final : public LaneElem
{
public:
    explicit AuTagElem (AuLane& lane);

    void setVisible (bool visible);
    void setPoser (Poser p) { poser = p; }
    void setLabel (const juce::String& text) { label = text; }
    void setHotSpotViewY (float y) { hotSpotY = y; }
    void setHover (bool hover);
    void setEditing (bool editing);
    void setColor (juce::Colour c) { colour = c; }
    /** Never below 24 px. */
    void setViewWidth (float width) { viewWidth = std::max (width, 24.0f); }

    bool isVisible() const { return visible; }
    bool isHover() const { return hover; }
    bool isEditing() const { return editing; }
    const juce::String& getLabel() const { return label; }
    float getViewWidthValue() const { return viewWidth; }

    /** Empty while hidden; 16 px high above the hot spot (below it near the
        top), kept inside the lane. */
    juce::Rectangle<float> viewBounds() const override;
    void paint (juce::Graphics& g) override;

private:
    AuLane& auLane;
    bool visible = false, hover = false, editing = false;
    Poser poser;
    juce::String label;
    float hotSpotY = 0.0f;
    float viewWidth = 24.0f;
    juce::Colour colour { 0xff999999 };
};

/** The curve of one controller on one staff: nodes joined by ramps and
    steps, the wings outside the loaded bars, the filled area, the tag and
    the node panel. Message thread only. */
class AuLane : public Lane,
               public ToolCanvas,
               private juce::ValueTree::Listener
{
public:
    struct Hit
    {
        int kind = 0; // 0 nothing, 1 the tag
        std::optional<Node> node;
    };

    static constexpr float margin = 6.0f;

    AuLane (Staff staff, int controlNum, LaneContext context, IOxtScore& tools);
    ~AuLane() override;

    void setTool (Tool* t) { tool = t; }
    void setAuLaneTool (AuLaneTool* t) { auLaneTool = t; }
    void setCurveColor (juce::Colour c);
    void setFrameColor (juce::Colour c) { frameColor = c; }
    juce::Colour getCurveColor() const { return curveColor; }
    juce::Colour getFrameColor() const { return frameColor; }

    /** Pitch bend under the "NotePerformer" sound set, read at each call. */
    bool isPitchBendNp() const;
    bool isBipolar() const;
    /** 1023 on the fine pitch-bend scale, else 127. */
    int getScaleMax() const;

    /** The node value's y, unrounded. */
    float valToViewY (int value) const;
    int viewYToVal (int y) const;
    float getBaseline() const;

    void constrainPoserToScore (Poser& poser) const;
    void cleanNodesExcl (const Poser& from, const Poser& to);

    void findAndShowNearestTag (float x, float y);
    void showTag (const Node& node);
    void updateTag();
    bool hasTaggedNode() const { return taggedNode.isValid(); }
    std::optional<Node> getTaggedNode() const;
    AuTagElem& getTag() { return tag; }

    void showNodePanel();
    void removeNodePanel();
    void hideNodePanelForPreSubmit();
    bool isNodePanelVisible() const;
    nodePanel::NodePanel* getNodePanel() const { return panel.get(); }

    Hit classifyHit (float x, float y) const;

    Curve& getCurve() { return curve; }
    Staff getStaff() const { return staff; }
    juce::int8 getControlNum() const { return controlNum; }
    const juce::Path& getFillPath() const { return fillPath; }

    void beforePaint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    void retirePanel();
    float wingValToViewY (int value) const;
    void drawCurve (juce::Graphics& g);
    /** The left wing up to the first node, where the fill starts. */
    void startCurve (juce::Graphics& g, juce::Point<float> at, int type);
    /** The stroke from one node to the next (a ramp straight, a jump level
        then up or down), followed by the fill. */
    void strokeSegment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, int type);
    /** The area under the curve, closed down to the baseline. */
    void fillUnderCurve (juce::Graphics& g);
    void drawNode (juce::Graphics& g, float x, float y, int type, bool centre);
    bool drawLeftWing (juce::Graphics& g, float x, float y, int type);
    void drawRightWing (juce::Graphics& g, float fromX, float fromY);
    void drawPassingPath (juce::Graphics& g);
    std::optional<juce::Point<float>> leftWingPoint() const;

    IOxtScore& tools;
    Staff staff;
    juce::ValueTree staffTree;
    juce::ValueTree keyEditorState;
    Curve curve;
    juce::int8 controlNum = 0;
    juce::Colour frameColor { 0x00000000 };
    float laneHeight = 200.0f;
    juce::Colour curveColor { 0x00000000 };
    juce::Path fillPath;
    juce::ValueTree taggedNode;
    AuTagElem tag;
    Tool* tool = nullptr;
    AuLaneTool* auLaneTool = nullptr;
    // The panel's callbacks reach the lane's tool: it goes first.
    gadget::SecondaryWindow<nodePanel::NodePanel> panel;
};
} // namespace oxt::au
