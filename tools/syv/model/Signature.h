#pragma once

#include "tools/syv/model/Accidental.h"
#include "tools/syv/model/Ids.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace syv
{
/** One accidental of a signature bound to a letter ("SIGNATURE_SLOT"). */
class SignatureSlot
{
public:
    explicit SignatureSlot (juce::ValueTree t) : tree (std::move (t)) {}

    /** The stored type; an unrecognised or missing name reads as Flat. */
    Accidental::Type getAccidentalType() const;
    /** The stored letter's id; an unrecognised or missing letter reads as C. */
    int getPitchClassId() const;
    int getSortOrder() const { return tree.getProperty (ids::sortOrder, 0); }

    /** slot = { ("so" | "sortOrder"): int, ("at" | "accidentalType"): name,
                 ("pc" | "pitchClass"): letter | ("dp" | "diatonicPitch"): int,
                 ("w" | "width"): number, ("lm" | "leftMargin"): number }
        The short key wins; a name or letter not recognised is not stored;
        the diatonic pitch counts only without either letter key. Anything
        but an object gives an empty slot. */
    static juce::ValueTree fromVar (const juce::var& v);

    /** {"so", "at", "pc"}: the tag form, without width and left margin. */
    juce::var toTagVar() const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** The accidental's name ("Flat" ... "Natural"); empty outside the list. */
juce::String AccidentalType_toString (Accidental::Type t);
/** The letter of a pitch class ("C" ... "B"); empty outside 0 to 6. */
juce::String PitchClassId_toString (int id);
/** The index of the exact match, or 0 (Flat) when there is none. */
Accidental::Type AccidentalType_fromString (const juce::String& name);
/** The index of the exact match, or 0 (C) when there is none. */
int PitchClassId_fromString (const juce::String& letter);

/** A custom key signature ("SIGNATURE"): its slots in display order. */
class Signature
{
public:
    Signature() : tree (ids::SIGNATURE) {}
    explicit Signature (juce::ValueTree t) : tree (std::move (t)) {}

    /** Created when missing. */
    juce::ValueTree getSlotList();
    std::optional<juce::ValueTree> findSlotList() const;

    /** signature = slot-array | { "sl": slot-array } | { "slots": slot-array };
        anything else gives a signature without a slot list. */
    static juce::ValueTree fromVar (const juce::var& v);

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** The argument form of a signature for the host: {"slots": [{"sortOrder",
    "accidentalType", "sibeliusSymbolId", "pitchClass", "milliSemitonesOffset",
    "width", "leftMargin"}]}, keys in that order. */
juce::var buildSignatureArg (const Signature& signature);
} // namespace syv
