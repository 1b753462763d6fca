/*
 * Checks the values, slots, signatures, layouts and state that hold a key signature, mostly by
 * reading JSON or text in and writing it out again. Readers accept several spellings and drop what
 * they do not know, while the typed getters supply a default for what is absent or unknown. A
 * layout has two written forms, one for the host and one as tag lines, and both go back in through
 * fromVar. State adds the upgrade of older trees, done in place on the tree it is given.
 */
#include "tools/syv/model/State.h"

#include <gtest/gtest.h>

using namespace syv;

namespace
{
juce::ValueTree slotOf (const char* json) { return SignatureSlot::fromVar (juce::JSON::parse (json)); }

// Stores a raw value past fromVar, so the getters can be tested on data that the reader would have
// corrected or dropped.
juce::ValueTree slotWith (const juce::Identifier& key, const juce::var& value)
{
    return juce::ValueTree (ids::SIGNATURE_SLOT).setProperty (key, value, nullptr);
}
} // namespace

TEST (SyvValues, AccidentalsAndLetters)
{
    EXPECT_EQ (Accidental (Accidental::QuarterSharp).getProps().glyph, juce::String::charToString (0xb5));
    EXPECT_EQ (Accidental (Accidental::QuarterFlat).getProps().font, 1);
    // Out-of-range types have no common fallback: the properties come from Sharp's row, while the
    // offset of such a type is 0.
    EXPECT_EQ (Accidental ((Accidental::Type) 9).getProps().sibeliusSymbolId, 262); // Sharp's row
    EXPECT_EQ (Accidental::typeToString ((Accidental::Type) 9), "");
    EXPECT_EQ (Accidental::milliSemitonesOffset ((Accidental::Type) -1), 0);
    EXPECT_FALSE (Accidental::typeFromString ("flat"));

    EXPECT_EQ (PitchClass::fromString (" e ")->toString(), "E");
    EXPECT_FALSE (PitchClass::fromString ("H"));
    EXPECT_FALSE (PitchClass::fromString ("Eb"));
    // Numbers below zero wrap round the seven letters, so the step under C is B and not an error.
    EXPECT_EQ (PitchClass::fromDiatonicNumber (-1).toString(), "B");
    EXPECT_EQ (PitchClass::sharpCircleIndex (PitchClass::E), 5);
    EXPECT_EQ (PitchClass::flatCircleIndex (PitchClass::E), 1);
    EXPECT_EQ (PitchClass::flatCircleIndex (7), 0);

    EXPECT_EQ (music::Pitch::naturalMidiFromDiatonic (-1), -1); // B below C0
    // Diatonic 9 is E, two steps above the C at 7, and its natural lies at 16, so 15.5 is half a
    // semitone lower.
    EXPECT_EQ (music::Pitch::fromDiatonicNumberAndChromatic (9, 15.5f).alteration, -0.5f); // E quarter-flat
}

TEST (SyvValues, DysText)
{
    // An entry that is no number becomes 0 instead of being skipped, since the position ties a
    // height to its slot: 48 must stay fourth.
    EXPECT_EQ (SignatureDys::fromString (" 16, -32 ,x,48 ").toString(), "16,-32,0,48");
    EXPECT_EQ (SignatureDys::fromString ("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17").size(), 16);
    EXPECT_EQ (SignatureDys::fromString ("  ").toString(), "");
    SignatureDys d;
    // The limit of 16 heights holds for arrays as well as for text; the surplus at the end is cut
    // off.
    d.setFromArray ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 });
    EXPECT_EQ (d.toArray().getLast(), 16);
}

TEST (SyvSignature, SlotsReadShortKeysFirstAndDropWhatTheyDoNotKnow)
{
    const auto both = slotOf (R"({"so": 2, "sortOrder": 5})");
    EXPECT_EQ ((int) both.getProperty (ids::sortOrder), 2);
    EXPECT_EQ (slotOf (R"({"pc": " e"})").getProperty (ids::pitchClass).toString(), "E");

    // A short key that is present wins even when its value is unknown: the long key's Sharp is not
    // used and nothing is stored. The Flat read below is the getter's default, not the text
    // "flat".
    const auto lower = slotOf (R"({"at": "flat", "accidentalType": "Sharp"})");
    EXPECT_FALSE (lower.hasProperty (ids::accidentalType));
    EXPECT_EQ (SignatureSlot (lower).getAccidentalType(), Accidental::Flat);

    // 38 is three steps above the C at 35, hence F. The number is used only where no letter is
    // given: in the next check an invalid letter blocks it.
    EXPECT_EQ (slotOf (R"({"dp": 38})").getProperty (ids::pitchClass).toString(), "F");
    EXPECT_FALSE (slotOf (R"({"pc": "H", "dp": 38})").hasProperty (ids::pitchClass));
    EXPECT_EQ ((double) slotOf (R"({"w": 1.5, "lm": "2"})").getProperty (ids::leftMargin), 2.0);
    EXPECT_EQ (SignatureSlot::fromVar ("x").getNumProperties(), 0);
    // An array is no object, though JUCE's var calls it one: reading one used to crash.
    EXPECT_EQ (SignatureSlot::fromVar (juce::JSON::parse ("[1]")).getNumProperties(), 0);

    // Unknown stored values read as Flat and C.
    EXPECT_EQ (SignatureSlot (slotWith (ids::pitchClass, "e")).getPitchClassId(), 0);
    EXPECT_EQ (SignatureSlot (slotWith (ids::accidentalType, "Bogus")).getAccidentalType(), Accidental::Flat);
}

TEST (SyvSignature, TheSlotArrayIsFoundInThreePlaces)
{
    struct Case
    {
        const char* json;
        int slots; // -1: no slot list
    };
    // The list may be the value itself or lie under sl or slots, and an sl that is no array gives
    // way to slots. The signature key is not looked into at this level. Finding does not create,
    // so -1 is distinct from an empty list.
    const Case cases[] = {
        { R"([{"pc": "B"}, {"pc": "E"}])", 2 },
        { R"({"sl": [{"pc": "B"}]})", 1 },
        { R"({"slots": [{}, {}, {}]})", 3 },
        { R"({"sl": 3, "slots": [{"pc": "A"}]})", 1 },
        { R"({"signature": []})", -1 },
        { "7", -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const Signature sig (Signature::fromVar (juce::JSON::parse (c.json)));
        const auto list = sig.findSlotList();
        EXPECT_EQ (list ? list->getNumChildren() : -1, c.slots);
    }
}

TEST (SyvSignature, HostFormAndTagFormRoundTrip)
{
    SignatureLayout layout;
    // The input leaves out leftMargin and one width, has a height given as text, and holds three
    // heights for two slots. The output fills the gaps with 0.0, turns the text into a number and
    // keeps the surplus height.
    layout.fromVar (juce::JSON::parse (R"({"signature": {"slots": [
        {"sortOrder": 0, "accidentalType": "QuarterFlat", "pitchClass": "E", "width": 12.5},
        {"sortOrder": 1, "accidentalType": "Flat", "pitchClass": "B"}]}, "dys": [48, "0", 7]})"));

    EXPECT_EQ (juce::JSON::toString (layout.toVar(), true),
               R"({"signature": {"slots": [{"sortOrder": 0, "accidentalType": "QuarterFlat", "sibeliusSymbolId": 259, "pitchClass": "E", )"
               R"("milliSemitonesOffset": -500, "width": 12.5, "leftMargin": 0.0}, {"sortOrder": 1, "accidentalType": "Flat", )"
               R"("sibeliusSymbolId": 258, "pitchClass": "B", "milliSemitonesOffset": -1000, "width": 0.0, "leftMargin": 0.0}]}, "dys": [48, 0, 7]})");

    // One line opens the array, one follows for each slot and one closes it, so two slots give
    // four lines. The last slot has no comma, or the joined text would not be valid JSON.
    const auto lines = layout.toTagLines();
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "{\"signature\":[");
    EXPECT_TRUE (lines[1].endsWith (","));
    EXPECT_FALSE (lines[2].endsWith (","));
    EXPECT_EQ (lines[3], "],\"dys\":[48, 0, 7]}");

    SignatureLayout back;
    back.fromVar (juce::JSON::parse (lines.joinIntoString ("")));
    EXPECT_EQ (back.getDys().toString(), "48,0,7");
    EXPECT_EQ (back.getOrCreateSignature().getSlotList().getChild (0).getProperty (ids::accidentalType).toString(), "QuarterFlat");

    StaffSigLayout staff;
    staff.staffNum = 3;
    EXPECT_EQ (juce::JSON::toString (staff.toVar(), true), R"({"signature": {"slots": []}, "dys": [], "staffNum": 3})");
    EXPECT_EQ (SignatureLayout().toTagLines().joinIntoString ("|"), "{\"signature\":[|],\"dys\":[]}");

    SignatureLayout textDys;
    textDys.fromVar (juce::JSON::parse (R"({"dys": "16, 32"})"));
    EXPECT_EQ (textDys.getDys().toString(), "16,32");
    // Signature::fromVar reads a bare array, but a layout needs an object around it and stays
    // empty here.
    SignatureLayout fromArray;
    fromArray.fromVar (juce::JSON::parse (R"([{"pc": "E"}])"));
    EXPECT_EQ (fromArray.getTree().getNumChildren(), 0);
    SignatureLayout none;
    none.fromVar (juce::JSON::parse (R"({"signature": []})"));
    EXPECT_FALSE (none.hasDys());
}

TEST (SyvState, OlderStatesMoveIntoALayoutWithLettersAndHeights)
{
    const auto legacy = juce::ValueTree::fromXml (R"(<SYV_STATE applyTarget="selectedStaves"><SIGNATURE><SLOT_LIST>
        <SIGNATURE_SLOT sortOrder="0" accidentalType="Flat" diatonicPitch="44"/>
        <SIGNATURE_SLOT sortOrder="1" accidentalType="Flat" diatonicPitch="40"/>
        </SLOT_LIST></SIGNATURE></SYV_STATE>)");
    // ValueTree is a handle to shared data, so the checks on legacy below see the changes made
    // through state.
    State state (legacy);
    auto layout = state.getOrCreateSignatureLayout();

    EXPECT_FALSE (legacy.getChildWithName (ids::SIGNATURE).isValid());
    EXPECT_EQ (layout.getTree().getParent(), legacy);
    const auto slots = layout.getOrCreateSignature().getSlotList();
    EXPECT_EQ (slots.getChild (0).getProperty (ids::pitchClass).toString(), "E");
    EXPECT_EQ (slots.getChild (1).getProperty (ids::pitchClass).toString(), "A");
    EXPECT_FALSE (slots.getChild (0).hasProperty (ids::diatonicPitch));
    // Heights are counted from 41, at 16 a step: 44 is three steps up, 48, and 40 is one down,
    // -16. The same numbers give the letters, E and A.
    EXPECT_EQ (layout.getTree().getProperty (ids::DYS).toString(), "48,-16");
    EXPECT_EQ (state.getApplyTarget().toString(), "AllStaves"); // the case counts
    EXPECT_TRUE (state.getApplyPitchShift());

    // Dys already there stand; letters still come from the legacy numbers.
    const auto kept = juce::ValueTree::fromXml (R"(<SYV_STATE><SIGNATURE_LAYOUT DYS="5,6"><SIGNATURE><SLOT_LIST>
        <SIGNATURE_SLOT diatonicPitch="43"/></SLOT_LIST></SIGNATURE></SIGNATURE_LAYOUT></SYV_STATE>)");
    // Number 43 gives the letter D, and would give a height of 32, but the stored 5,6 are not
    // recalculated, even though there are two of them for one slot.
    auto keptLayout = State (kept).getOrCreateSignatureLayout();
    EXPECT_EQ (keptLayout.getDys().toString(), "5,6");
    EXPECT_EQ (keptLayout.getOrCreateSignature().getSlotList().getChild (0).getProperty (ids::pitchClass).toString(), "D");
    EXPECT_EQ (State (kept).getOrCreateSignatureLayout().getTree(), keptLayout.getTree()); // found again, not made anew
}
