/*
 * Listens to mouse presses on the whole desktop while a target is set, and calls back for those
 * outside it. The listener is registered exactly while target is not null, which is what the
 * destructor relies on.
 */
#include "ui/widgets/ClickOutsideWatcher.h"

ClickOutsideWatcher::~ClickOutsideWatcher()
{
    if (target != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    onClickOutside = nullptr;
}

void ClickOutsideWatcher::setTarget (juce::Component* newTarget)
{
    if (target != nullptr)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    target = newTarget;
    if (target != nullptr)
        juce::Desktop::getInstance().addGlobalMouseListener (this);
}

void ClickOutsideWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (target == nullptr || ! target->isShowing())
        return;
    // The position is relative to the component pressed, so it is converted before being compared
    // with screen bounds.
    const auto p = e.eventComponent != nullptr ? e.eventComponent->localPointToGlobal (e.position) : e.position;
    if (target->getScreenBounds().contains (p.roundToInt()))
        return;
    // The owner may delete this watcher from its callback: run a copy.
    if (auto callback = onClickOutside)
        callback();
}
