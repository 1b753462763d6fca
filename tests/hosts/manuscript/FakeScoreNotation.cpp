// The notation of the stand-in score beyond chord symbols, note-rests, texts
// and key signatures: what the signature plug-ins read and write in a bar.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // The runner's own values for Sibelius's constants.
    const std::pair<const char*, int> kConstants[] = {
        { "DoubleFlat", -2 }, { "Flat", -1 }, { "Natural", 0 }, { "Sharp", 1 }, { "DoubleSharp", 2 },
        { "NormalAcc", 0 }, { "HiddenAcc", 1 }, { "CautionaryAcc", 2 }, { "BracketedAcc", 3 },
        { "AlwaysDodge", 0 }, { "SuppressDodge", 1 }, { "AutoDodge", 2 },
        { "SpecialBarlineStartRepeat", 0 }, { "SpecialBarlineEndRepeat", 1 }, { "SpecialBarlineDashed", 2 },
        { "SpecialBarlineDouble", 3 }, { "SpecialBarlineFinal", 4 }, { "SpecialBarlineInvisible", 5 },
    };

    // These are the SpecialBarline constants without their prefix. A new kind needs an entry in
    // both tables: missing here, specialBarlineType would still find its number but
    // specialBarlineName could not turn that number back into a name.
    const char* const kBarlineNames[] = { "StartRepeat", "EndRepeat", "Dashed", "Double", "Final", "Invisible" };

    // Builds a property getter from a pointer to member, so one function serves the plain int
    // fields. The lambda captures the member pointer by value and stays usable after this call
    // returns.
    std::function<Value (Host&, FakeBarObject&)> intOf (int FakeBarObject::*field)
    {
        return [field] (Host&, FakeBarObject& o)
        { return Value::integer (o.*field); };
    }

    // The setter half of intOf. The lambda keeps `where` as a bare pointer, so the text has to
    // live as long as the registered property; the callers here pass string literals, which do.
    std::function<void (Host&, FakeBarObject&, const Value&)> setIntOf (int FakeBarObject::*field, const char* where)
    {
        return [field, where] (Host&, FakeBarObject& o, const Value& v)
        { o.*field = (int) ops::toInteger (v, where); };
    }

    // Turns a script's position into one inside the bar, or throws. In a bar of length 1024, -1
    // gives 0, 1024 is kept as the bar's end, and 1025 throws.
    int positionArgument (const Value& v, const FakeBar& bar, const char* where)
    {
        // -1 is the start of the bar, as Sibelius reads it.
        const auto p = (int) ops::toInteger (v, where);
        // The bound is inclusive, because the bar's end is a legal place: AddSpecialBarline puts a
        // barline exactly there by default.
        if (p > bar.length)
            throw ScriptError (juce::String (where) + ": position " + juce::String (p) + " is past the bar's end");
        // Clamping takes in negatives below -1 as well, so an object added through here never has
        // a position before the bar.
        return std::max (0, p);
    }

    // The object's own type string picks the script type it is wrapped as, so one helper serves
    // clefs, symbols and barlines alike. That string must therefore be a name known to the
    // registry.
    Value wrapObject (Host& host, const std::shared_ptr<FakeBarObject>& o)
    {
        return host.getTypes().wrap (o->type, o);
    }

    // The instrument of the staff holding a note (an instrument change
    // within the staff is not modelled).
    const FakeInstrumentType& transpositionOf (const FakeNote& n)
    {
        // Static because the function returns a reference, and a plain local would be gone by the
        // time the caller read it. It is what a note gets when its bar, its staff or the staff's
        // instrument type is missing.
        static const FakeInstrumentType concert;
        // The links upwards are weak, so each is locked and tested before use. The returned
        // reference points into the type the staff holds, not into these locals; use it at once,
        // while the staff still holds that type.
        const auto bar = n.bar.lock();
        const auto staff = bar != nullptr ? bar->staff.lock() : nullptr;
        return staff != nullptr && staff->initialInstrumentType != nullptr ? *staff->initialInstrumentType : concert;
    }

    // The clef in force at a position: the latest clef change of the staff
    // up to it (-1 is the bar's start), else the staff's initial clef, which
    // Sibelius gives as a clef without a style.
    std::shared_ptr<FakeBarObject> clefAt (const FakeBar& bar, int position)
    {
        // Stays null when the bar has no staff or when no clef qualifies; both cases end in the
        // fallback below.
        std::shared_ptr<FakeBarObject> found;
        if (const auto staff = bar.staff.lock())
            for (const auto& each : staff->bars)
            {
                // A clef in a later bar replaces one from an earlier bar whatever their positions.
                // Within one bar the higher position wins, and on a tie the one added later. Say
                // the previous bar holds clefs at 512 and then 0, this bar has one at 512, and
                // position 256 is asked for: 512 is found, 0 does not beat it, this bar's clef is
                // too late, so the previous bar's 512 is the answer.
                for (const auto& o : each->objects)
                    if (o->type == "Clef" && (each.get() != &bar || o->position <= std::max (0, position))
                        && (found == nullptr || found->bar.lock().get() != each.get() || o->position >= found->position))
                        found = o;
                // Clefs after the asked bar must not count, so the walk ends here. This relies on
                // the staff keeping its bars in playing order.
                if (each.get() == &bar)
                    break;
            }
        // The fallback is made afresh on each call and is in no bar's list. Its bar link is empty,
        // so Delete on it finds nothing to erase.
        if (found == nullptr)
        {
            found = std::make_shared<FakeBarObject>();
            found->type = "Clef";
        }
        return found;
    }
} // namespace

// Registers the members that kinds of bar object share, then returns the type so that the caller
// can chain the kind's own. The members read their model as a FakeBarObject, so use it only for
// names whose models are that. Position, ParentBar and Type get no setter: a script can nudge an
// object by Dx and Dy but not move it in the bar.
ObjectType& registerBarObjectMembers (TypeRegistry& types, const juce::String& name)
{
    return types.add (name)
        .property<FakeBarObject> ("Position", intOf (&FakeBarObject::position))
        .property<FakeBarObject> ("Dx", intOf (&FakeBarObject::dx), setIntOf (&FakeBarObject::dx, "Dx"))
        .property<FakeBarObject> ("Dy", intOf (&FakeBarObject::dy), setIntOf (&FakeBarObject::dy, "Dy"))
        .property<FakeBarObject> ("UsesMagneticLayout", intOf (&FakeBarObject::magneticLayout), setIntOf (&FakeBarObject::magneticLayout, "UsesMagneticLayout"))
        .property<FakeBarObject> ("ParentBar", [] (Host& host, FakeBarObject& o)
                                  { return host.getTypes().wrap ("Bar", o.bar.lock()); })
        .property<FakeBarObject> ("Type", [] (Host&, FakeBarObject& o)
                                  { return Value::text (o.type); })
        .method<FakeBarObject> ("Select", 0, 0, [] (Host& host, FakeBarObject& o, Args&)
                                {
            // Selected one by one: the selection is then no passage.
            if (const auto score = host.getActiveScore())
                score->selection->isPassage = false;
            // A bar object carries its selection as a flag of its own, set even without an active
            // score, whereas a NoteRest is added to the selection's list.
            o.selected = true;
            return Value(); })
        .method<FakeBarObject> ("Delete", 0, 0, [] (Host&, FakeBarObject& o, Args&)
                                {
            // Locking keeps the bar alive while its lists change. An object already deleted has no
            // bar, so a second Delete skips the erasing.
            if (auto bar = o.bar.lock())
            {
                // The object arrives as a reference, so it is matched by address; two clefs with
                // equal fields stay distinct. Erasing drops the bar's ownership while `o` is still
                // used below, so the caller has to be holding the object.
                const auto mine = [&o] (const auto& held) { return held.get() == &o; };
                bar->objects.erase (std::remove_if (bar->objects.begin(), bar->objects.end(), mine), bar->objects.end());
                // The bar keeps ritard lines in a second list. An object left in it would remain
                // reachable from the bar after its deletion.
                bar->ritardLines.erase (std::remove_if (bar->ritardLines.begin(), bar->ritardLines.end(), mine), bar->ritardLines.end());
            }
            o.bar.reset();
            return Value(); });
}

// Looks a short name up among the script constants, so scripts and C++ share one numbering:
// "Double" becomes "SpecialBarlineDouble" and gives 3, while "Flat" finds nothing despite the
// constant of that name. An unknown name gives nullopt rather than 0, since 0 is the start repeat.
std::optional<int> specialBarlineType (const juce::String& name)
{
    for (const auto& [constant, value] : kConstants)
        if (juce::String (constant) == "SpecialBarline" + name)
            return value;
    return std::nullopt;
}

// The inverse of specialBarlineType, found by translating each name and comparing. For 4 it passes
// over StartRepeat to Double (0 to 3) and returns "Final"; a number outside the table, such as 6,
// gives an empty string.
juce::String specialBarlineName (int type)
{
    // An empty optional never equals an int, so a name without a constant is skipped instead of
    // matching by accident.
    for (const auto* name : kBarlineNames)
        if (specialBarlineType (name) == type)
            return name;
    return {};
}

// Creates an object, links it to this bar and returns a reference to it. The bar's list is the
// owner; a caller needing the shared pointer takes objects.back() straight after the call.
FakeBarObject& FakeBar::addObject (const juce::String& type, int position)
{
    // A line is a bar object with a duration.
    std::shared_ptr<FakeBarObject> o = isLineKind (type) ? std::make_shared<FakeLine>() : std::make_shared<FakeBarObject>();
    o->type = type;
    o->position = position;
    // Weak, because the bar owns its objects and a strong link back would keep both alive for
    // good. The bar itself must be held by a shared_ptr, or this link stays empty.
    o->bar = weak_from_this();
    // Objects are kept in the order they were added, not by position, so code that needs the
    // latest one, like clefAt, has to compare positions itself.
    objects.push_back (o);
    return *o;
}

// Returns shared pointers in a list of its own, so a caller may delete objects from the bar while
// looping over the result. Key signatures are not found this way, as they have their own list.
std::vector<std::shared_ptr<FakeBarObject>> FakeBar::objectsOfType (const juce::String& type) const
{
    std::vector<std::shared_ptr<FakeBarObject>> found;
    for (const auto& o : objects)
        if (o->type == type)
            found.push_back (o);
    return found;
}

// Sets only the name and the staves; the part's flags keep their defaults and the score's current
// part does not change.
FakeDynamicPart& FakeScore::addPart (const juce::String& name, const std::vector<int>& staffNums)
{
    auto part = std::make_shared<FakeDynamicPart>();
    part->name = name;
    part->staffNums = staffNums;
    parts.push_back (part);
    return *part;
}

// The full score is decided by its flag before the list is looked at, so it takes in every staff
// even with an empty staffNums.
bool FakeScore::partIncludes (const FakeDynamicPart& part, int staffNum) const
{
    if (part.isFullScore)
        return true;
    return std::find (part.staffNums.begin(), part.staffNums.end(), staffNum) != part.staffNums.end();
}

// Appends to `found` without clearing it, so one list can gather several bars. Key signatures come
// first, then the other objects in the order they were added. For a bar with one key signature,
// one clef and one symbol, an empty type or "BarObject" adds three values and "Clef" adds one.
void walkNotation (Host& host, FakeBar& bar, const juce::String& type, std::vector<Value>& found)
{
    // A key signature is an object of the bar that holds it: the system
    // staff's for a key of every staff, a staff's own for a key of it alone.
    const bool all = type.isEmpty() || type == "BarObject";
    if (all || type == "KeySignature")
        for (const auto& k : bar.keySignatures)
            found.push_back (host.getTypes().wrap ("KeySignature", k));
    for (const auto& o : bar.objects)
        if (all || o->type == type)
            found.push_back (wrapObject (host, o));
}

void registerNotationTypes (TypeRegistry& types)
{
    // Scripts get their constants from the same table specialBarlineType reads, so a number passed
    // to AddSpecialBarline means the same on both sides.
    for (const auto& [name, value] : kConstants)
        types.addConstant (name, Value::integer (value));

    // The collection has the score itself as its model, so walking it later reads the parts the
    // score has by then, not a copy from when the property was read.
    types.add ("Score")
        .property<FakeScore> ("DynamicParts", [] (Host& host, FakeScore&)
                              { return host.getTypes().wrap ("DynamicPartCollection", host.getActiveScore()); })
        .property<FakeScore> (
            "CurrentDynamicPart",
            [] (Host& host, FakeScore& s)
            { return host.getTypes().wrap ("DynamicPart", s.currentPart); },
            [] (Host&, FakeScore& s, const Value& v)
            {
                // A value passes only if it is an object, a host object, and one whose model
                // really is a dynamic part. Failing any of these leaves `part` null, so a single
                // test below covers numbers, texts and other objects alike.
                const auto* host = v.isObject() ? dynamic_cast<const HostObject*> (v.getObject().get()) : nullptr;
                const auto* part = host != nullptr ? dynamic_cast<FakeDynamicPart*> (&host->getModel()) : nullptr;
                if (part == nullptr)
                    throw ScriptError ("Score.CurrentDynamicPart takes a dynamic part, not " + v.describe());
                // The cast yields a bare pointer, but currentPart holds shared ownership, so the
                // matching entry is taken from the score's own list. A part that is not in the
                // list leaves currentPart as it was.
                for (const auto& held : s.parts)
                    if (held.get() == part)
                        s.currentPart = held;
            });

    types.add ("DynamicPartCollection")
        .walk<FakeScore> ([] (Host& host, FakeScore& s, const juce::String&)
                          {
            std::vector<Value> found;
            for (const auto& part : s.parts)
                found.push_back (host.getTypes().wrap ("DynamicPart", part));
            return found; });

    types.add ("DynamicPart")
        .property<FakeDynamicPart> ("IsFullScore", [] (Host&, FakeDynamicPart& p)
                                    { return Value::boolean (p.isFullScore); })
        .property<FakeDynamicPart> ("IsScoreSubset", [] (Host&, FakeDynamicPart& p)
                                    { return Value::boolean (p.isScoreSubset); })
        .walk<FakeDynamicPart> ([] (Host& host, FakeDynamicPart& p, const juce::String&)
                                {
            // The staves come out in the score's order, not in that of staffNums, and a number
            // with no staff behind it adds nothing. Without an active score the walk is empty.
            std::vector<Value> found;
            if (const auto score = host.getActiveScore())
                for (const auto& staff : score->staves)
                    if (score->partIncludes (p, staff->staffNum))
                        found.push_back (host.getTypes().wrap ("Staff", staff));
            return found; });

    // The staff's starting clef is read here, since the clef GetClefAt falls back to does not
    // carry this style.
    types.add ("Staff")
        .property<FakeStaff> ("InitialClefStyleId", [] (Host&, FakeStaff& s)
                              { return Value::text (s.initialClefStyleId); });

    // The InScore pair reads the same two fields as the plain pair, so an instrument here
    // transposes alike in score and parts.
    types.add ("InstrumentType")
        .property<FakeInstrumentType> ("DiatonicTransposition", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer (t.diatonicTransposition); })
        .property<FakeInstrumentType> ("ChromaticTransposition", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer (t.chromaticTransposition); })
        .property<FakeInstrumentType> ("ChromaticTranspositionInScore", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer (t.chromaticTransposition); })
        .property<FakeInstrumentType> ("DiatonicTranspositionInScore", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer (t.diatonicTransposition); })
        .property<FakeInstrumentType> ("HasKeySignatureOrTuning", [] (Host&, FakeInstrumentType& t)
                                       { return Value::boolean (t.hasKeySignatureOrTuning); });

    types.add ("Bar")
        .method<FakeBar> ("GetInstrumentTypeAt", 1, 1, [] (Host& host, FakeBar& b, Args&)
                          {
            // The position argument is required but not read, because the staff's initial
            // instrument holds throughout.
            const auto staff = b.staff.lock();
            return host.getTypes().wrap ("InstrumentType", staff != nullptr ? staff->initialInstrumentType : nullptr); })
        .method<FakeBar> ("GetClefAt", 1, 1, [] (Host& host, FakeBar& b, Args& args)
                          { return wrapObject (host, clefAt (b, (int) ops::toInteger (args[0], "Bar.GetClefAt"))); })
        .method<FakeBar> ("AddClef", 2, 3, [] (Host& host, FakeBar& b, Args& args)
                          {
            // A transposing clef (the third argument) is not modelled: the
            // staff shows the concert clef.
            auto& o = b.addObject ("Clef", positionArgument (args[0], b, "Bar.AddClef"));
            o.styleId = ops::toText (args[1], "Bar.AddClef");
            // The check is on the prefix alone: "clef.treble" passes and "treble" throws.
            if (! o.styleId.startsWith ("clef."))
                throw ScriptError ("Bar.AddClef: '" + o.styleId + "' is no clef style");
            // wrapObject needs the shared pointer, and addObject has just put it at the end of the
            // list; nothing else may be added to the bar in between.
            return wrapObject (host, b.objects.back()); })
        .method<FakeBar> ("AddSymbol", 2, 2, [] (Host& host, FakeBar& b, Args& args)
                          {
            auto& o = b.addObject ("SymbolItem", positionArgument (args[0], b, "Bar.AddSymbol"));
            o.index = (int) ops::toInteger (args[1], "Bar.AddSymbol");
            return wrapObject (host, b.objects.back()); })
        .method<FakeBar> ("AddSpecialBarline", 1, 2, [] (Host& host, FakeBar& b, Args& args)
                          {
            // At the bar's end unless a position is given (-1 is the bar's start).
            auto& o = b.addObject ("SpecialBarline", args.size() > 1 ? positionArgument (args[1], b, "Bar.AddSpecialBarline") : b.length);
            o.barlineType = (int) ops::toInteger (args[0], "Bar.AddSpecialBarline");
            return wrapObject (host, b.objects.back()); });

    registerBarObjectMembers (types, "SymbolItem")
        .property<FakeBarObject> ("Index", intOf (&FakeBarObject::index))
        .method<FakeBarObject> ("ShowInScore", 0, 0, [] (Host&, FakeBarObject& o, Args&)
                                {
            // Both methods write the same field, so the last call decides where the symbol shows.
            o.shownIn = "score";
            return Value(); })
        .method<FakeBarObject> ("ShowInParts", 0, 0, [] (Host&, FakeBarObject& o, Args&)
                                {
            o.shownIn = "parts";
            return Value(); });
    // Texts are main's FakeText; these are the members a plug-in places them with.
    types.add ("Text")
        .property<FakeText> (
            "Dx", [] (Host&, FakeText& t)
            { return Value::integer (t.dx); },
            [] (Host&, FakeText& t, const Value& v)
            { t.dx = (int) ops::toInteger (v, "Dx"); })
        .property<FakeText> (
            "Dy", [] (Host&, FakeText& t)
            { return Value::integer (t.dy); },
            [] (Host&, FakeText& t, const Value& v)
            { t.dy = (int) ops::toInteger (v, "Dy"); })
        .property<FakeText> (
            "UsesMagneticLayout", [] (Host&, FakeText& t)
            { return Value::integer (t.magneticLayout); },
            [] (Host&, FakeText& t, const Value& v)
            { t.magneticLayout = (int) ops::toInteger (v, "UsesMagneticLayout"); })
        .property<FakeText> ("ParentBar", [] (Host& host, FakeText& t)
                             { return host.getTypes().wrap ("Bar", t.bar.lock()); });
    // The two numbers are read-only to scripts; only the cautionary flag can be set.
    registerBarObjectMembers (types, "TimeSignature")
        .property<FakeBarObject> ("Numerator", intOf (&FakeBarObject::numerator))
        .property<FakeBarObject> ("Denominator", intOf (&FakeBarObject::denominator))
        .property<FakeBarObject> (
            "AllowCautionary", [] (Host&, FakeBarObject& o)
            { return Value::boolean (o.allowCautionary); },
            [] (Host&, FakeBarObject& o, const Value& v)
            { o.allowCautionary = ops::isTrue (v, "TimeSignature.AllowCautionary"); });
    // No setter here: a script chooses a clef's style when it calls AddClef. A lyric's StyleId, by
    // contrast, can be changed later.
    registerBarObjectMembers (types, "Clef")
        .property<FakeBarObject> ("StyleId", [] (Host&, FakeBarObject& o)
                                  { return Value::text (o.styleId); });
    registerBarObjectMembers (types, "SpecialBarline")
        .property<FakeBarObject> ("BarlineType", intOf (&FakeBarObject::barlineType));
    // An ossia's instrument changes (FakeScoreLayout.cpp) are bar objects too.
    registerBarObjectMembers (types, "InstrumentChange");

    // Rehearsal marks (lines are in FakeScoreLines.cpp).
    registerBarObjectMembers (types, "RehearsalMark")
        .property<FakeBarObject> ("MarkAsText", [] (Host&, FakeBarObject& o)
                                  { return Value::text (o.text); });

    // A bar's rest of a voice with nothing else in it, and the lyrics under
    // its notes (a syllable with its style, "text.staff.lyrics.verse1" ...).
    for (const auto* kind : { "BarRest", "LyricItem" })
        registerBarObjectMembers (types, kind)
            .property<FakeBarObject> ("VoiceNumber", [] (Host&, FakeBarObject& o)
                                      { return Value::integer (o.voice); })
            .property<FakeBarObject> (
                "Hidden",
                [] (Host&, FakeBarObject& o)
                { return Value::boolean (o.hidden); },
                [] (Host&, FakeBarObject& o, const Value& v)
                { o.hidden = ops::isTrue (v, "Hidden"); });
    // LyricItem was already registered in the loop above, so this second add has to extend the
    // existing type; a fresh one would lose VoiceNumber, Hidden and the shared members.
    types.add ("LyricItem")
        .property<FakeBarObject> (
            "Text", [] (Host&, FakeBarObject& o)
            { return Value::text (o.text); },
            [] (Host&, FakeBarObject& o, const Value& v)
            { o.text = ops::toText (v, "LyricItem.Text"); })
        .property<FakeBarObject> (
            "StyleId", [] (Host&, FakeBarObject& o)
            { return Value::text (o.styleId); },
            [] (Host&, FakeBarObject& o, const Value& v)
            { o.styleId = ops::toText (v, "LyricItem.StyleId"); });

    // The acciaccatura flag counts only on a grace note. A grace note is thus exactly one of the
    // two kinds, and an ordinary note answers false to both whatever the flag says.
    types.add ("NoteRest")
        .property<FakeNoteRest> ("GraceNote", [] (Host&, FakeNoteRest& n)
                                 { return Value::boolean (n.graceNote); })
        .property<FakeNoteRest> ("IsAcciaccatura", [] (Host&, FakeNoteRest& n)
                                 { return Value::boolean (n.graceNote && n.acciaccatura); })
        .property<FakeNoteRest> ("IsAppoggiatura", [] (Host&, FakeNoteRest& n)
                                 { return Value::boolean (n.graceNote && ! n.acciaccatura); })
        .method<FakeNoteRest> ("Select", 0, 0, [] (Host& host, FakeNoteRest& n, Args&)
                               {
            if (const auto score = host.getActiveScore())
            {
                // Selecting one object ends a passage.
                score->selection->isPassage = false;
                // The selection shares ownership of the note-rest. shared_from_this needs the
                // note-rest to be held by a shared_ptr already and throws otherwise.
                score->selection->noteRests.push_back (n.shared_from_this());
            }
            return Value(); });
    // A note sounds at its Pitch; a transposing instrument's staff shows it
    // at its written pitch, the instrument's transposition below that.
    types.add ("Note")
        .property<FakeNote> ("WrittenPitch", [] (Host&, FakeNote& n)
                             { return Value::integer (n.pitch - transpositionOf (n).chromaticTransposition); })
        .property<FakeNote> (
            "WrittenDiatonicPitch", [] (Host&, FakeNote& n)
            { return Value::integer (n.diatonicPitch - transpositionOf (n).diatonicTransposition); },
            // The written letter moves the sounding one with it, as DiatonicPitch spells the pitch.
            [] (Host& host, FakeNote& n, const Value& v)
            {
                const auto written = ops::toInteger (v, "Note.WrittenDiatonicPitch");
                // Undoes the getter's subtraction: with a diatonic transposition of -1, a sounding
                // 34 reads as 35, and writing 36 sets 35. Going through DiatonicPitch's own setter
                // keeps the respelling in one place. The property is looked up when a script
                // assigns, so it may be registered after this one, but it must exist by then.
                host.getTypes().find ("Note")->findProperty ("DiatonicPitch")->set (host, n, Value::integer (written + transpositionOf (n).diatonicTransposition));
            })
        .property<FakeNote> ("WrittenName", [] (Host&, FakeNote& n)
                             {
            // Pitch and letter are shifted together so that the name is spelled for the written
            // note: with transpositions of -2 and -1, pitch 58 on diatonic 34 is named as 60 on
            // 35. Trimming then takes the octave off the end, minus sign included, so "C-1"
            // becomes "C".
            const auto& t = transpositionOf (n);
            return Value::text (noteName (n.pitch - t.chromaticTransposition, n.diatonicPitch - t.diatonicTransposition).trimCharactersAtEnd ("-0123456789")); })
        .property<FakeNote> (
            "Accidental",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.accidental); },
            [] (Host&, FakeNote& n, const Value& v)
            { n.accidental = (int) ops::toInteger (v, "Note.Accidental"); })
        .property<FakeNote> (
            "AccidentalStyle",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.accidentalStyle); },
            [] (Host&, FakeNote& n, const Value& v)
            { n.accidentalStyle = (int) ops::toInteger (v, "Note.AccidentalStyle"); });

}
} // namespace manuscript
