/*
 * Turns one change to a hit point into a text record and sends it as an action's argument. A
 * caller runs begin(), then the call that names the hit point, installs a reply handler and ends
 * with commit(), which asks the subclass for the record. Adding and editing write the node
 * straight away, before the host answers, whereas deleting leaves the node alone.
 */
#include "tools/oxt/window/HitPointActions.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"

namespace oxt::actions
{
namespace
{
    int intOf (const juce::ValueTree& node, const juce::Identifier& id) { return static_cast<int> (node.getProperty (id, 0)); }
    // Bar 7 at position 96 gives "7,96"; a missing property counts as 0.
    juce::String positionOf (const juce::ValueTree& node)
    {
        return juce::String (intOf (node, ids::barId)) + "," + juce::String (intOf (node, ids::pos));
    }
} // namespace

void HitPointAction::commit (IProductActionSender& sender)
{
    if (! active)
        return;
    if (! labelAllowed())
    {
        // A refused label uses up the action too, so another commit needs a new begin().
        active = false;
        return;
    }
    auto* object = new juce::DynamicObject();
    object->setProperty (keys::dataStr, buildDataString());
    setArg (juce::var (object));
    sender.sendAction (*this, false);
    active = false;
}

bool HitPointAction::labelAllowed() const
{
    return ! hitPoint || isLabelAllowed (hitPoint->getValueTree()[ids::label].toString());
}

//==============================================================================
void AddHitPoint::begin()
{
    active = true;
    hitPoint.reset();
}

// The node gets its position and label before it joins the list, because listeners react to the
// insertion itself and would otherwise see it half filled.
HitPoint AddHitPoint::addHitPoint (HitPointList list, const Poser& poser)
{
    HitPoint added { juce::ValueTree (ids::HITPOINT) };
    auto node = added.getValueTree();
    node.setProperty (ids::barId, poser.getBarId(), nullptr);
    node.setProperty (ids::pos, poser.getPos(), nullptr);
    node.setProperty (ids::label, "New hit point", nullptr);
    list.addHitPoint (added);
    hitPoint = added;
    return added;
}

juce::String AddHitPoint::buildDataString() const
{
    if (! hitPoint || ! labelAllowed())
        return {};
    const auto node = hitPoint->getValueTree();
    return node[ids::label].toString() + ";" + positionOf (node);
}

//==============================================================================
void EditHitPoint::begin()
{
    active = true;
    hitPoint.reset();
    // A position left from an earlier use would turn a plain rename into a move.
    newPoser.reset();
}

bool EditHitPoint::updateHitPoint (HitPoint hp, const juce::String& label)
{
    // Refused here, not only in the form: a label with ";" would split the
    // record, and the host would refuse it and empty the tool's hit points.
    if (! isLabelAllowed (label))
    {
        active = false;
        return false;
    }
    hitPoint = std::move (hp);
    hitPoint->getValueTree().setProperty (ids::label, label, nullptr);
    return true;
}

// The new position goes on the node, which moves the hit point at once, and into newPoser, whose
// presence makes the record carry a position.
void EditHitPoint::updateHitPointPoser (HitPoint hp, const Poser& poser)
{
    hitPoint = std::move (hp);
    newPoser = poser;
    auto node = hitPoint->getValueTree();
    node.setProperty (ids::barId, poser.getBarId(), nullptr);
    node.setProperty (ids::pos, poser.getPos(), nullptr);
}

// Renaming hit point 5 to Verse gives "5;Verse;", and moving it to bar 7, position 96 gives
// "5;Verse;7,96". The second semicolon stays even without a position.
juce::String EditHitPoint::buildDataString() const
{
    if (! hitPoint || ! labelAllowed())
        return {};
    const auto node = hitPoint->getValueTree();
    auto record = juce::String (intOf (node, ids::id)) + ";" + node[ids::label].toString() + ";";
    if (newPoser)
        record << newPoser->getBarId() << "," << newPoser->getPos();
    return record;
}

//==============================================================================
void DeleteHitPoint::begin()
{
    active = true;
    hitPoint.reset();
}

juce::String DeleteHitPoint::buildDataString() const
{
    return hitPoint ? juce::String (intOf (hitPoint->getValueTree(), ids::id)) : juce::String();
}
} // namespace oxt::actions
