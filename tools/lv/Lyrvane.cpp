/*
 * Sets harp pedals from the key a summons carries and sends the resulting settings to the host as
 * actions. On opening, the payload is parsed into a key name and mode, which become either a
 * pedaling for the state or an error text. The window's callbacks then drive the rest: apply and
 * insertDiagram rebuild their argument from the state just before sending, while undo and redo
 * send theirs as they are. Applying takes two actions, the second sent from the response to the
 * first.
 */
#include "tools/lv/Lyrvane.h"

#include "engine/text/OutsideText.h"
#include "tools/lv/model/PayloadKeys.h"
#include "ui/gfx/Dialogs.h"

namespace lv
{
namespace
{
juce::String flag (bool b) { return b ? "1" : "0"; }

// The name stays as the payload gave it, because the error text quotes it.
struct PayloadKey
{
    juce::String name;
    music::Key::Type type;
};

/** The key a summons' payload names; none for an empty payload or one that
    is no JSON. A JSON value without "name" names C major. */
std::optional<PayloadKey> keyOfPayload (const juce::String& payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    const auto parsed = text::parseOutsideJson (payload);
    if (! parsed.ok())
        return std::nullopt;
    // A missing isMajor reads as false, which makes the key minor.
    const bool major = parsed->getProperty (keys::isMajor, false);
    return PayloadKey { parsed->getProperty (keys::name, {}).toString(), major ? music::Key::Major : music::Key::Minor };
}
} // namespace

juce::var ActionApply::buildArg (const LvState& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::pedaling, state.getPedaling().toString());
    o->setProperty (keys::spell, flag (state.getSpell()));
    o->setProperty (keys::writeGlissWord, flag (state.getWriteGlissWord()));
    o->setProperty (keys::beams, state.getBeams().toString());
    o->setProperty (keys::slur, flag (state.getSlur()));
    o->setProperty (keys::lineType, state.getLineType().toString());
    o->setProperty (keys::writePlayback, flag (state.getWritePlayback()));
    o->setProperty (keys::noSpellKeepNoteHead, flag (state.getNoSpellKeepNoteHead()));
    o->setProperty (keys::nonWrittenAddBeams, state.getNonWrittenAddBeams());
    return juce::var (o);
}

juce::var ActionInsertDiagram::buildArg (const LvState& state)
{
    auto* o = new juce::DynamicObject();
    o->setProperty (keys::pedaling, state.getPedaling().toString());
    return juce::var (o);
}

Lyrvane::Lyrvane() : ToolShell ("state.xml") {}

Lyrvane::~Lyrvane() = default;

void Lyrvane::onOpenInterface (const Summons& summons)
{
    // The pedals are set before the window is built, so it opens on the new setting. A failure is
    // reported only afterwards, when alert has the new window to pass along.
    const auto set = setPedalingFromPayload (summons.hostPayload);
    createAndShowGadget();
    if (! set.ok())
        alert (set.errorText());
}

std::optional<LvPedaling> Lyrvane::pedalingOfPayload (const juce::String& payload)
{
    const auto key = keyOfPayload (payload);
    if (! key)
        return std::nullopt;
    return pedalingOfKey (music::Key::fromName (key->name.toStdString(), key->type));
}

// Keeps apart what pedalingOfPayload folds into one empty result: a payload that names no key
// succeeds with an empty optional, while a key without a pedaling fails with the text to show.
lang::Outcome<std::optional<LvPedaling>> Lyrvane::pedalingOfPayloadKey (const juce::String& payload)
{
    const auto key = keyOfPayload (payload);
    if (! key)
        return std::optional<LvPedaling>();
    auto pedaling = pedalingOfKeyName (key->name, key->type);
    if (! pedaling.ok())
        return pedaling.failedAs<std::optional<LvPedaling>>();
    return std::optional<LvPedaling> (pedaling.get());
}

// The key tables decide; everything after the first lookup only works out why the key was refused.
lang::Outcome<LvPedaling> Lyrvane::pedalingOfKeyName (const juce::String& name, music::Key::Type type)
{
    if (const auto pedaling = pedalingOfKey (music::Key::fromName (name.toStdString(), type)))
        return *pedaling;

    // For a one-letter name, index 1 used below reads the string's terminating null, so the
    // accidental comes out as 0.
    const auto letter = name[0];
    const auto keep = juce::String (", so the pedals stay as they were.");
    static const juce::String letters ("FCGDAEB");
    // The search is case-sensitive, so a lower-case letter that gets this far also names no key.
    if (! letters.containsChar (letter))
        return lang::Outcome<LvPedaling>::failure ("\"" + name + "\" names no key" + keep);

    // Its place on the circle of fifths is its signature: F -1, C 0, G 1 ...
    const auto accidental = name[1] == '#' ? 1 : name[1] == 'b' ? -1 : 0;
    // A sharp or flat moves the key seven places along the circle, and minor lies three below the
    // major of the same name. D# major: index 3 - 1 + 7 = 9 sharps; Fb major: 0 - 1 - 7 = -8, so 8
    // flats.
    const auto signature = letters.indexOfChar (letter) - 1 + 7 * accidental - (type == music::Key::Minor ? 3 : 0);
    const auto count = std::abs (signature);
    const auto sign = signature > 0 ? juce::String ("sharp") : juce::String ("flat");
    // Seven accidentals alter each note of the scale once, so those beyond seven are doubles: the
    // 9 sharps of D# major leave 2 double sharps.
    const auto doubled = count - 7;
    const auto keyName = juce::String::charToString (letter) + (accidental > 0 ? "#" : accidental < 0 ? "b" : "")
                         + (type == music::Key::Minor ? " minor" : " major");
    return lang::Outcome<LvPedaling>::failure (keyName + " needs " + juce::String (count) + " " + sign + "s: " + juce::String (doubled)
                                               + " of its notes " + (doubled == 1 ? "is a double " : "are double ") + sign
                                               + (doubled == 1 ? "" : "s") + ", which no harp pedal gives" + keep);
}

void Lyrvane::alert (const juce::String& text)
{
    // Without a presenter the text is dropped.
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, getWindow());
}

std::optional<LvPedaling> Lyrvane::pedalingOfKey (const music::Key& key)
{
    // A key the tables cannot spell (lower case, "Fb") has no signature to
    // set: the pedals the user last set are worth more than all natural.
    if (! key.isInKeyTables())
        return std::nullopt;
    return LvPedaling::fromKey (key);
}

// Gives true when the pedals were set and false when the payload names no key. That case and a
// failure both leave the state untouched.
lang::Outcome<bool> Lyrvane::setPedalingFromPayload (const juce::String& payload)
{
    const auto pedaling = pedalingOfPayloadKey (payload);
    if (! pedaling.ok())
        return pedaling.failedAs<bool>();
    if (! pedaling.get())
        return false;
    state.setPedaling (*pedaling.get());
    return true;
}

// A key outside the tables changes nothing and, unlike the payload path, gives no message.
void Lyrvane::setPedalingFromKey (const music::Key& key)
{
    if (const auto pedaling = pedalingOfKey (key))
        state.setPedaling (*pedaling);
}

void Lyrvane::createAndShowGadget()
{
    auto next = std::make_unique<LvGadget> (state);
    // The callbacks capture this, so the window must not outlive the tool.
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
    // Set before sending, so that the reply finds its handler; the clean-up goes out only once the
    // host has answered.
    applyAction.setOnResponse ([this] (juce::var) { sendAction (applyPostProcessAction, false); });
    sendAction (applyAction, false);
}

void Lyrvane::insertDiagram()
{
    insertDiagramAction.setArg (ActionInsertDiagram::buildArg (state));
    sendAction (insertDiagramAction, false);
}
} // namespace lv
