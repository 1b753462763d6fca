#pragma once

#include "engine/product/ToolShell.h"
#include "lang/Outcome.h"
#include "music/Key.h"
#include "tools/lv/LvActions.h"
#include "tools/lv/window/LvGadget.h"

#include <optional>

namespace lv
{
/** The Lyrvane tool: sets harp pedals from the key at the selection and
    writes glissandi and pedal diagrams into the score. Message thread. */
class Lyrvane : public ToolShell<LvState, LvGadget>
{
public:
    static constexpr ToolFacts facts { .code = "LV",
                                       .internalName = "Lyrvane",
                                       .displayName = "Lyrvane" };

    Lyrvane();
    ~Lyrvane() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Sets the pedals from the payload's key, then shows a new window,
        over which a key that sets no pedals is refused with why. */
    void onOpenInterface (const Summons& summons) override;

    /** The pedals of the key's signature; a key outside the key tables
        keeps the pedaling held. */
    void setPedalingFromKey (const music::Key& key);
    /** Reads {name, isMajor}; an empty payload or one that is no JSON
        changes nothing, and a key that cannot set the pedals keeps them.
        Answers whether the pedals were set (false when the payload named
        no key), or why the key sets none (pedalingOfPayloadKey). */
    lang::Outcome<bool> setPedalingFromPayload (const juce::String& payload);

    /** The pedals of the key a summons' payload names ({name, isMajor});
        none for an empty payload, one that is no JSON object, or a key
        outside the key tables. */
    static std::optional<LvPedaling> pedalingOfPayload (const juce::String& payload);
    /** The pedals of the key's signature; none outside the key tables. */
    static std::optional<LvPedaling> pedalingOfKey (const music::Key& key);
    /** The pedals of the key a payload names, none when it carries no key
        (empty, no JSON); or why that key sets no pedals: a key past seven
        sharps or flats ("D# major needs 9 sharps"), whose double sharps or
        flats no pedal gives, or a name that is no key. */
    static lang::Outcome<std::optional<LvPedaling>> pedalingOfPayloadKey (const juce::String& payload);
    /** The same for a key name ({tonic letter}{"#" | "b"}, as the host
        names it) of that type. */
    static lang::Outcome<LvPedaling> pedalingOfKeyName (const juce::String& name, music::Key::Type type);

    void createAndShowGadget();
    /** Saves "state.xml" and deletes the window; the tool stays. */
    void closeGadget() { closeWindow(); }
    void apply();
    void insertDiagram();

    LvGadget* getGadget() const { return getWindow(); }

private:
    void alert (const juce::String& text);

    ActionApply applyAction;
    NamedAction applyPostProcessAction = actionApplyPostProcess();
    ActionInsertDiagram insertDiagramAction;
    NamedAction undoAction = actionUndo();
    NamedAction redoAction = actionRedo();
};
} // namespace lv
