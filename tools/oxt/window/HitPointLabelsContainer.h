#pragma once

#include "tools/oxt/iface/OxtRoles.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/model/Poser.h"
#include "tools/oxt/window/HitPointLabelElem.h"

#include <memory>
#include <vector>

namespace oxt
{
class IOxtScore;
class IOxtTransport;
class IOxtHostActions;
class Lane;
class Score;

/** Keeps one label on the ruler for every HITPOINT of the score, following
    the list as it changes, and starts the adding of a new hit point. A base
    of the ruler. Message thread only. */
class HitPointLabelsContainer : public juce::ValueTree::Listener
{
public:
    HitPointLabelsContainer (Lane& lane, Score& score, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool);
    ~HitPointLabelsContainer() override;

    /** Starts listening and creates a label for each hit point in list order. */
    void initialize();

    /** A new label on the lane, on top of the others; a click on it closes
        every label and opens this one. */
    HitPointLabelElem* addHitPointLabel (std::optional<HitPoint> hitPoint);

    /** Removes and destroys the first label on the same node. */
    void removeHitPointLabel (HitPoint hitPoint);

    /** The first label whose hit point's id (0 when absent) is id, or null. */
    HitPointLabelElem* findLabelForHitPointId (int id);

    void closeAllLabels();

    /** Adds a hit point at the Poser at once and sends "addHitPoint"; the
        reply replaces the list and opens the added one's label. */
    void addNewHitPoint (const Poser& poser);

    const std::vector<std::unique_ptr<HitPointLabelElem>>& getLabels() const { return labels; }

    /** Called with each label just before it is destroyed, so that nothing
        keeps a pointer to it (a reply may re-create the labels while one is
        held by the mouse). */
    std::function<void (HitPointLabelElem&)> onLabelRemoved;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

private:
    void loadInitialState();
    void repaintRuler();

    std::vector<std::unique_ptr<HitPointLabelElem>> labels;
    Lane& lane;
    OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> tool;
    HitPointList hitPointList;

    // An add's reply reaches the container only while it exists.
    std::shared_ptr<HitPointLabelsContainer*> self = std::make_shared<HitPointLabelsContainer*> (this);
};
} // namespace oxt
