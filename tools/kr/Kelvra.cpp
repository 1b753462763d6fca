#include "tools/kr/Kelvra.h"

#include "tools/kr/KrActions.h"
#include "ui/gfx/Dialogs.h"

namespace kr
{
Kelvra::Kelvra() : ToolShell ("state.xml", StateSaving::never) {}

Kelvra::~Kelvra() = default;

void Kelvra::onOpenInterface (const Summons&)
{
    init();
}

void Kelvra::init()
{
    auto action = KrActions::init();
    action.setOnResponse ([this] (juce::var reply)
                          {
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
    next->onClose = [this] { closeWindow(); };
    showWindow (std::move (next));
}

void Kelvra::applyLayoutScript (juce::String script)
{
    // Sending the pages before an unreadable entry would lay out part of the
    // score from a script the user still has to mend: nothing goes, and the
    // score keeps its layout.
    KrActions::ApplyLayoutScript action;
    if (const auto built = action.buildAndSetArg (script); ! built.ok())
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, built.errorText(), getWindow());
        return;
    }
    sendAction (action, false);
}
} // namespace kr
