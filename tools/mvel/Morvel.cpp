#include "tools/mvel/Morvel.h"

#include "engine/product/PlgFileContents.h"

namespace mvel
{
namespace
{
    const char* const stateFileName = "state.xml";
}

Morvel::Morvel() = default;

Morvel::~Morvel()
{
    // A tool that never read its file would replace it with an empty state.
    if (stateRead)
        storeStateFile (state.getTree(), stateFileName);
}

void Morvel::readStateOnce()
{
    // The kit hands the tool its places after building it, so the file is
    // read at the first need rather than by the constructor.
    if (stateRead)
        return;
    stateRead = true;
    auto tree = state.getTree();
    attemptRetrieveStateFile (tree, stateFileName);
    if (tree != state.getTree() && tree.hasType (mv::IDs::STATE))
        state = MvState (tree);
}

juce::String Morvel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Morvel.plg").get();
}

void Morvel::onOpenInterface (bool, juce::String payload)
{
    readStateOnce();
    state.takeOpenPayload (juce::JSON::parse (payload));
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
    action.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                          {
        if (! alive.expired())
            applyHandleReply (reply); });
    action.buildAndSetArg (state, sub);
    sendAction (action, false);
}

void Morvel::applyHandleReply (const juce::var& reply)
{
    state.takeApplyReply (reply);
}
} // namespace mvel
