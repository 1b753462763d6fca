/*
 * Models pitch spelling, transposition and key signatures for a script runner working on an
 * in-memory score. A note is held as two numbers, a MIDI pitch and a count of letter steps with
 * seven to the octave, and its sharps or flats are worked out from the gap between them. Names are
 * parsed into that pair, intervals move both halves together, and noteName prints the pair back.
 * Keys sit in bars, either in the system staff for all staves or in one staff's own bar, and a
 * lookup walks backwards from a bar until it finds one. The registration function at the end binds
 * these helpers to the types scripts see, and most of its handlers check their arguments before
 * they touch the score.
 */
#include "tests/hosts/manuscript/FakeMusic.h"

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"

#include <algorithm>
#include <stdexcept>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // Indexed by letter, 0 to 6. Callers reduce a diatonic number modulo 7 first and must keep
    // negative numbers out, since C++ gives a negative remainder for them.
    constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C D E F G A B above C

    // The position in the string is the letter number used by naturals and by diatonic pitches.
    // Anything else gives -1, lower-case letters included, so a leading "b" is not read as the
    // note B.
    int letterIndex (juce::juce_wchar c)
    {
        return juce::String ("CDEFGAB").indexOfChar (c);
    }

    // A letter and the "#" or "b" signs after it; what follows (an octave, " major")
    // is not read.
    struct Spelling
    {
        int letter = 0;
        // Signed: sharps count up and flats count down, so "Bbb" gives -2.
        int accidentals = 0;
        int length = 0; // characters read
    };

    // Empty text has a null first character, which is no letter, so it gives nullopt. The number
    // of accidentals is not limited here; callers that need a limit test it themselves.
    std::optional<Spelling> readSpelling (const juce::String& text)
    {
        Spelling s;
        s.letter = letterIndex (text[0]);
        if (s.letter < 0)
            return std::nullopt;
        s.length = 1;
        // The first sign fixes the kind and the loop counts repeats of that sign alone. "F##4"
        // gives 2 accidentals and length 3, while "F#b" stops after the sharp with length 2. The
        // string's terminating null ends the loop.
        const auto sign = text[1];
        if (sign == '#' || sign == 'b')
            while (text[s.length] == sign)
            {
                s.accidentals += sign == '#' ? 1 : -1;
                ++s.length;
            }
        return s;
    }

    // Text after the spelling is ignored, so "Bb major" is accepted and read as B flat.
    Spelling keyNameArgument (const Value& v, const juce::String& where)
    {
        const auto text = ops::toText (v, where);
        const auto s = readSpelling (text);
        if (! s)
            throw ScriptError (where + ": '" + text + "' does not start with a note letter");
        return *s;
    }

    // The interval from one name to another, up or down within an octave: the
    // degree as Transpose takes it and the quality's code.
    struct NamedInterval
    {
        // Signed letter steps, so a third up is 2 and a third down is -2.
        int degree = 0;
        // Stays -1 when the interval has no quality code.
        int code = -1;
    };

    // Measures from the lower name up to the higher one whatever the direction, then puts the sign
    // back on the degree. C down to A takes A as low: 2 steps, 3 semitones against 4 for a major
    // third, so the result is degree -2 with code 4.
    NamedInterval intervalBetween (const Spelling& from, const Spelling& to, bool upward)
    {
        const auto& low = upward ? from : to;
        const auto& high = upward ? to : from;
        // Adding 7 before the remainder wraps past the octave: B up to D is (1 - 6 + 7) % 7 = 2
        // steps.
        const int steps = (high.letter - low.letter + 7) % 7;
        const int naturalSpan = steps == 0 ? 0 : (naturals[high.letter] - naturals[low.letter] + 12) % 12;
        // A sharp on the upper note widens the interval and a sharp on the lower one narrows it;
        // flats do the reverse.
        const int semitones = naturalSpan + high.accidentals - low.accidentals;
        constexpr int baseSemitones[] = { 0, 2, 4, 5, 7, 9, 11 };
        // The distance from the major or perfect interval with the same number of letters. B up to
        // F spans 6 semitones against 7, so delta is -1 and the code 4. C# up to Bb spans 9
        // against 11, and a delta of -2 yields code -1.
        const int delta = semitones - baseSemitones[steps];
        // Diminished, perfect or major, augmented; further alterations have no code.
        const int code = delta >= -1 && delta <= 1 ? 5 + delta : -1;
        return { upward ? steps : -steps, code };
    }

    // Transpose's interval: a degree counted from 0 (negative down; 0 is the
    // unison downward, as the kit's plug-ins read it) and a quality: the
    // kit's plug-ins pass a code (4 minor, or diminished on a unison, fourth
    // or fifth; 5 major or perfect; 6 augmented), the assistant's scripts one
    // of the constants IntervalMajor, IntervalMinor, IntervalPerfect,
    // IntervalAugmented and IntervalDiminished.
    std::pair<int, int> transposition (const Host& host, int64_t degree, int64_t quality)
    {
        // Tested on the 64-bit value, before the casts to int below could cut it down.
        if (degree > 50 || degree < -50)
            throw ScriptError ("NoteRest.Transpose: degree " + juce::String (degree) + " is out of range");
        // Turns the degree into a one-based interval number whose sign holds the direction. Degree
        // 2 becomes 3, a third up; degree 0 becomes -1, which is why a zero degree counts as
        // downward.
        const int number = degree > 0 ? (int) degree + 1 : (int) degree - 1;
        const int steps = std::abs (number) - 1;
        // Unisons, fourths, fifths and their octave compounds. This matters for IntervalDiminished
        // alone, where these lie one semitone under their base size and the others two.
        const bool perfect = steps % 7 == 0 || steps % 7 == 3 || steps % 7 == 4;
        // A constant that is not registered, or is not an integer, matches nothing, so the chain
        // below moves on to the next name.
        auto is = [&host, quality] (const char* constant)
        {
            const auto* value = host.getTypes().findConstant (constant);
            return value != nullptr && value->isInteger() && ops::toInteger (*value, constant) == quality;
        };
        int offset = 0; // semitones from the major or perfect interval
        // The plain codes are tried before the named constants, so a quality of 4, 5 or 6 is taken
        // as a code whatever the constants hold.
        if (quality >= 4 && quality <= 6)
            offset = (int) quality - 5;
        else if (is ("IntervalMajor") || is ("IntervalPerfect"))
            offset = 0;
        else if (is ("IntervalMinor"))
            offset = -1;
        else if (is ("IntervalAugmented"))
            offset = 1;
        else if (is ("IntervalDiminished"))
            offset = perfect ? -1 : -2;
        else
            throw ScriptError ("NoteRest.Transpose: interval type " + juce::String (quality) + " is not one the runner models (4, 5, 6 or an Interval constant)");
        // Whole octaves are counted apart from the rest. Degree 9 with code 4 is one octave plus a
        // minor third: 12 + 4 - 1 = 15 semitones.
        const int semitones = 12 * (steps / 7) + naturals[steps % 7] + offset;
        const int sign = number > 0 ? 1 : -1;
        // Both halves carry the same sign, so letters and semitones move together: degree -2 with
        // code 4 gives { -2, -3 }.
        return { sign * steps, sign * semitones };
    }

    // Strict on purpose of type: a number is refused here, not converted to a truth value.
    bool booleanArgument (const Value& v, const juce::String& where)
    {
        if (! v.isBoolean())
            throw ScriptError (where + " takes true or false, not " + v.describe());
        return v.getBoolean();
    }
    // Bar.AddKeySignature and Bar.AddKeySignatureFromText after the key:
    // (position, key, major [, double barline [, hidden [, one staff only]]]).
    // A double barline is put at the end of the bar before, in the system
    // staff; a key at the start of the score has none.
    Value addKeySignature (Host& host, FakeBar& b, Args& args, const juce::String& tonic, const juce::String& where)
    {
        // Arguments 0 to 2 are read without a size test, which relies on both callers being
        // registered with a minimum of three.
        const auto position = (int) ops::toInteger (args[0], where);
        // The bar's own length is already outside it, so a key cannot be put at the closing
        // barline.
        if (position < 0 || position >= b.length)
            throw ScriptError (where + ": no position " + juce::String (position) + " in the bar");
        const bool major = booleanArgument (args[2], where);
        // The size is tested before the argument is read, so an omitted flag counts as false.
        const bool doubleBarline = args.size() > 3 && booleanArgument (args[3], where);
        const bool hidden = args.size() > 4 && booleanArgument (args[4], where);
        const bool oneStaffOnly = args.size() > 5 && booleanArgument (args[5], where);
        const auto score = host.getActiveScore();
        const auto staff = b.staff.lock();
        // A key for one staff is refused on the system staff, because a key held there applies to
        // all staves.
        if (score == nullptr || staff == nullptr || (oneStaffOnly && staff->isSystemStaff))
            throw ScriptError (where + ": the bar is in no staff of a score open in the runner");
        auto key = std::make_shared<FakeKeySignature> (tonic, major, position);
        key->hidden = hidden;
        key->oneStaffOnly = oneStaffOnly;
        // Must come before the barline step: it throws if the bar number is outside the system
        // staff, and the index used below depends on that check.
        placeKeySignature (*score, b, key);
        if (doubleBarline && b.number > 1)
        {
            // Bars are numbered from 1 and stored from 0, so the bar before number 5 is at index
            // 3. The test for a number above 1 keeps this index from going below zero.
            auto& before = *score->systemStaff->bars[(size_t) b.number - 2];
            const auto* value = host.getTypes().findConstant ("SpecialBarlineDouble");
            auto& barline = before.addObject ("SpecialBarline", before.length);
            // Falls back to 0 when the constant is not registered.
            barline.barlineType = value != nullptr ? (int) ops::toInteger (*value, where) : 0;
        }
        return host.getTypes().wrap ("KeySignature", key);
    }

    // Moves every note by the interval (Transpose's degree, type and whether
    // double accidentals stay), or none when one would go out of range.
    Value transposeNotes (const Host& host, const std::vector<FakeNote*>& notes, Args& args, const juce::String& what)
    {
        const auto [steps, semitones] = transposition (host, ops::toInteger (args[0], what), ops::toInteger (args[1], what));
        // When the third argument is left out, double accidentals are respelled.
        const bool keepDouble = args.size() > 2 && booleanArgument (args[2], what);
        // The first pass only checks, so an error on one note of a chord leaves the whole chord as
        // it was.
        for (const auto* n : notes)
        {
            const int pitch = n->pitch + semitones;
            const int diatonic = n->diatonicPitch + steps;
            // A negative diatonic number has no valid index into naturals. The value -100 lies
            // more than 2 from any MIDI pitch, so the test below refuses it.
            const int letterPitch = diatonic < 0 ? -100 : (diatonic / 7) * 12 + naturals[diatonic % 7];
            if (pitch < 0 || pitch > 127 || std::abs (pitch - letterPitch) > 2)
                throw ScriptError (what + ": " + noteName (n->pitch, n->diatonicPitch) + " cannot be transposed so far");
        }
        // D#4 is pitch 63 with diatonic 36. Up a major third it becomes 67 with 38, an F with two
        // sharps; unless double accidentals are kept, the diatonic number moves on to 39, which is
        // G natural. The pitch itself is not changed by the respelling.
        for (auto* n : notes)
        {
            n->pitch += semitones;
            n->diatonicPitch += steps;
            // Without double accidentals a double sharp or flat is spelled
            // on the neighbouring letter.
            const int accidentals = n->pitch - ((n->diatonicPitch / 7) * 12 + naturals[n->diatonicPitch % 7]);
            if (! keepDouble && std::abs (accidentals) == 2)
                n->diatonicPitch += accidentals > 0 ? 1 : -1;
        }
        return Value::boolean (true);
    }
} // namespace

// Middle C, "C4", gives pitch 60 and diatonic 35; "Bb3" gives 58 and 34. An octave is required,
// and more than two accidentals are refused.
std::optional<SpelledPitch> spellNoteName (const juce::String& name)
{
    const auto s = readSpelling (name);
    if (! s || std::abs (s->accidentals) > 2)
        return std::nullopt;
    const auto octaveText = name.substring (s->length);
    // The empty test is needed in its own right, since empty text holds no forbidden character. A
    // minus sign is accepted at the front alone, so "4-" is refused.
    if (! octaveText.containsOnly ("-0123456789") || octaveText.isEmpty() || octaveText.lastIndexOfChar ('-') > 0)
        return std::nullopt;
    const int octave = octaveText.getIntValue();
    SpelledPitch p { (octave + 1) * 12 + naturals[s->letter] + s->accidentals, (octave + 1) * 7 + s->letter };
    // The diatonic test is not covered by the pitch range: "B#-2" comes to pitch 0 but diatonic
    // -1, which could not index the letter table later.
    if (p.pitch < 0 || p.pitch > 127 || p.diatonicPitch < 0)
        return std::nullopt;
    return p;
}

// Changes the letter a note is written on and leaves its pitch alone. Pitch 61 may be spelled as
// 35 (C#) or 36 (Db), but 37 (E, 64) is three semitones away and throws before the note is
// touched.
void spellAs (FakeNote& note, int diatonicPitch, const juce::String& where)
{
    const int letterPitch = diatonicPitch < 0 ? -100 : (diatonicPitch / 7) * 12 + naturals[diatonicPitch % 7];
    if (std::abs (letterPitch - note.pitch) > 2)
        throw ScriptError (where + ": " + juce::String (diatonicPitch) + " cannot spell MIDI pitch " + juce::String (note.pitch));
    note.diatonicPitch = diatonicPitch;
}

// The reverse of spellNoteName: pitch 61 with diatonic 36 gives letter 1, octave 4 and -1
// accidentals, hence "Db4". The diatonic number must not be negative, because its remainder is
// used as an index.
juce::String noteName (int pitch, int diatonicPitch)
{
    const int letter = diatonicPitch % 7;
    const int octave = diatonicPitch / 7 - 1;
    const int accidentals = pitch - ((octave + 1) * 12 + naturals[letter]);
    return juce::String::charToString ("CDEFGAB"[letter])
           + juce::String::repeatedString (accidentals > 0 ? "#" : "b", std::abs (accidentals))
           + juce::String (octave);
}

// Compares sounding pitch, not written letter. The first of several equal notes wins, and a
// NoteRest without notes gives null.
std::shared_ptr<FakeNote> FakeNoteRest::lowest() const
{
    const auto low = std::min_element (notes.begin(), notes.end(), [] (const auto& a, const auto& b)
                                       { return a->pitch < b->pitch; });
    return low == notes.end() ? nullptr : *low;
}

// Names come out in stored order; with no notes the result is an empty string.
juce::String FakeNoteRest::describe() const
{
    juce::StringArray names;
    for (const auto& n : notes)
        names.add (noteName (n->pitch, n->diatonicPitch));
    return names.joinIntoString (" ");
}

juce::String FakeKeySignature::asText() const
{
    return tonic + (major ? " major" : " minor");
}

namespace
{
    // Tonics by sharps from -7 to 7, major and minor.
    const char* const majorTonics[] = { "Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#" };
    // Equal positions in the two tables share a signature, so index 7, no sharps, holds C major
    // and A minor. The index is the number of sharps plus 7.
    const char* const minorTonics[] = { "Ab", "Eb", "Bb", "F", "C", "G", "D", "A", "E", "B", "F#", "C#", "G#", "D#", "A#" };
} // namespace

// The match is by exact text. A tonic that is not in the table for its mode gives 0, the same
// answer as C major or A minor.
int FakeKeySignature::sharps() const
{
    const auto& tonics = major ? majorTonics : minorTonics;
    for (int i = 0; i < 15; ++i)
        if (tonic == tonics[i])
            return i - 7;
    return 0;
}

// Three flats, -3, is index 4: "Eb" in major and "C" in minor. Counts beyond seven either way give
// an empty string.
juce::String FakeKeySignature::tonicOf (int sharps, bool major)
{
    if (sharps < -7 || sharps > 7)
        return {};
    return (major ? majorTonics : minorTonics)[sharps + 7];
}

// The nearest earlier bar with a key decides, whichever staff holds it. A key for all staves in
// bar 3 therefore ends a staff's own key from bar 2.
std::shared_ptr<FakeKeySignature> keySignatureAt (const FakeScore& score, const FakeStaff& staff, int barNumber, int position)
{
    const auto& system = score.systemStaff->bars;
    // A bar number past the end starts the search at the last bar; one below 1 skips the loop and
    // yields an initial key.
    for (auto n = std::min (barNumber, (int) system.size()); n >= 1; --n)
    {
        std::shared_ptr<FakeKeySignature> found;
        auto consider = [&] (const std::vector<std::shared_ptr<FakeKeySignature>>& held)
        {
            // The position limit applies in the bar asked about, while in earlier bars the last
            // key counts. Equal positions replace the earlier find, so the staff's own key,
            // considered second, wins over the system staff's.
            for (const auto& key : held)
                if ((n < barNumber || key->position <= position) && (found == nullptr || key->position >= found->position))
                    found = key;
        };
        consider (system[(size_t) n - 1]->keySignatures);
        if (! staff.isSystemStaff && n <= (int) staff.bars.size())
            consider (staff.bars[(size_t) n - 1]->keySignatures);
        if (found != nullptr)
            return found;
    }
    // With no key in the bars, the staff's own initial key comes first and the score's is the
    // fallback. The system staff goes straight to the score's.
    return ! staff.isSystemStaff && staff.initialKey != nullptr ? staff.initialKey : score.initialKey;
}

void placeKeySignature (FakeScore& score, FakeBar& bar, const std::shared_ptr<FakeKeySignature>& key)
{
    // Checked before anything is erased, so a bar that is out of range leaves the existing keys in
    // place.
    if (bar.number < 1 || bar.number > (int) score.systemStaff->bars.size())
        throw ScriptError ("the bar is in no score open in the runner");
    const auto samePlace = [&key] (const std::shared_ptr<FakeKeySignature>& k) { return k->position == key->position; };
    // Keeps the list sorted by position with one key at a place: the old key there is erased, then
    // the new one goes in before the first later key.
    auto put = [&] (std::vector<std::shared_ptr<FakeKeySignature>>& held)
    {
        held.erase (std::remove_if (held.begin(), held.end(), samePlace), held.end());
        held.insert (std::upper_bound (held.begin(), held.end(), key->position,
                                       [] (int p, const std::shared_ptr<FakeKeySignature>& k) { return p < k->position; }),
                     key);
    };
    if (key->oneStaffOnly)
    {
        put (bar.keySignatures);
        return;
    }
    // A key for every staff takes the place of each staff's own key there.
    for (const auto& staff : score.staves)
        if (bar.number <= (int) staff->bars.size())
        {
            // Keys at other positions in the bar survive. A one-staff key added at this place
            // afterwards overrides the shared one again for its staff.
            auto& own = staff->bars[(size_t) bar.number - 1]->keySignatures;
            own.erase (std::remove_if (own.begin(), own.end(), samePlace), own.end());
        }
    // The key goes into the system staff's bar of the same number; the bar passed in supplies just
    // that number here.
    put (score.systemStaff->bars[(size_t) bar.number - 1]->keySignatures);
}

FakeNoteRest& FakeBar::addNoteRest (int position, const juce::StringArray& noteNames)
{
    // All names are parsed before the NoteRest is created, so an unknown name throws and leaves
    // the bar unchanged.
    std::vector<SpelledPitch> spelled;
    for (const auto& name : noteNames)
    {
        const auto p = spellNoteName (name);
        if (! p)
            throw std::invalid_argument ("FakeBar::addNoteRest: no note named " + name.toStdString());
        spelled.push_back (*p);
    }
    // Notes are added from lowest to highest whatever order the names came in.
    std::sort (spelled.begin(), spelled.end(), [] (const auto& x, const auto& y)
               { return x.pitch < y.pitch; });
    auto& nr = addNoteRest (position, 256);
    for (const auto& p : spelled)
        nr.addNote (p.pitch, p.diatonicPitch);
    return nr;
}

// Results run staff by staff, then bar by bar within a staff, so they are not in overall time
// order. A selection that is not a passage gives an empty list.
std::vector<std::shared_ptr<FakeNoteRest>> passageNoteRests (const FakeScore& score, const FakeSelection& selection)
{
    std::vector<std::shared_ptr<FakeNoteRest>> found;
    if (! selection.isPassage)
        return found;
    for (const auto& staff : score.staves)
    {
        // Both staff limits are inclusive, as are the bar limits below.
        if (staff->staffNum < selection.topStaff || staff->staffNum > selection.bottomStaff)
            continue;
        for (const auto& bar : staff->bars)
        {
            if (bar->number < selection.firstBarNumber || bar->number > selection.lastBarNumber)
                continue;
            for (const auto& nr : bar->noteRests)
            {
                // The start position is included and the end position is not. When first and last
                // bar are the same, both limits apply: 256 to 512 keeps a position of 256 and
                // drops one of 512.
                if (bar->number == selection.firstBarNumber && nr->position < selection.firstBarSr)
                    continue;
                // An end position of 0 sets no limit, so the last bar is taken whole.
                if (bar->number == selection.lastBarNumber && selection.lastBarSr > 0 && nr->position >= selection.lastBarSr)
                    continue;
                found.push_back (nr);
            }
        }
    }
    return found;
}

// Handlers fetch the active score when they are called, not at registration, so they follow
// whichever score is active then. "Staff" is passed to add twice below, and both groups of members
// rely on the second call extending the type.
void registerMusicTypes (TypeRegistry& types)
{
    types.add ("Sibelius")
        .property<SibeliusModel> ("Playing", [] (Host& host, SibeliusModel&)
                                  {
            const auto score = host.getActiveScore();
            return Value::boolean (score != nullptr && score->playback.playing); })
        .method<SibeliusModel> ("Play", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            const auto score = host.getActiveScore();
            // Without an active score Play changes nothing and returns false, whereas Stop returns
            // true either way.
            if (score != nullptr)
                score->playback.playing = true;
            return Value::boolean (score != nullptr); })
        .method<SibeliusModel> ("Stop", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            if (const auto score = host.getActiveScore())
                score->playback.playing = false;
            return Value::boolean (true); })
        .method<SibeliusModel> ("CalculateDegree", 3, 3, [] (Host&, SibeliusModel&, Args& args)
                                {
            // The third argument goes through the script language's own truth test, unlike the
            // strict true or false that the key and transpose methods demand.
            const auto from = keyNameArgument (args[0], "Sibelius.CalculateDegree");
            const auto to = keyNameArgument (args[1], "Sibelius.CalculateDegree");
            return Value::integer (intervalBetween (from, to, ops::isTrue (args[2], "Sibelius.CalculateDegree")).degree); })
        .method<SibeliusModel> ("CalculateInterval", 3, 3, [] (Host&, SibeliusModel&, Args& args)
                                {
            const auto from = keyNameArgument (args[0], "Sibelius.CalculateInterval");
            const auto to = keyNameArgument (args[1], "Sibelius.CalculateInterval");
            // Gives -1 for intervals altered beyond the three codes, such as a diminished seventh.
            return Value::integer (intervalBetween (from, to, ops::isTrue (args[2], "Sibelius.CalculateInterval")).code); });

    types.add ("Staff")
        .property<FakeStaff> ("InitialInstrumentType", [] (Host& host, FakeStaff& s)
                              { return host.getTypes().wrap ("InstrumentType", s.initialInstrumentType); });

    types.add ("InstrumentType")
        .property<FakeInstrumentType> ("Category", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer (t.category); })
        .property<FakeInstrumentType> ("StyleId", [] (Host&, FakeInstrumentType& t)
                                       { return Value::text (t.styleId); });

    types.add ("Bar")
        .method<FakeBar> ("GetKeySignatureAt", 1, 1, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto position = (int) ops::toInteger (args[0], "Bar.GetKeySignatureAt");
            const auto score = host.getActiveScore();
            // The bar holds its staff weakly, so the lock gives null once the staff is gone.
            const auto staff = b.staff.lock();
            if (score == nullptr || staff == nullptr)
                throw ScriptError ("Bar.GetKeySignatureAt: the bar is in no score open in the runner");
            return host.getTypes().wrap ("KeySignature", keySignatureAt (*score, *staff, b.number, position)); })
        .method<FakeBar> ("AddKeySignatureFromText", 3, 6, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto name = ops::toText (args[1], "Bar.AddKeySignatureFromText");
            const auto spelled = readSpelling (name);
            // The spelling must use up the whole text, with one accidental at most: "Bb" passes,
            // while "Bb major" and "Bbb" do not.
            if (! spelled || spelled->length != name.length() || std::abs (spelled->accidentals) > 1)
                throw ScriptError ("Bar.AddKeySignatureFromText: '" + name + "' names no key");
            return addKeySignature (host, b, args, name, "Bar.AddKeySignatureFromText"); })
        .method<FakeBar> ("AddKeySignature", 3, 6, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto sharps = ops::toInteger (args[1], "Bar.AddKeySignature");
            // Keeps tonicOf within its table, so it cannot return an empty tonic here, and makes
            // the later cast to int lossless.
            if (sharps < -7 || sharps > 7)
                throw ScriptError ("Bar.AddKeySignature: " + juce::String (sharps) + " sharps is no key");
            // The mode is needed before the shared helper reads it, because the tonic depends on
            // it: 3 sharps means "A" in major and "F#" in minor.
            const bool major = booleanArgument (args[2], "Bar.AddKeySignature");
            return addKeySignature (host, b, args, FakeKeySignature::tonicOf ((int) sharps, major), "Bar.AddKeySignature"); });

    for (const auto* kind : { "Staff", "SystemStaff" })
        types.add (kind)
            .property<FakeStaff> ("InitialKeySignature", [] (Host& host, FakeStaff& s)
                                  {
                const auto score = host.getActiveScore();
                if (score == nullptr)
                    return Value();
                // Follows the same fallback as keySignatureAt: a staff without its own initial key
                // reports the score's.
                return host.getTypes().wrap ("KeySignature", s.isSystemStaff || s.initialKey == nullptr ? score->initialKey : s.initialKey); });

    types.add ("KeySignature")
        .property<FakeKeySignature> ("AsText", [] (Host&, FakeKeySignature& k)
                                     { return Value::text (k.asText()); })
        .property<FakeKeySignature> ("Major", [] (Host&, FakeKeySignature& k)
                                     { return Value::boolean (k.major); })
        .property<FakeKeySignature> ("Position", [] (Host&, FakeKeySignature& k)
                                     { return Value::integer (k.position); })
        .property<FakeKeySignature> ("Type", [] (Host&, FakeKeySignature&)
                                     { return Value::text ("KeySignature"); })
        .property<FakeKeySignature> ("IsOneStaffOnly", [] (Host&, FakeKeySignature& k)
                                     { return Value::boolean (k.oneStaffOnly); })
        .property<FakeKeySignature> ("Sharps", [] (Host&, FakeKeySignature& k)
                                     { return Value::integer (k.sharps()); });

    // The name drops the octave by trimming digits and minus signs from the end, so "Db4" gives
    // "Db" and "C-1" gives "C". Transpose here checks and moves this one note, not the rest of its
    // chord.
    types.add ("Note")
        .property<FakeNote> ("Name", [] (Host&, FakeNote& n)
                             { return Value::text (noteName (n.pitch, n.diatonicPitch).trimCharactersAtEnd ("-0123456789")); })
        .method<FakeNote> ("Transpose", 2, 3, [] (Host& host, FakeNote& n, Args& args)
                           { return transposeNotes (host, { &n }, args, "Note.Transpose"); });

    types.add ("NoteRest")
        .property<FakeNoteRest> ("Position", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.position); })
        .property<FakeNoteRest> ("Duration", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.duration); })
        .property<FakeNoteRest> ("NoteCount", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer ((int64_t) nr.notes.size()); })
        .property<FakeNoteRest> ("Lowest", [] (Host& host, FakeNoteRest& nr)
                                 {
            const auto low = nr.lowest();
            // A NoteRest with no notes gives an empty value instead of a wrapped null.
            return low == nullptr ? Value() : host.getTypes().wrap ("Note", low); })
        .property<FakeNoteRest> ("ParentBar", [] (Host& host, FakeNoteRest& nr)
                                 { return host.getTypes().wrap ("Bar", nr.bar.lock()); })
        .property<FakeNoteRest> ("ParentTupletIfAny", [] (Host& host, FakeNoteRest& nr)
                                 { return nr.tuplet == nullptr ? Value() : host.getTypes().wrap ("Tuplet", nr.tuplet); })
        .method<FakeNoteRest> ("Transpose", 2, 3, [] (Host& host, FakeNoteRest& nr, Args& args)
                               {
            // Borrowed pointers, used during this call alone; the NoteRest keeps ownership. All
            // its notes go in together, so they move together or not at all.
            std::vector<FakeNote*> notes;
            for (const auto& n : nr.notes)
                notes.push_back (n.get());
            return transposeNotes (host, notes, args, "NoteRest.Transpose"); })
        .walk<FakeNoteRest> ([] (Host& host, FakeNoteRest& nr, const juce::String& type)
                             {
            std::vector<Value> found;
            // An empty type asks for everything. A type other than "Note" gives an empty list, not
            // an error.
            if (type.isEmpty() || type == "Note")
                for (const auto& n : nr.notes)
                    found.push_back (host.getTypes().wrap ("Note", n));
            return found; });
}
} // namespace manuscript
