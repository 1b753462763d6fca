/*
 * Ties the window, the state tree and the host together. Opening fills the state from the payload
 * before the window is shown on it; the three button methods end in sendApply, which builds the
 * request from the state as it is at that moment, and the host's reply is written back to the same
 * state.
 */
#include "tools/mvel/Morvel.h"

#include "engine/text/OutsideText.h"

namespace mvel
{
// The file's tree becomes the state rather than filling it; the state is
// written when the tool goes, not when the window closes.
Morvel::Morvel()
    : ToolShell (StateFile { .name = "state.xml", .type = mv::IDs::STATE, .reading = StateReading::replace, .saving = StateSaving::onExit })
{
}

Morvel::~Morvel() = default;

void Morvel::onOpenInterface (const Summons& summons)
{
    // Without a parsed value an empty one is passed on, which the state takes as C minor: no name
    // gives C, no major flag gives minor.
    state.takeOpenPayload (text::parseOutsideJson (summons.hostPayload).valueOr ({}));
    showGadget();
}

void Morvel::showGadget()
{
    const auto tree = state.getTree();
    std::optional<juce::Point<int>> saved;
    if (tree.hasProperty (mv::IDs::x) && tree.hasProperty (mv::IDs::y))
        saved = juce::Point<int> ((int) tree[mv::IDs::x], (int) tree[mv::IDs::y]);
    showPlacedOnce (saved, [this] { return std::make_unique<MvGadget> (*this, state); });
}

void Morvel::apply (bool)
{
    sendApply (MvActionApply::SubAction::TransposeMusic);
}

void Morvel::insertSignature()
{
    sendApply (MvActionApply::SubAction::InsertSignature);
}

void Morvel::play()
{
    sendApply (MvActionApply::SubAction::Play);
}

void Morvel::sendApply (MvActionApply::SubAction sub)
{
    action.setOnResponse ([this] (juce::var reply) { applyHandleReply (reply); });
    action.buildAndSetArg (state, sub);
    sendAction (action, false);
}

void Morvel::applyHandleReply (const juce::var& reply)
{
    state.takeApplyReply (reply);
}
} // namespace mvel
