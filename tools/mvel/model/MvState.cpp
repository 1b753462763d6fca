/*
 * Keeps the mode, key type and keys as text in the shared tree, with Key mode and major as the
 * fallback for other or missing text. Both host messages are read by keyOfPayload: the open
 * payload replaces source and destination, while a reply leaves selectedKey and selectedInterval
 * alone.
 */
#include "tools/mvel/model/MvState.h"

namespace mvel
{
MvState::TransposingMode MvState::getTransposingMode() const
{
    return tree[mv::IDs::transposingMode].toString() == "Interval" ? TransposingMode::Interval : TransposingMode::Key;
}

void MvState::setTransposingMode (TransposingMode mode)
{
    tree.setProperty (mv::IDs::transposingMode, mode == TransposingMode::Interval ? "Interval" : "Key", nullptr);
}

mv::Key::Type MvState::getKnobKeyType() const
{
    return tree[mv::IDs::knobKeyType].toString() == "Minor" ? mv::Key::Minor : mv::Key::Major;
}

void MvState::setKnobKeyType (mv::Key::Type type)
{
    tree.setProperty (mv::IDs::knobKeyType, type == mv::Key::Minor ? "Minor" : "Major", nullptr);
}

mv::Key keyOfPayload (const juce::var& payload)
{
    const bool major = payload.getProperty (mv::IDs::srcKeyIsMajor, false);
    return mv::Key::fromName (payload.getProperty (mv::IDs::srcKeyName, {}).toString().toStdString(),
                              major ? mv::Key::Major : mv::Key::Minor);
}

void MvState::takeOpenPayload (const juce::var& payload)
{
    const auto key = keyOfPayload (payload);
    tree.setProperty (mv::IDs::sourceKey, key.toString(), nullptr);
    setKnobKeyType (key.getType());
    tree.setProperty (mv::IDs::selectedKey, key.toString(), nullptr);
    // The mode and lastPressedInterval stay, so Interval mode reopens on option 0 with the earlier
    // quality remembered.
    tree.removeProperty (mv::IDs::selectedInterval, nullptr);
}

void MvState::takeApplyReply (const juce::var& reply)
{
    if (! reply.isObject())
        return;
    const auto key = keyOfPayload (reply);
    tree.setProperty (mv::IDs::sourceKey, key.toString(), nullptr);
    // buildApplyArg reads destKeyType from this property, so a minor reply makes the next Key mode
    // request minor too.
    setKnobKeyType (key.getType());
}
} // namespace mvel
