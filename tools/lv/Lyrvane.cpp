#include "tools/lv/Lyrvane.h"

#include "engine/text/OutsideText.h"

namespace lv
{
namespace
{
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

Lyrvane::Lyrvane() : ToolShell ("state.xml") {}

Lyrvane::~Lyrvane() = default;

void Lyrvane::onOpenInterface (const Summons& summons)
{
    setPedalingFromPayload (summons.hostPayload);
    createAndShowGadget();
}

std::optional<LvPedaling> Lyrvane::pedalingOfPayload (const juce::String& payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    const auto parsed = text::parseOutsideJson (payload);
    if (! parsed.ok())
        return std::nullopt;
    const auto name = parsed->getProperty ("name", {}).toString();
    const bool major = parsed->getProperty ("isMajor", false);
    return pedalingOfKey (music::Key::fromName (name.toStdString(), major ? music::Key::Major : music::Key::Minor));
}

std::optional<LvPedaling> Lyrvane::pedalingOfKey (const music::Key& key)
{
    // A key the tables cannot spell (lower case, "Fb") has no signature to
    // set: the pedals the user last set are worth more than all natural.
    if (! key.isInKeyTables())
        return std::nullopt;
    return LvPedaling::fromKey (key);
}

void Lyrvane::setPedalingFromPayload (const juce::String& payload)
{
    if (const auto pedaling = pedalingOfPayload (payload))
        state.setPedaling (*pedaling);
}

void Lyrvane::setPedalingFromKey (const music::Key& key)
{
    if (const auto pedaling = pedalingOfKey (key))
        state.setPedaling (*pedaling);
}

void Lyrvane::createAndShowGadget()
{
    auto next = std::make_unique<LvGadget> (state);
    next->onClose = [this] { closeGadget(); };
    next->onApply = [this] { apply(); };
    next->onInsertDiagram = [this] { insertDiagram(); };
    next->onUndo = [this] { sendAction (undoAction, false); };
    next->onRedo = [this] { sendAction (redoAction, false); };
    showWindow (std::move (next));
}

void Lyrvane::apply()
{
    applyAction.setArg (ActionApply::buildArg (state));
    applyAction.setOnResponse ([this] (juce::var) { sendAction (applyPostProcessAction, false); });
    sendAction (applyAction, false);
}

void Lyrvane::insertDiagram()
{
    insertDiagramAction.setArg (ActionInsertDiagram::buildArg (state));
    sendAction (insertDiagramAction, false);
}
} // namespace lv
