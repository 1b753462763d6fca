/*
 * Checks where accidentals stand on a staff and how a concert signature becomes a written one.
 * Short texts such as "Flat:B Sharp:F" are turned into signatures, run through the layout or
 * transposition service, and compared as text again. Heights are worked out as diatonic numbers,
 * seven to the octave with C at the multiples of 7, and stored as offsets of 16 per step from the
 * staff's middle line.
 */
#include "tools/syv/layout/SignatureLayoutSvc.h"

#include <gtest/gtest.h>

using namespace syv;
using Svc = SignatureLayoutSvc;

namespace
{
// "Flat:E QuarterSharp:F ..." into a signature.
Signature signatureOf (const juce::String& slots)
{
    Signature sig;
    // The list is a handle onto the signature's own tree, so slots appended to it become part of
    // sig.
    auto list = sig.getSlotList();
    int n = 0;
    for (const auto& token : juce::StringArray::fromTokens (slots, " ", ""))
        list.appendChild (juce::ValueTree (ids::SIGNATURE_SLOT)
                              .setProperty (ids::sortOrder, n++, nullptr)
                              .setProperty (ids::accidentalType, token.upToFirstOccurrenceOf (":", false, false), nullptr)
                              .setProperty (ids::pitchClass, token.fromFirstOccurrenceOf (":", false, false), nullptr),
                          nullptr);
    return sig;
}

// Turns a signature back into the text form that signatureOf reads. Slots come in tree order, not
// by sortOrder, so a wrong order in the tree shows up in the comparison.
juce::String describe (const Signature& sig)
{
    juce::StringArray parts;
    if (const auto list = sig.findSlotList())
        for (const auto& s : *list)
            parts.add (s.getProperty (ids::accidentalType).toString() + ":" + s.getProperty (ids::pitchClass).toString());
    return parts.joinIntoString (" ");
}

juce::String series (Svc::ScaleAccidentalsType kind, Svc::ClefType clef, int centre)
{
    juce::StringArray parts;
    for (auto d : Svc::fullSeriesDiatonics (kind, clef, centre))
        parts.add (juce::String (d));
    return parts.joinIntoString (" ");
}

// The heights are left unset, so whatever a test reads from getDys() was put there by the service
// under test.
SignatureLayout layoutOf (const juce::String& slots)
{
    SignatureLayout layout;
    layout.getTree().appendChild (signatureOf (slots).getTree(), nullptr);
    return layout;
}
} // namespace

// Some ids contain the name of another clef: the mezzo id starts with the plain soprano one yet
// maps to Alto, and a sub-bass is a Bass. A suffix such as 8vb does not change the type.
TEST (SyvLayout, ClefsFromStyleIds)
{
    EXPECT_EQ (Svc::clefTypeFromStyleId ("clef.soprano.mezzo"), Svc::ClefType::Alto);
    EXPECT_EQ (Svc::clefTypeFromStyleId ("clef.soprano"), Svc::ClefType::Treble);
    EXPECT_EQ (Svc::clefTypeFromStyleId ("clef.percussion"), Svc::ClefType::Other);
    EXPECT_EQ (Svc::clefTypeFromStyleId ("clef.tenor.8vb"), Svc::ClefType::Tenor);
    EXPECT_EQ (Svc::clefTypeFromStyleId ("clef.sub-bass"), Svc::ClefType::Bass);
}

TEST (SyvLayout, FullSeriesPerClef)
{
    using K = Svc::ScaleAccidentalsType;
    using C = Svc::ClefType;
    struct Case
    {
        C clef;
        int centre;
        const char* sharps;
        const char* flats;
    };
    // Sharps run F C G D A E B and flats the other way round. With 41 (B) as the treble middle
    // line the sharps start at 45, the F four steps up. The tenor clef starts its sharps on the
    // low F, 31, instead of following the shape of the others.
    const Case cases[] = {
        { C::Treble, 41, "45 42 46 43 40 44 41", "41 44 40 43 39 42 38" },
        { C::Bass, 29, "31 28 32 29 26 30 27", "27 30 26 29 25 28 24" },
        { C::Alto, 35, "38 35 39 36 33 37 34", "34 37 33 36 32 35 31" },
        { C::Tenor, 33, "31 35 32 36 33 37 34", "34 37 33 36 32 35 31" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centre);
        EXPECT_EQ (series (K::Sharps, c.clef, c.centre), c.sharps);
        EXPECT_EQ (series (K::Flats, c.clef, c.centre), c.flats);
    }

    // A quarter tone stands where the full accidental of its letter would; a natural nearest the middle line.
    EXPECT_EQ (Svc::standardDiatonicFor (PitchClass::E, Accidental::QuarterFlat, C::Treble, 41), 44);
    EXPECT_EQ (Svc::standardDiatonicFor (PitchClass::C, Accidental::QuarterSharp, C::Treble, 41), 42);
    // F lies at 38 and 45; 38 is three steps from 41 and 45 is four, so the lower one is taken.
    EXPECT_EQ (Svc::standardDiatonicFor (PitchClass::F, Accidental::Natural, C::Treble, 41), 38);
}

TEST (SyvLayout, ConcertStavesKeepTheEditorsPlacementFoldedOffTheTrebleStaff)
{
    SignatureDys editor;
    editor.setFromArray ({ 160, -8 }); // B ten steps up, off the staff; -8 is no whole step
    auto treble = layoutOf ("Flat:B Flat:E QuarterSharp:F");
    // The 112 expected for B is seven steps, left unfolded at this centre. The -8 is cut to zero
    // steps, so E is sought around 41: 44 is three steps away and 37 four, which gives 48.
    Svc::applyConcertLayout (treble, editor, 41);
    // B nearest 51 is 48; the last slot has no editor dy: offset 0, F nearest the middle line
    EXPECT_EQ (treble.getDys().toString(), "112,48,-48");

    auto bass = layoutOf ("Flat:B Flat:E QuarterSharp:F");
    Svc::applyConcertLayout (bass, editor, 29);
    // B nearest 39 is 41, twelve steps up, folded to five; E nearest 29 is 30, F 31
    EXPECT_EQ (bass.getDys().toString(), "80,16,32");
}

TEST (SyvLayout, TransposedStavesTakeTheConventionalPlaces)
{
    auto treble = layoutOf ("Sharp:F QuarterSharp:C Flat:B Natural:G");
    // Offsets from 41: F sharp at 45 gives 64, C at 42 gives 16, B flat is on the line, and the
    // natural G takes the nearer 39, which gives -32.
    Svc::applyTransposedLayout (treble, "clef.treble", 41);
    EXPECT_EQ (treble.getDys().toString(), "64,16,0,-32");

    auto tenor = layoutOf ("Sharp:F Sharp:C Flat:B");
    // The low F of the tenor series shows here: 31 is two steps below 33, hence -32, while C at 35
    // gives 32 and B flat at 34 gives 16.
    Svc::applyTransposedLayout (tenor, "clef.tenor", 33);
    EXPECT_EQ (tenor.getDys().toString(), "-32,32,16");

    auto empty = layoutOf ("");
    Svc::applyTransposedLayout (empty, "clef.bass", 29);
    EXPECT_EQ (empty.getDys().size(), 0);
}

// Folding moves by whole octaves of seven steps, 112 units, so the letter stays the same: 96 - 112
// is -16, and -192 + 112 is -80. Five steps exactly, 80, is left alone.
TEST (SyvLayout, FoldingBringsAnyHeightWithinFiveSteps)
{
    EXPECT_EQ (Svc::foldDy (80, 29), 80);
    EXPECT_EQ (Svc::foldDy (96, 29), -16);   // six up is one down
    EXPECT_EQ (Svc::foldDy (-200, 41), -80); // twelve down (truncated) is five down
}

TEST (SyvTransposition, WrittenSignatures)
{
    struct Case
    {
        const char* concert;
        int diatonic, chromatic;
        const char* written;
    };
    // The intervals run from written to sounding pitch, so the written signature moves the other
    // way. For the clarinet, -1 and -2 raise concert B flat to a plain C, which cancels the C
    // sharp of the added F and C sharps and leaves F sharp.
    const Case cases[] = {
        { "QuarterFlat:E QuarterFlat:B", -5, -9, "Sharp:F QuarterSharp:C QuarterSharp:G" }, // alto saxophone
        { "Flat:B", -1, -2, "Sharp:F" },                                                      // B-flat clarinet
        { "Flat:B", -4, -7, "" },                                                             // horn in F: the flat cancels
        { "Flat:B", 0, 0, "Flat:B" },
        { "Sharp:F Flat:F", -1, -2, "Flat:G Sharp:F Sharp:C" }, // the later F decides; its index puts the flats first
        { "Flat:E Sharp:F", -1, -2, "Sharp:C Sharp:G" },        // G-sharp and C-sharp, in circle order
        { "", -1, -2, "Sharp:F Sharp:C" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.concert);
        StaffTransposition t { 1, c.diatonic, c.chromatic };
        EXPECT_EQ (describe (SignatureTranspositionSvc::getTransposedSignature (signatureOf (c.concert), t)), c.written);
    }

    // Whole octaves leave letters and accidentals as they are and do not count as transposing; a
    // chromatic shift without a diatonic one does.
    EXPECT_FALSE ((StaffTransposition { 1, -7, -12 }.isTransposing()));
    EXPECT_TRUE ((StaffTransposition { 1, 0, -1 }.isTransposing()));
    EXPECT_TRUE ((StaffTransposition { 1, -5, -9 }.isTransposing()));
}

TEST (SyvTransposition, TheFamilyOfTheEarlierConcertSlotLeads)
{
    // With no interval the accidentals stay the same, so the results show the ordering alone.
    const StaffTransposition concert { 1, 0, 0 };
    EXPECT_EQ (describe (SignatureTranspositionSvc::getTransposedSignature (signatureOf ("Sharp:F Flat:E"), concert)), "Sharp:F Flat:E");
    EXPECT_EQ (describe (SignatureTranspositionSvc::getTransposedSignature (signatureOf ("Flat:E Sharp:F"), concert)), "Flat:E Sharp:F");
    // Within a family the circle orders; the sort orders are renumbered.
    const auto sig = SignatureTranspositionSvc::getTransposedSignature (signatureOf ("Flat:A Flat:B Flat:E"), concert);
    EXPECT_EQ (describe (sig), "Flat:B Flat:E Flat:A");
    // A was slot 0 in the concert signature; it is now third and must carry 2.
    EXPECT_EQ ((int) sig.findSlotList()->getChild (2).getProperty (ids::sortOrder), 2);
}
