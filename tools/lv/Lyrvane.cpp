#include "tools/lv/Lyrvane.h"

#include "engine/product/PlgFileContents.h"
#include "engine/text/OutsideText.h"
#include "tools/lv/window/LvGadget.h"

namespace lv
{
namespace
{
const char* stateFileName = "state.xml";

juce::String flag (bool b) { return b ? "1" : "0"; }
} // namespace

juce::var ActionApply::buildArg (const LvState& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("pedaling", state.getPedaling().toString());
    o->setProperty ("spell", flag (state.getSpell()));
    o->setProperty ("writeGlissWord", flag (state.getWriteGlissWord()));
    o->setProperty ("beams", state.getBeams().toString());
    o->setProperty ("slur", flag (state.getSlur()));
    o->setProperty ("lineType", state.getLineType().toString());
    o->setProperty ("writePlayback", flag (state.getWritePlayback()));
    o->setProperty ("noSpellKeepNoteHead", flag (state.getNoSpellKeepNoteHead()));
    o->setProperty ("nonWrittenAddBeams", state.getNonWrittenAddBeams());
    return juce::var (o);
}

juce::var ActionInsertDiagram::buildArg (const LvState& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("pedaling", state.getPedaling().toString());
    return juce::var (o);
}

Lyrvane::Lyrvane() = default;

Lyrvane::~Lyrvane() = default;

juce::String Lyrvane::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Lyrvane.plg").get();
}

void Lyrvane::onOpenInterface (bool, juce::String payload)
{
    if (! stateRetrieved)
    {
        // The kit hands the tool its places only after building it.
        stateRetrieved = true;
        retrieveStateFileInPlace (state.getTree(), stateFileName);
    }
    setPedalingFromPayload (payload);
    createAndShowGadget();
}

void Lyrvane::setPedalingFromPayload (const juce::String& payload)
{
    if (payload.isEmpty())
        return;
    juce::var parsed;
    if (text::parseOutsideJson (payload, parsed).failed())
        return;
    const auto name = parsed.getProperty ("name", {}).toString();
    const bool major = parsed.getProperty ("isMajor", false);
    setPedalingFromKey (music::Key::fromName (name.toStdString(), major ? music::Key::Major : music::Key::Minor));
}

void Lyrvane::setPedalingFromKey (const music::Key& key)
{
    // A key the tables cannot spell (lower case, "Fb") has no signature to
    // set: the pedals the user last set are worth more than all natural.
    if (! key.isInKeyTables())
        return;
    state.setPedaling (LvPedaling::fromKey (key));
}

void Lyrvane::createAndShowGadget()
{
    gadget = std::make_unique<LvGadget> (state);
    auto* shown = gadget.get();
    shown->onClose = [this] { closeGadget(); };
    shown->onApply = [this] { apply(); };
    shown->onInsertDiagram = [this] { insertDiagram(); };
    shown->onUndo = [this] { sendAction (undoAction, false); };
    shown->onRedo = [this] { sendAction (redoAction, false); };
    showGadget (shown, GadgetState (state.getTree()));
}

void Lyrvane::closeGadget()
{
    storeStateFile (state.getTree(), stateFileName);
    if (gadget != nullptr)
    {
        // The close button runs this from inside the window's own handler:
        // the window leaves the screen now and is deleted once it returns.
        gadget->setVisible (false);
        juce::MessageManager::callAsync ([closed = std::shared_ptr<LvGadget> (gadget.release())] {});
    }
}

void Lyrvane::apply()
{
    applyAction.setArg (ActionApply::buildArg (state));
    applyAction.setOnResponse ([this, alive = getLifetimeToken()] (juce::var)
                               {
        if (! alive.expired())
            sendAction (applyPostProcessAction, false); });
    sendAction (applyAction, false);
}

void Lyrvane::insertDiagram()
{
    insertDiagramAction.setArg (ActionInsertDiagram::buildArg (state));
    sendAction (insertDiagramAction, false);
}
} // namespace lv
