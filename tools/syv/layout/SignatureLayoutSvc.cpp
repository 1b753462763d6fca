/*
 * Works out which accidentals a staff shows and how far each sits from the middle line. A concert
 * staff keeps the editor's slots and moves their heights to its clef; a transposing staff gets new
 * slots from getTransposedSignature() and heights from the conventional series. Heights are dys:
 * 16 units per staff step, 0 on the middle line, positive upwards, one per slot in slot order.
 * Both apply methods derive the dys from the layout's slots, so the signature must be in the
 * layout before they are called.
 */
#include "tools/syv/layout/SignatureLayoutSvc.h"

#include <climits>
#include <cmath>

namespace syv
{
namespace
{
// Rounding down keeps negative numbers in the right octave: -1 gives -7, where integer division
// would give 0.
int octaveBase (int n) { return (int) std::floor (n / 7.0) * 7; }

// Five steps each way make eleven positions, so every letter fits at least once and some letters
// twice.
bool inRange (int candidate, int centre) { return std::abs (candidate - centre) <= 5; }

// The slots' letters and types, at most 16.
struct SlotReading
{
    int pitchClass;
    Accidental::Type type;
};

std::vector<SlotReading> readSlots (SignatureLayout& layout)
{
    std::vector<SlotReading> slots;
    for (const auto& t : layout.getOrCreateSignature().getSlotList())
    {
        // Slots beyond the limit get no dy of their own.
        if ((int) slots.size() == SignatureDys::maxCount)
            break;
        const SignatureSlot slot (t);
        slots.push_back ({ slot.getPitchClassId(), slot.getAccidentalType() });
    }
    return slots;
}

void storeFolded (SignatureLayout& layout, int centre)
{
    const auto dys = layout.getDys();
    SignatureDys folded;
    for (int i = 0; i < dys.size(); ++i)
        folded.add (SignatureLayoutSvc::foldDy (dys[i], centre));
    layout.setDys (folded);
}
} // namespace

SignatureLayoutSvc::ClefType SignatureLayoutSvc::clefTypeFromStyleId (juce::StringRef styleId)
{
    // "clef.soprano.mezzo" before "clef.soprano": the first match wins.
    static const std::pair<const char*, ClefType> prefixes[] {
        { "clef.tenor", ClefType::Tenor },    { "clef.bass", ClefType::Bass },           { "clef.sub-bass", ClefType::Bass },
        { "clef.baritone", ClefType::Bass },  { "clef.alto", ClefType::Alto },           { "clef.soprano.mezzo", ClefType::Alto },
        { "clef.treble", ClefType::Treble },  { "clef.violin", ClefType::Treble },       { "clef.soprano", ClefType::Treble },
    };
    const juce::String id (styleId);
    for (const auto& [prefix, type] : prefixes)
        if (id.startsWith (prefix))
            return type;
    // An unknown id still gets positions, since fullSeriesDiatonics() asks only whether the clef
    // is Tenor and otherwise works from the centre.
    return ClefType::Other;
}

int SignatureLayoutSvc::diatonicNear (int pitchClass, int target)
{
    // The letter in the target's own octave is not always the nearest. For B (6) and target 43 the
    // base is 48, five steps away, while 41 is only two away and wins.
    const auto base = octaveBase (target) + pitchClass;
    auto best = base - 21;
    for (auto c = base - 14; c <= base + 21; c += 7)
        if (std::abs (c - target) < std::abs (best - target))
            best = c;
    return best;
}

std::array<int, 7> SignatureLayoutSvc::fullSeriesDiatonics (ScaleAccidentalsType kind, ClefType clef, int centre)
{
    const bool sharps = kind == ScaleAccidentalsType::Sharps;
    const auto* circle = sharps ? PitchClass::kSharpCircle : PitchClass::kFlatCircle;
    static constexpr int sharpPattern[6] { -1, +1, -1, -1, +1, -1 };
    static constexpr int alternating[6] { +1, -1, +1, -1, +1, -1 };
    const bool tenorSharps = sharps && clef == ClefType::Tenor;
    const auto* pattern = sharps && ! tenorSharps ? sharpPattern : alternating;
    const bool takeHighest = sharps && ! tenorSharps;

    std::array<int, 7> series {};
    {
        const auto base = octaveBase (centre) + circle[0];
        std::optional<int> chosen;
        // Candidates rise, so overwriting keeps the highest one in range; otherwise the first and
        // lowest stays. For sharps at centre 41, F fits at 38 and 45, and 45 is taken.
        for (auto c = base - 21; c <= base + 21; c += 7)
            if (inRange (c, centre) && (! chosen || takeHighest))
                chosen = c;
        series[0] = chosen ? *chosen : diatonicNear (circle[0], centre);
    }

    for (int i = 1; i < 7; ++i)
    {
        const auto prev = series[(size_t) i - 1];
        const auto direction = pattern[i - 1];
        const auto base = octaveBase (centre) + circle[i];
        std::optional<std::pair<int, int>> best; // candidate, score
        for (auto c = base - 21; c <= base + 21; c += 7)
        {
            const bool onSide = direction > 0 ? c > prev : c < prev;
            // The weights rank the tests: the pattern's side of the previous accidental comes
            // first, then the range, then closeness. Sharps at centre 41 come out as 45, 42, 46,
            // 43, 40, 44, 41.
            const auto score = (onSide ? 1000 : 0) + (inRange (c, centre) ? 100 : 0) - std::abs (c - prev);
            if (! best || score > best->second)
                best = std::make_pair (c, score);
        }
        series[(size_t) i] = best->first;
    }
    return series;
}

int SignatureLayoutSvc::standardDiatonicFor (int pitchClass, Accidental::Type type, ClefType clef, int centre)
{
    // The series is in circle order, so the letter's circle index finds its entry. Quarter tones
    // use the positions of their family.
    if (Accidental::isSharpFamily (type))
        return fullSeriesDiatonics (ScaleAccidentalsType::Sharps, clef, centre)[(size_t) PitchClass::sharpCircleIndex (pitchClass)];
    if (Accidental::isFlatFamily (type))
        return fullSeriesDiatonics (ScaleAccidentalsType::Flats, clef, centre)[(size_t) PitchClass::flatCircleIndex (pitchClass)];
    return diatonicNear (pitchClass, centre);
}

int SignatureLayoutSvc::foldDy (int dy, int centre)
{
    const auto s = dy / 16;
    if (s >= -5 && s <= 5)
        return s * 16;
    // Whole octaves keep the letter. With centre 41, a dy of 96 is six steps up at 47; one octave
    // down is 40, so the result is -16.
    auto p = centre + s;
    while (std::abs (p - centre) > 5)
        p += p > centre ? -7 : 7;
    return (p - centre) * 16;
}

void SignatureLayoutSvc::applyConcertLayout (SignatureLayout layout, SignatureDys editorDys, int centre)
{
    const auto slots = readSlots (layout);
    SignatureDys dys;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // The editor's height is only a target, and the slot's letter decides the line. B with dy
        // 0 on a staff with centre 29 goes to 27, the nearest B, which gives -32. A slot without
        // an editor dy aims at the middle line.
        const auto steps = (int) i < editorDys.size() ? editorDys[(int) i] / 16 : 0;
        dys.add ((diatonicNear (slots[i].pitchClass, centre + steps) - centre) * 16);
    }
    layout.setDys (dys);

    // On the treble staff the user's own placement stands, even off the staff.
    if (centre != 41)
        storeFolded (layout, centre);
}

void SignatureLayoutSvc::applyTransposedLayout (SignatureLayout layout, juce::StringRef clefStyleId, int centre)
{
    const auto clef = clefTypeFromStyleId (clefStyleId);
    SignatureDys dys;
    for (const auto& slot : readSlots (layout))
        dys.add ((standardDiatonicFor (slot.pitchClass, slot.type, clef, centre) - centre) * 16);
    layout.setDys (dys);
    // Because side outranks range in the series, a position can lie too far out. For sharps at
    // centre 40 the third one lands on 46, six steps up, and is folded to 39.
    storeFolded (layout, centre);
}

//==============================================================================
namespace
{
struct WrittenSlot
{
    int pitchClass;
    Accidental::Type accidentalType;
    int sourceIndex;
};

void sortByFamilyAndCircle (std::vector<WrittenSlot>& slots)
{
    int firstSharp = INT_MAX, firstFlat = INT_MAX;
    for (const auto& s : slots)
    {
        if (Accidental::isSharpFamily (s.accidentalType))
            firstSharp = std::min (firstSharp, s.sourceIndex);
        else if (Accidental::isFlatFamily (s.accidentalType))
            firstFlat = std::min (firstFlat, s.sourceIndex);
    }
    // The family whose accidental came first in the concert signature leads. Letters altered only
    // by the transposition carry INT_MAX and so do not affect this choice unless no family has a
    // real index.
    const bool sharpsFirst = firstSharp <= firstFlat;

    auto rank = [sharpsFirst] (const WrittenSlot& s) {
        if (Accidental::isSharpFamily (s.accidentalType))
            return sharpsFirst ? 0 : 1;
        if (Accidental::isFlatFamily (s.accidentalType))
            return sharpsFirst ? 1 : 0;
        return 2;
    };
    auto key = [] (const WrittenSlot& s) {
        if (Accidental::isSharpFamily (s.accidentalType))
            return PitchClass::sharpCircleIndex (s.pitchClass);
        if (Accidental::isFlatFamily (s.accidentalType))
            return PitchClass::flatCircleIndex (s.pitchClass);
        return s.sourceIndex;
    };
    std::stable_sort (slots.begin(), slots.end(), [&] (const WrittenSlot& a, const WrittenSlot& b) {
        if (rank (a) != rank (b))
            return rank (a) < rank (b);
        return key (a) < key (b);
    });
}

Accidental::Type nearestType (float a)
{
    auto best = Accidental::Natural;
    // Natural is the starting choice and only a strictly smaller distance replaces it, so 0.25
    // stays Natural. Values beyond one semitone end at Sharp or Flat.
    auto bestDistance = std::abs (a);
    const std::pair<float, Accidental::Type> choices[] {
        { -1.0f, Accidental::Flat }, { -0.5f, Accidental::QuarterFlat }, { 0.5f, Accidental::QuarterSharp }, { 1.0f, Accidental::Sharp }
    };
    for (const auto& [value, type] : choices)
        if (std::abs (a - value) < bestDistance)
        {
            best = type;
            bestDistance = std::abs (a - value);
        }
    return best;
}
} // namespace

Signature SignatureTranspositionSvc::getTransposedSignature (Signature concert, StaffTransposition t)
{
    using music::Pitch;
    float alteration[7] {};
    int firstIndex[7] { INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX };

    if (const auto list = concert.findSlotList())
    {
        for (int i = 0; i < list->getNumChildren(); ++i)
        {
            const SignatureSlot slot (list->getChild (i));
            const auto pc = slot.getPitchClassId();
            // For a repeated letter the last slot sets the alteration, while the first one sets
            // its place in the order.
            alteration[pc] = (float) Accidental::milliSemitonesOffset (slot.getAccidentalType()) / 1000.0f;
            if (firstIndex[pc] == INT_MAX)
                firstIndex[pc] = i;
        }
    }

    Pitch s[7];
    for (int k = 0; k < 7; ++k)
        s[k] = Pitch::fromDiatonicNumberAndAcc (Pitch::concertC().diatonicNumber + k, alteration[k]);

    Pitch w[7];
    // Concert C is converted to its written pitch, and the loop below climbs from it by the
    // concert scale's own intervals. With no accidentals and a transposition of -1 step and -2
    // semitones, the walk starts on D (8, chromatic 14). F and C then come out one semitone above
    // their naturals, giving two sharps.
    w[0] = Pitch::fromDiatonicNumberAndChromatic (Pitch::concertC().diatonicNumber - t.diatonicTransposition,
                                                  Pitch::concertC().getChromatic() - (float) t.chromaticTransposition + alteration[0]);
    for (int k = 0; k < 6; ++k)
        w[k + 1] = Pitch::fromDiatonicNumberAndChromatic (w[k].diatonicNumber + 1, w[k].getChromatic() + (s[k + 1].getChromatic() - s[k].getChromatic()));

    std::vector<WrittenSlot> written;
    // The exact comparison with zero works because whole and half semitones have exact float
    // values. Unaltered letters get no slot.
    for (int k = 0; k < 7; ++k)
        if (w[k].alteration != 0.0f)
            written.push_back ({ PitchClass::fromDiatonicNumber (w[k].diatonicNumber).getId(), nearestType (w[k].alteration), firstIndex[k] });

    sortByFamilyAndCircle (written);

    Signature result;
    auto list = result.getSlotList();
    for (size_t n = 0; n < written.size(); ++n)
    {
        juce::ValueTree slot (ids::SIGNATURE_SLOT);
        slot.setProperty (ids::sortOrder, (int) n, nullptr);
        slot.setProperty (ids::accidentalType, Accidental::typeToString (written[n].accidentalType), nullptr);
        slot.setProperty (ids::pitchClass, PitchClassId_toString (written[n].pitchClass), nullptr);
        list.appendChild (slot, nullptr);
    }
    return result;
}
} // namespace syv
