/*
 * Turns key signatures from JSON into value trees and back. Input goes through Signature::fromVar,
 * which makes one slot tree per array element with SignatureSlot::fromVar; output is either the
 * short tag form or the full argument form of buildSignatureArg. Parsing leaves out names it can't
 * recognise and the slot getters fill the gaps with defaults, so an incomplete slot can still be
 * written. The trees are shared handles: an edit through one wrapper shows in the others on the
 * same node.
 */
#include "tools/syv/model/Signature.h"

#include "engine/values/JsonObject.h"
#include "engine/values/NamedEnum.h"
#include "tools/syv/model/PayloadKeys.h"

namespace syv
{
namespace
{
// The value of the short key when present, else of the long one.
std::optional<juce::var> field (const juce::var& v, const char* shortKey, const char* longKey)
{
    // The pointer is used unchecked, so v must hold an object; SignatureSlot::fromVar returns
    // early for anything else.
    const auto* o = v.getDynamicObject();
    // Presence decides, not content: a short key holding null still hides the long one.
    if (o->hasProperty (shortKey))
        return o->getProperty (shortKey);
    if (o->hasProperty (longKey))
        return o->getProperty (longKey);
    return std::nullopt;
}

// Numbers may arrive as text: "12" gives 12, and text without leading digits gives 0.
int toInt (const juce::var& v) { return v.isString() ? v.toString().getIntValue() : (int) v; }
double toNumber (const juce::var& v) { return v.isString() ? v.toString().getDoubleValue() : (double) v; }

} // namespace

namespace
{
    struct AccidentalTypeNames
    {
        using Value = Accidental::Type;
        // A name's position is its value, so the order here has to match the enumerators of
        // Accidental::Type.
        static constexpr const char* names[] = { "Flat", "Sharp", "QuarterFlat", "QuarterSharp", "Natural" };
        static constexpr Value fallback = Accidental::Flat;
        static constexpr bool unknownWritesEmpty = true;
    };

    struct PitchClassIdNames
    {
        using Value = int;
        // Ids count the letters from C at 0, so "G" is 4.
        static constexpr const char* names[] = { "C", "D", "E", "F", "G", "A", "B" };
        static constexpr Value fallback = 0;
        static constexpr bool unknownWritesEmpty = true;
    };
} // namespace

juce::String AccidentalType_toString (Accidental::Type t) { return values::EnumText<AccidentalTypeNames>::toString (t); }
juce::String PitchClassId_toString (int id) { return values::EnumText<PitchClassIdNames>::toString (id); }
Accidental::Type AccidentalType_fromString (const juce::String& name) { return values::EnumText<AccidentalTypeNames>::fromString (name); }
int PitchClassId_fromString (const juce::String& letter) { return values::EnumText<PitchClassIdNames>::fromString (letter); }

//==============================================================================
Accidental::Type SignatureSlot::getAccidentalType() const
{
    return AccidentalType_fromString (tree.getProperty (ids::accidentalType).toString());
}

int SignatureSlot::getPitchClassId() const { return PitchClassId_fromString (tree.getProperty (ids::pitchClass).toString()); }

juce::ValueTree SignatureSlot::fromVar (const juce::var& v)
{
    juce::ValueTree slot (ids::SIGNATURE_SLOT);
    if (v.getDynamicObject() == nullptr)
        return slot;

    if (const auto so = field (v, "so", "sortOrder"))
        slot.setProperty (ids::sortOrder, toInt (*so), nullptr);
    // An unrecognised name is left out rather than stored as Flat; getAccidentalType supplies Flat
    // on reading.
    if (const auto at = field (v, "at", "accidentalType"))
        if (const auto type = Accidental::typeFromString (at->toString()))
            slot.setProperty (ids::accidentalType, Accidental::typeToString (*type), nullptr);
    // The key's presence settles the branch: a "pc" with an unknown letter stores nothing and
    // still keeps "dp" from being used, so the slot reads as C.
    if (const auto pc = field (v, "pc", "pitchClass"))
    {
        if (const auto letter = PitchClass::fromString (pc->toString()))
            slot.setProperty (ids::pitchClass, letter->toString(), nullptr);
    }
    else if (const auto dp = field (v, "dp", "diatonicPitch"))
        slot.setProperty (ids::pitchClass, PitchClass::fromDiatonicNumber (toInt (*dp)).toString(), nullptr);
    if (const auto w = field (v, "w", "width"))
        slot.setProperty (ids::width, toNumber (*w), nullptr);
    if (const auto lm = field (v, "lm", "leftMargin"))
        slot.setProperty (ids::leftMargin, toNumber (*lm), nullptr);
    return slot;
}

juce::var SignatureSlot::toTagVar() const
{
    // The getters' defaults apply here, so an empty slot is written as 0, "Flat" and "C".
    return values::jsonObject ({ { "so", getSortOrder() },
                                 { "at", AccidentalType_toString (getAccidentalType()) },
                                 { "pc", PitchClassId_toString (getPitchClassId()) } });
}

//==============================================================================
juce::ValueTree Signature::getSlotList()
{
    auto list = tree.getChildWithName (ids::SLOT_LIST);
    if (! list.isValid())
    {
        list = juce::ValueTree (ids::SLOT_LIST);
        // Appended to the shared node, so other wrappers of the same signature see the new list
        // too.
        tree.appendChild (list, nullptr);
    }
    return list;
}

std::optional<juce::ValueTree> Signature::findSlotList() const
{
    const auto list = tree.getChildWithName (ids::SLOT_LIST);
    return list.isValid() ? std::optional (list) : std::nullopt;
}

juce::ValueTree Signature::fromVar (const juce::var& v)
{
    const juce::Array<juce::var>* slots = v.getArray();
    // The three forms are tried in turn, and a "sl" that is not an array falls through to "slots".
    // The pointer refers to an array inside v, so v must stay unchanged while it is in use.
    if (slots == nullptr && v.getDynamicObject() != nullptr)
        slots = v[keys::sl].getArray();
    if (slots == nullptr && v.getDynamicObject() != nullptr)
        slots = v[keys::slots].getArray();

    juce::ValueTree signature (ids::SIGNATURE);
    // An empty array still gives an empty list; only input without an array leaves the list out.
    if (slots != nullptr)
    {
        juce::ValueTree list (ids::SLOT_LIST);
        // An element that is not an object still adds an empty slot, so the slots after it keep
        // the index that pairs them with their heights.
        for (const auto& s : *slots)
            list.appendChild (SignatureSlot::fromVar (s), nullptr);
        signature.appendChild (list, nullptr);
    }
    return signature;
}

juce::var buildSignatureArg (const Signature& signature)
{
    juce::Array<juce::var> slots;
    if (const auto list = signature.findSlotList())
    {
        for (const auto& t : *list)
        {
            const SignatureSlot slot (t);
            const auto type = slot.getAccidentalType();
            // The symbol id and the pitch offset are worked out from the type on each write, and
            // Signature::fromVar ignores them when this form is read back. Width and margin may be
            // stored as text, hence toNumber.
            slots.add (values::jsonObject ({ { "sortOrder", slot.getSortOrder() },
                                             { "accidentalType", Accidental::typeToString (type) },
                                             { "sibeliusSymbolId", Accidental (type).getProps().sibeliusSymbolId },
                                             { "pitchClass", PitchClassId_toString (slot.getPitchClassId()) },
                                             { "milliSemitonesOffset", Accidental::milliSemitonesOffset (type) },
                                             { "width", toNumber (t.getProperty (ids::width, 0)) },
                                             { "leftMargin", toNumber (t.getProperty (ids::leftMargin, 0)) } }));
        }
    }
    return values::jsonObject ({ { "slots", slots } });
}
} // namespace syv
