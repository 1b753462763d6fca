/*
 * Replaces the area that holds the track lanes, so that a roll tool can be tested without a
 * window. A lane's place is its index times `rowHeight`, rolls first and audio lanes after them;
 * points and lasso rectangles are shifted by that offset on their way between lane and container.
 * Repaints, lasso calls and the hints painter are only recorded for the tests to read.
 */
#pragma once

#include "FakeOxtera.h"
#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/roll/MultiLaneSvc.h"
#include "tools/oxt/roll/RollPort.h"

#include <map>

namespace oxt::test
{
/** The key editor's track-lanes area over real rolls stacked one above the
    other, each `rowHeight` high, in track order. */
struct FakeMultiLane : public MultiLaneSvc
{
    // A port and its grid share one origin here: (10, 20) in the second roll becomes (10, 320). A
    // component that is in neither list keeps its point unchanged.
    juce::Point<float> containerPointFrom (const juce::Component* component, juce::Point<float> position) override
    {
        for (size_t i = 0; i < ports.size(); ++i)
            if (component == &ports[i]->getGrid() || component == ports[i])
                return position.translated (0.0f, static_cast<float> (i) * rowHeight);
        for (size_t i = 0; i < audioLanes.size(); ++i)
            if (component == audioLanes[i])
                return position.translated (0.0f, static_cast<float> (ports.size() + i) * rowHeight);
        return position;
    }
    void repaintContainer() override { ++containerRepaints; }
    void repaintAllRollGrids() override {}

    void selectInContainerRect (juce::Rectangle<float> rect, bool add, LassoTarget target) override
    {
        // Recorded for each target, before the call is passed on.
        lassoCalls.push_back ({ rect, add });
        if (target == LassoTarget::Clips)
            selectClipsInAudioRows (rect, add);
        if (target != LassoTarget::Notes)
            return;
        for (size_t i = 0; i < ports.size(); ++i)
        {
            const juce::Rectangle<float> row (0.0f, static_cast<float> (i) * rowHeight, 100000.0f, rowHeight);
            // Each roll gets the rectangle in its own coordinates. A roll it misses still gets an
            // empty one unless adding, or its old selection would remain.
            if (row.intersects (rect))
                ports[i]->getGrid().selectNotesWithinRect (rect.translated (0.0f, -static_cast<float> (i) * rowHeight), add);
            else if (! add)
                ports[i]->getGrid().selectNotesWithinRect ({}, false);
        }
    }
    void setHintsPainter (ToolCanvas::HintsPainter* painter) override { hints = painter; }
    roll::RollPort* getTrackLaneRollPort (const Staff& staff) override
    {
        for (auto* port : ports)
            if (port->getGrid().getTrack().getValueTree() == staff.getValueTree())
                return port;
        return nullptr;
    }

    // Audio lanes, as rows below the rolls; the test says which lane the
    // mouse is over.
    AudioLane* findAudioLaneAt (juce::Point<int>) override { return laneUnderMouse; }
    std::vector<AudioLane*> getAudioLanesInOrder() override { return audioLanes; }
    void selectClipsInAudioRows (juce::Rectangle<float> rect, bool add)
    {
        for (size_t i = 0; i < audioLanes.size(); ++i)
        {
            const auto top = static_cast<float> (ports.size() + i) * rowHeight;
            audioLanes[i]->selectClipsWithinRect (rect.translated (0.0f, -top), add);
        }
    }
    std::vector<AudioLane*> audioLanes;
    AudioLane* laneUnderMouse = nullptr;

    // Not owned: the test must keep the ports alive while they are listed.
    std::vector<roll::RollPort*> ports;
    float rowHeight = 300.0f;
    ToolCanvas::HintsPainter* hints = nullptr;
    int containerRepaints = 0;
    std::vector<std::pair<juce::Rectangle<float>, bool>> lassoCalls;
};
} // namespace oxt::test
