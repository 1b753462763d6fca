#pragma once

#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/OxtState.h"
#include "ui/gui/BoundProperty.h"

#include <functional>
#include <memory>
#include <vector>

namespace oxt
{
/** The box of one score tempo mark in the tempo lane, hanging below the
    mark's tempo level; half transparent while the mark is muted. */
class TempoMarkElem final : public LaneElem
{
public:
    TempoMarkElem (ILane& lane, Score& score, std::function<float (float)> valToViewY, std::function<void()> onMutedChanged, CurvePoint point);

    void paint (juce::Graphics& g) override;
    juce::Rectangle<float> viewBounds() const override;
    juce::String getDebugInfo() const override { return "TempoMarkElem"; }

    /** The tick position, and for a line a fixed width over its span. */
    void syncFromPoint();

    CurvePoint getPoint() const { return point; }

private:
    CurvePoint point;
    juce::Colour outlineColour { 0xff432918 }, textColour { 0xff432918 }, fillColour { 0x99ffffff };
    Score& score;
    std::function<float (float)> valToViewY;
    std::function<void()> onMutedChanged;
    gui::BoundProperty<juce::var> muted; // the point's own, which the lane redraws for
};

/** What the lane tells its tool with a press: whether a mark box was hit. */
struct TempoLaneHit
{
    int isMark = 0;
    TempoMarkElem* mark = nullptr;
};

/** The score's tempo curve over the bar and beat grid, with its BPM labels
    and the boxes of the score's tempo marks. It only reads the model and
    repaints from its tree listeners; the mouse goes to its tool. */
class TempoLane : public Lane,
                  public ToolCanvas,
                  public juce::ValueTree::Listener
{
public:
    /** One BPM label: its value, text area, whether it shows. */
    struct ValueArea
    {
        float val = 0;
        juce::Rectangle<float> area;
        bool visible = true;
        juce::Justification justification = juce::Justification::centred;
    };

    TempoLane (Curve2 curve, OxtTempoState& tempoState, LaneContext context);
    ~TempoLane() override;

    void setTool (Tool* toolToUse) { tool = toolToUse; }

    /** BPM at a y of the lane, and the y of a BPM value; unclamped. */
    float viewYToVal (int y) const;
    float valToViewY (float val) const;
    int getLowerBpm() const { return lower; }
    int getUpperBpm() const { return upper; }

    /** Empty when no bar of the score has the point's bar id. */
    std::optional<juce::Point<float>> getViewCoordsForPointOp (const CurvePoint& point) const;

    void beforePaint (juce::Graphics& g) override;
    void drawCurve (juce::Graphics& g);
    void drawValues (juce::Graphics& g);
    void drawPoint (juce::Graphics& g, float x, float y, const CurvePoint& point);

    /** The labels in order, the start label first, with their overlap
        decided; empty when the score has no bars. */
    std::vector<ValueArea> layoutValueLabels();

    /** The curve path of the last paint, closed under the line. */
    const juce::Path& getCurvePath() const { return curvePath; }

    void loadState();
    void addTempoMark (CurvePoint point);
    void removeTempoMark (CurvePoint point);
    const std::vector<std::unique_ptr<TempoMarkElem>>& getMarkElems() const { return marks; }

    Curve2& getCurve() { return curve; }
    OxtTempoState& getTempoState() { return tempoState; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override {}

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

    /** The shortest decimal text of a value, at most six significant digits. */
    static juce::String valueText (float val);

private:
    void readRange();

    int lower = 0, upper = 200;
    OxtTempoState& tempoState;
    juce::ValueTree stateTree;
    juce::Path curvePath;
    Curve2 curve;
    juce::ValueTree curveTree;
    juce::Colour backgroundColour { 0xfff1d29b }, curveColour { 0xffdb7d00 }, valueColour { 0xffb7690d };
    std::vector<std::unique_ptr<TempoMarkElem>> marks;
    Tool* tool = nullptr;
};
} // namespace oxt
