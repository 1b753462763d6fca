#include "tools/mvel/Morvel.h"

#include "engine/product/PlgFileContents.h"
#include "engine/text/OutsideText.h"
#include "tools/mvel/window/MvGadget.h"

namespace mvel
{
namespace
{
    const char* const stateFileName = "state.xml";
}

Morvel::Morvel() = default;

Morvel::~Morvel()
{
    gadget.reset();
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
    juce::var parsed;
    text::parseOutsideJson (payload, parsed);
    state.takeOpenPayload (parsed);
    showGadget();
}

void Morvel::showGadget()
{
    if (gadget != nullptr)
        return;
    readStateOnce();
    gadget = std::make_unique<MvGadget> (*this, state);
    auto* shown = gadget.get();
    const auto tree = state.getTree();
    if (tree.hasProperty (mv::IDs::x) && tree.hasProperty (mv::IDs::y))
        shown->setBounds ((int) tree[mv::IDs::x], (int) tree[mv::IDs::y], shown->getViewWidth(), shown->getViewHeight());
    else
        shown->centreWithSize (shown->getViewWidth(), shown->getViewHeight());
    shown->addToDesktop (0);
    shown->setAlwaysOnTop (true);
    shown->setVisible (true);

    // The close button runs this from inside the window: it goes off screen
    // at once and is released once that handler has returned.
    shown->onClose = [this, shown, alive = getLifetimeToken()]
    {
        shown->setVisible (false);
        juce::Component::SafePointer<MvGadget> closed (shown);
        juce::MessageManager::callAsync ([this, closed, alive]
                                         {
            if (! alive.expired() && closed != nullptr && gadget.get() == closed.getComponent())
                gadget.reset(); });
    };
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
