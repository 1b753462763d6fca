#pragma once

#include "tools/syv/model/Signature.h"
#include "tools/syv/model/SignatureDys.h"

namespace syv
{
/** A signature with the heights of its accidentals ("SIGNATURE_LAYOUT"):
    the editor's, the state file's and each target staff's. */
class SignatureLayout
{
public:
    SignatureLayout() : tree (ids::SIGNATURE_LAYOUT) {}
    explicit SignatureLayout (juce::ValueTree t) : tree (std::move (t)) {}

    /** The "SIGNATURE" child; created when missing. */
    Signature getOrCreateSignature();

    /** No dys when "DYS" is absent. */
    SignatureDys getDys() const { return SignatureDys::fromString (tree.getProperty (ids::DYS).toString()); }
    bool hasDys() const { return tree.hasProperty (ids::DYS); }
    void setDys (const SignatureDys& dys) { tree.setProperty (ids::DYS, dys.toString(), nullptr); }

    /** {"signature": the host's argument form, "dys": [ints]}. */
    juce::var toVar() const;

    /** layout = { "signature": signature, "dys": [int] | text }; wraps a new
        tree, empty when v is not an object; a missing "dys" leaves none. */
    void fromVar (const juce::var& v);

    /** The tag form, one JSON text in lines: `{"signature":[`, one tag slot
        per line (each but the last ending in ","), `],"dys":[...]}`. */
    juce::StringArray toTagLines() const;

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};

/** A staff's instrument transposition, sounding minus written, in diatonic
    steps and semitones (a B-flat clarinet is -1 and -2). */
struct StaffTransposition
{
    int staffNum = 0;
    int diatonicTransposition = 0;
    int chromaticTransposition = 0;

    /** An octave transposition counts as concert. */
    bool isTransposing() const { return diatonicTransposition % 7 != 0 || chromaticTransposition % 12 != 0; }
};

/** The signature of one target staff, as the host will write it. */
struct StaffSigLayout
{
    int staffNum = 0;
    StaffTransposition transposition;
    int centralDiatonicPitch = 41;
    juce::String clefStyleId = "clef.treble";
    juce::ValueTree layout { ids::SIGNATURE_LAYOUT }; // detached, owned by this record

    /** The layout's toVar with "staffNum" added last. */
    juce::var toVar() const;
};
} // namespace syv
