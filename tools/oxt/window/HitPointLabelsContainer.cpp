/*
 * Mirrors the score's hit-point list as clickable labels on a lane. Insertions and removals of
 * nodes arrive through the tree listener and create or destroy labels, so a local addition needs
 * no label code of its own. A changed property just causes a repaint, since labels read their node
 * when painted. Nothing is followed until initialize() has run.
 */
#include "tools/oxt/window/HitPointLabelsContainer.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"
#include "tools/oxt/transport/ReplyAppliers.h"
#include "tools/oxt/window/HitPointActions.h"

namespace oxt
{
HitPointLabelsContainer::HitPointLabelsContainer (Lane& l, Score& score, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> t)
    : lane (l), tool (t), hitPointList (score.getOrCreateHitPointList())
{
}

// The lane refers to labels it does not own, so they are taken off it before the vector destroys
// them.
HitPointLabelsContainer::~HitPointLabelsContainer()
{
    for (auto& label : labels)
        lane.removeObject (*label);
}

// Meant to run once: a second call would give each existing node another label.
void HitPointLabelsContainer::initialize()
{
    hitPointList.addListener (this);
    loadInitialState();
}

void HitPointLabelsContainer::loadInitialState()
{
    for (const auto& child : hitPointList.getValueTree())
        if (child.hasType (ids::HITPOINT))
            addHitPointLabel (HitPoint (child));
}

HitPointLabelElem* HitPointLabelsContainer::addHitPointLabel (std::optional<HitPoint> hitPoint)
{
    // The lane is passed twice, once to convert positions and once as the component to repaint.
    auto label = std::make_unique<HitPointLabelElem> (lane, tool, lane);
    label->setHitPoint (std::move (hitPoint));
    label->onClick = [this] (HitPointLabelElem& clicked)
    {
        closeAllLabels();
        clicked.open();
    };
    // The pointer is taken before the move and stays valid as the vector grows, because the label
    // itself lives on the heap.
    auto* added = label.get();
    labels.push_back (std::move (label));
    lane.addObject (*added);
    return added;
}

void HitPointLabelsContainer::removeHitPointLabel (HitPoint hitPoint)
{
    for (auto it = labels.begin(); it != labels.end(); ++it)
    {
        const auto& held = (*it)->getHitPoint();
        // ValueTree's == compares the underlying node, not its contents, so two hit points with
        // equal label and position are still told apart.
        if (held && held->getValueTree() == hitPoint.getValueTree())
        {
            if (onLabelRemoved)
                onLabelRemoved (**it);
            lane.removeObject (**it);
            labels.erase (it);
            // Erasing has invalidated the iterator, so the loop must not go on.
            return;
        }
    }
}

// A hit point added locally has no id yet and reads as 0, so a search for 0 can find it.
HitPointLabelElem* HitPointLabelsContainer::findLabelForHitPointId (int id)
{
    for (auto& label : labels)
        if (label->getHitPoint() && static_cast<int> (label->getHitPoint()->getValueTree().getProperty (ids::id, 0)) == id)
            return label.get();
    return nullptr;
}

void HitPointLabelsContainer::closeAllLabels()
{
    for (auto& label : labels)
        label->close();
}

// The insertion calls the listener, which makes the label before anything is sent; the action
// itself lives just for this call, while its reply handler can run later.
void HitPointLabelsContainer::addNewHitPoint (const Poser& poser)
{
    actions::AddHitPoint add;
    add.begin();
    add.addHitPoint (HitPointList (hitPointList.getValueTree()), poser);
    auto& owner = tool;
    // The weak pointer fails once the container and its self are gone. owner refers to a member of
    // the container, so it is touched after that test and not before.
    add.setOnResponse ([&owner, weak = std::weak_ptr<HitPointLabelsContainer*> (self)] (juce::var reply)
                       {
                           auto held = weak.lock();
                           if (held == nullptr)
                               return;
                           auto* container = *held;
                           // -1 stands for a reply that names no added id. The label is looked up
                           // after the reply is applied, because applying it replaces the list:
                           // for id 12, the label opened is the one made from the new list, not
                           // the one added locally.
                           int addedId = -1;
                           if (auto* object = reply.getDynamicObject(); object != nullptr && object->hasProperty (keys::addedId) && ! object->getProperty (keys::addedId).isVoid())
                               addedId = static_cast<int> (object->getProperty (keys::addedId));
                           actions::applyTempoActionHitPointsReply (reply, owner);
                           if (addedId < 0)
                               return;
                           if (auto* label = container->findLabelForHitPointId (addedId))
                           {
                               container->closeAllLabels();
                               label->open();
                           } });
    add.commit (tool.get<IOxtHostActions>().getProductActionSender());
}

void HitPointLabelsContainer::repaintRuler() { lane.repaint(); }

void HitPointLabelsContainer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree.hasType (ids::HITPOINT) && HitPoint::isShown (property))
        repaintRuler();
}

void HitPointLabelsContainer::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (! child.hasType (ids::HITPOINT))
        return;
    // The label goes to the end of labels whatever the node's place in the list, so the two orders
    // can differ.
    addHitPointLabel (HitPoint (child));
    repaintRuler();
}

void HitPointLabelsContainer::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (! child.hasType (ids::HITPOINT))
        return;
    // The node has already left its parent but is still the same object, so matching by identity
    // finds its label.
    removeHitPointLabel (HitPoint (child));
    repaintRuler();
}
} // namespace oxt
