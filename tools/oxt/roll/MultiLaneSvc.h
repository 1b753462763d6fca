#pragma once

#include "tools/oxt/lanes/ToolCanvas.h"
#include "tools/oxt/model/Staff.h"

#include <vector>

namespace oxt
{
class AudioLane;

namespace roll
{
    class RollPort;
}

/** What a lasso selects: the notes of the piano rolls or the audio clips. */
enum class LassoTarget : int
{
    Notes = 0,
    Clips = 1
};

/** What the key editor's track-lanes area does for the lanes' tools: the
    window implements it over its track rows. Message thread only. */
class MultiLaneSvc
{
public:
    virtual ~MultiLaneSvc() = default;

    /** A point of a component in the coordinates of the track-lanes area. */
    virtual juce::Point<float> containerPointFrom (const juce::Component* component, juce::Point<float> position) = 0;

    virtual void repaintContainer() = 0;
    virtual void repaintAllRollGrids() = 0;

    /** Lasso across the track rows, in track-lanes coordinates: without add
        the track selection is cleared; every row the rectangle meets is
        selected and, inside it, the notes (or clips) meeting it selected,
        the others of that kind deselected unless add. */
    virtual void selectInContainerRect (juce::Rectangle<float> rect, bool add, LassoTarget target) = 0;

    /** The painter drawn over the whole track-lanes area (null for none). */
    virtual void setHintsPainter (ToolCanvas::HintsPainter* painter) = 0;

    /** The roll port of the track row that shows the staff, or null. */
    virtual roll::RollPort* getTrackLaneRollPort (const Staff& staff) = 0;

    /** The audio lane of the showing audio-track row whose screen bounds
        contain the point; null outside the track-lanes area or on no audio
        row. */
    virtual AudioLane* findAudioLaneAt (juce::Point<int> screenPosition)
    {
        juce::ignoreUnused (screenPosition);
        return nullptr;
    }

    /** The audio lanes of the audio-track rows, top to bottom. */
    virtual std::vector<AudioLane*> getAudioLanesInOrder() { return {}; }
};
} // namespace oxt
