#include "tools/kr/Kelvra.h"

#include "engine/product/PlgFileContents.h"
#include "tools/kr/KrActions.h"
#include "tools/kr/window/KrGadget.h"
#include "ui/gfx/Dialogs.h"

namespace kr
{
Kelvra::Kelvra() = default;

Kelvra::~Kelvra() = default;

juce::String Kelvra::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Kelvra.plg").get();
}

void Kelvra::onOpenInterface (bool, juce::String)
{
    init();
}

void Kelvra::init()
{
    KrActions::Init action;
    action.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                          {
        if (alive.expired())
            return;
        loadStateFromVar (reply);
        state.setLayoutScript (buildLayoutScriptFromState());
        createAndShowGadget(); });
    sendAction (action, false);
}

void Kelvra::loadStateFromVar (const juce::var& reply)
{
    if (KrStateLoader::isLoadable (reply))
        KrStateLoader::load (state, reply);
}

juce::String Kelvra::buildLayoutScriptFromState()
{
    return LayoutScript::write (state.getPageList());
}

void Kelvra::createAndShowGadget()
{
    auto next = std::make_unique<KrGadget> (state, *this);
    auto* shown = next.get();
    gadget = std::move (next);

    // The close button runs this from inside the window's own handler: the
    // window goes off screen at once and is released once that handler has
    // returned, unless a newer window has replaced (and so released) it.
    shown->onClose = [this, shown, alive = getLifetimeToken()]
    {
        shown->setVisible (false);
        juce::Component::SafePointer<KrGadget> closed (shown);
        juce::MessageManager::callAsync ([this, closed, alive]
                                         {
            if (! alive.expired() && closed != nullptr && gadget.get() == closed.getComponent())
                gadget.reset(); });
    };
    showGadget (shown, GadgetState (state.getTree()));
}

void Kelvra::applyLayoutScript (juce::String script)
{
    KrActions::ApplyLayoutScript action;
    action.buildAndSetArg (script);

    // Sending the pages before an unreadable entry would lay out part of the
    // score from a script the user still has to mend: nothing goes, and the
    // score keeps its layout.
    const auto error = action.getArg().getProperty (ids::error, {});
    if (! error.isVoid())
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, error.toString(), gadget.get());
        return;
    }
    sendAction (action, false);
}
} // namespace kr
