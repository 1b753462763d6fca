#include "tools/mvel/Morvel.h"

#include "engine/text/OutsideText.h"

namespace mvel
{
Morvel::Morvel() : ToolShell ("state.xml", StateSaving::onExit) {}

Morvel::~Morvel() = default;

void Morvel::readStateFiles()
{
    // The file's tree becomes the state rather than filling it.
    auto tree = state.getTree();
    attemptRetrieveStateFile (tree, getStateFileName());
    if (tree != state.getTree() && tree.hasType (mv::IDs::STATE))
        state = MvState (tree);
}

void Morvel::onOpenInterface (const Summons& summons)
{
    readStateOnce();
    state.takeOpenPayload (text::parseOutsideJson (summons.hostPayload).valueOr ({}));
    showGadget();
}

void Morvel::showGadget()
{
    if (getWindow() != nullptr)
        return;
    readStateOnce();
    auto next = std::make_unique<MvGadget> (*this, state);
    const auto tree = state.getTree();
    std::optional<juce::Point<int>> saved;
    if (tree.hasProperty (mv::IDs::x) && tree.hasProperty (mv::IDs::y))
        saved = juce::Point<int> ((int) tree[mv::IDs::x], (int) tree[mv::IDs::y]);
    placeAtOrCentre (*next, saved);
    // The state is written when the tool goes, not when the window closes.
    next->onClose = [this] { closeWindow(); };
    showWindow (std::move (next));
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
    readStateOnce();
    action.setOnResponse ([this] (juce::var reply) { applyHandleReply (reply); });
    action.buildAndSetArg (state, sub);
    sendAction (action, false);
}

void Morvel::applyHandleReply (const juce::var& reply)
{
    state.takeApplyReply (reply);
}
} // namespace mvel
