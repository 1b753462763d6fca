// What plug-ins write into bars and staves beyond notes, texts and lines:
// tuplets and the notes in them, grace notes, articulations, lyrics,
// rehearsal marks, comments, chord symbols and diagrams, bar rests, bar and
// page numbers, Live Tempo's tap points, clearing and deleting bars, and a
// staff's own forms of a bar's members (positions counted from the staff's
// start). What only lays the score out is recorded in the host's actions.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/ModelMembers.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <algorithm>
#include <set>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // The member's name travels along as where, so an argument that cannot be read is reported
    // against the call the plug-in made.
    int whole (const Value& v, const juce::String& where) { return (int) ops::toInteger (v, where); }

    // Joins what describe() says of each argument; an empty list gives an empty string.
    juce::String argumentsText (const Args& args)
    {
        juce::StringArray parts;
        for (const auto& a : args)
            parts.add (a.describe());
        return parts.joinIntoString (", ");
    }

    // A call whose only effect is on what the stand-in does not hold (the
    // layout, the view): recorded, and answered as the host answers it.
    void record (Host& host, const juce::String& member, const juce::String& detail, const Args& args)
    {
        // Builds the member, a space and the detail, then the arguments in brackets. An empty
        // detail or an empty list drops its part with its punctuation, so Bar.Respace on bar 12 is
        // recorded as "Bar.Respace 12".
        host.getRecord().actions.push_back (member + (detail.isNotEmpty() ? " " + detail : juce::String()) + (args.empty() ? juce::String() : "(" + argumentsText (args) + ")"));
    }

    int voiceArgument (const Value& v, const juce::String& where)
    {
        const auto voice = whole (v, where);
        // Later code shifts by the voice or compares it with the voice of a note-rest, so a value
        // outside 1 to 4 stops here.
        if (voice < 1 || voice > 4)
            throw ScriptError (where + ": there is no voice " + juce::String (voice));
        return voice;
    }

    // An absent argument gives nullopt, which clearBar takes as every voice. One that is present
    // but wrong throws instead of widening the call to the whole bar.
    std::optional<int> voiceFilter (const Args& args, size_t index, const juce::String& where)
    {
        if (args.size() <= index)
            return std::nullopt;
        return voiceArgument (args[index], where);
    }

    int positionIn (const FakeBar& bar, const Value& v, const juce::String& where)
    {
        // -1 is the bar's start, as Sibelius reads it.
        const auto p = std::max (0, whole (v, where));
        // The end itself is outside: in a bar of 1024 ticks, 1023 is the last position accepted.
        // Values below -1 are read as the start too.
        if (p >= bar.length)
            throw ScriptError (where + ": position " + juce::String (p) + " is outside the bar");
        return p;
    }

    // Looks for the bar by address, so a bar that was deleted but is still held by a plug-in is in
    // no score, even if its number still exists there.
    std::shared_ptr<FakeScore> scoreOfBar (Host& host, const FakeBar& bar)
    {
        const auto& score = host.getActiveScore();
        if (score == nullptr)
            return nullptr;
        for (const auto& staff : score->stavesSystemFirst())
            for (const auto& held : staff->bars)
                if (held.get() == &bar)
                    return score;
        return nullptr;
    }

    // For members that change more than the bar itself; they need the score to reach the system
    // staff or the other staves, so they stop here without one.
    std::shared_ptr<FakeScore> activeScoreOf (Host& host, const FakeBar& bar, const juce::String& where)
    {
        auto score = scoreOfBar (host, bar);
        if (score == nullptr)
            throw ScriptError (where + ": the bar is in no bar of the active score");
        return score;
    }

    // Needs the bar to be held by a shared_ptr already, as shared_from_this demands; a bar made on
    // the stack would throw.
    std::shared_ptr<FakeBar> self (FakeBar& bar) { return bar.shared_from_this(); }

    // The note-rests of a tuplet (the tuplet itself or one inside it), in
    // position order.
    bool within (const FakeNoteRest& nr, const FakeTuplet& tuplet)
    {
        // Goes outwards through the parents, so what stands in a nested tuplet belongs to each
        // tuplet around it as well.
        for (auto t = nr.tuplet; t != nullptr; t = t->parent)
            if (t.get() == &tuplet)
                return true;
        return false;
    }

    // Where a tuplet starts in its bar and how long it plays there: the
    // first note-rest it holds, and its right number of its units, scaled
    // by the tuplets around it.
    struct TupletSpan
    {
        std::shared_ptr<FakeBar> bar;
        // A played position, in the bar's own ticks, whereas offsets inside the tuplet are written
        // ones.
        int start = 0;
        // Two thirds for a plain 3:2 tuplet.
        double scale = 1.0; // played ticks for one written tick inside it
        int voice = 1;
    };

    double scaleOf (const std::shared_ptr<FakeTuplet>& t)
    {
        // Multiplies the ratios from the outside in: 3:2 inside 3:2 gives 2/3 * 2/3, or 4/9. The
        // lower bound of 1 on left keeps the division defined.
        return t == nullptr ? 1.0 : scaleOf (t->parent) * t->right / (double) std::max (1, t->left);
    }

    // Finds the tuplet through the note-rests that refer to it, so one whose note-rests have all
    // been deleted is refused. The start is the position of the first such note-rest in the bar's
    // list, and its voice counts as the voice of the whole tuplet.
    TupletSpan spanOf (Host& host, const FakeTuplet& tuplet, const juce::String& where)
    {
        if (const auto& score = host.getActiveScore())
            for (const auto& staff : score->stavesSystemFirst())
                for (const auto& bar : staff->bars)
                    for (const auto& nr : bar->noteRests)
                        if (within (*nr, tuplet))
                        {
                            // The caller has only a reference, while scaleOf walks shared
                            // pointers, so the chain of this note-rest is climbed once more for
                            // the pointer to the same tuplet.
                            std::shared_ptr<FakeTuplet> held;
                            for (auto t = nr->tuplet; t != nullptr; t = t->parent)
                                if (t.get() == &tuplet)
                                    held = t;
                            return { bar, nr->position, scaleOf (held), nr->voice };
                        }
        throw ScriptError (where + ": this tuplet holds no note-rest of the active score");
    }

    // A rest of the tuplet from a written offset for a written length: the
    // rests it holds there go, and the note-rest takes their place.
    FakeNoteRest& placeInTuplet (FakeBar& bar, const std::shared_ptr<FakeTuplet>& tuplet, const TupletSpan& span, int offset, int duration, int voice,
                                 const juce::String& where)
    {
        // Checked in written ticks. A 3:2 tuplet of unit 256 has room for 768: 256 ticks at 512
        // fit, 512 ticks at 512 do not.
        if (offset < 0 || duration < 1 || offset + duration > tuplet->left * tuplet->unit)
            throw ScriptError (where + ": nothing of " + juce::String (duration) + " ticks fits at " + juce::String (offset) + " in a tuplet of "
                               + juce::String (tuplet->left * tuplet->unit));
        // Turns a written offset into a place in the bar. With start 0 and scale 2/3, written 192
        // is played at 128 and written 256 at 171. Each one is rounded from the tuplet's start, so
        // rounding does not add up from note to note.
        const auto played = [&] (int written) { return span.start + (int) std::lround (written * span.scale); };
        const auto from = played (offset), to = played (offset + duration);
        // Done before anything is erased, so a refused call leaves the bar as it was. Grace notes
        // are passed over, as they take no time of their own, and rests are not in the way because
        // they are about to be replaced.
        for (const auto& nr : bar.noteRests)
            if (nr->voice == voice && nr->position >= from && nr->position < to && ! nr->notes.empty() && ! nr->graceNote)
                throw ScriptError (where + ": voice " + juce::String (voice) + " holds notes at " + juce::String (nr->position) + ", where the tuplet would write");
        // Only rests of this voice that start inside the span go. The span excludes its end, so a
        // rest starting exactly at to stays for the music that follows.
        bar.noteRests.erase (std::remove_if (bar.noteRests.begin(), bar.noteRests.end(), [&] (const auto& nr)
                                             { return nr->voice == voice && nr->notes.empty() && nr->position >= from && nr->position < to; }),
                             bar.noteRests.end());
        // The position is a played one but the duration is the written one, so the note-rest keeps
        // its notated value and the tuplet's scale tells how long it sounds.
        auto& placed = bar.addNoteRest (from, duration);
        placed.voice = voice;
        // This shared pointer is what keeps the tuplet alive and findable: spanOf knows a tuplet
        // only through the note-rests that point to it.
        placed.tuplet = tuplet;
        return placed;
    }

    // The rests that fill a tuplet's written length where nothing of it stands yet.
    void fillTuplet (FakeBar& bar, const std::shared_ptr<FakeTuplet>& tuplet, const TupletSpan& span)
    {
        // Collects the written stretches already in use before any rest is placed. Placing one
        // changes bar.noteRests, so filling while walking that list would invalidate the walk.
        std::vector<std::pair<int, int>> taken;
        for (const auto& nr : bar.noteRests)
            if (nr->tuplet == tuplet || (nr->tuplet != nullptr && nr->tuplet->parent == tuplet))
            {
                // Undoes the scaling: played tick 128 after the start, at scale 2/3, is written
                // offset 192.
                const auto written = (int) std::lround ((nr->position - span.start) / span.scale);
                // A note-rest directly in the tuplet counts with its written duration. One in a
                // tuplet nested here counts with what that tuplet takes up in the outer one, right
                // times unit: 256 for 3:2 of 128.
                taken.emplace_back (written, written + (nr->tuplet == tuplet ? nr->duration : (int) std::lround (nr->tuplet->right * nr->tuplet->unit)));
            }
        // The sweep below moves in one direction only, so the stretches must come in ascending
        // order.
        std::sort (taken.begin(), taken.end());
        int at = 0;
        const auto length = tuplet->left * tuplet->unit;
        for (const auto& [from, to] : taken)
        {
            if (from > at)
                placeInTuplet (bar, tuplet, span, at, from - at, span.voice, "Tuplet");
            // The larger of the two, because stretches may overlap and a shorter one must not pull
            // the sweep back over filled time.
            at = std::max (at, to);
        }
        // The tail becomes one rest: with only 0 to 192 used in a tuplet of 576 written ticks, a
        // rest of 384 is placed at 192.
        if (at < length)
            placeInTuplet (bar, tuplet, span, at, length - at, span.voice, "Tuplet");
    }

    // The names of chords the stand-in reads and writes, by the pitch
    // classes above the root.
    struct Shape
    {
        const char* suffix;
        // Semitones above the root, starting with the root itself as 0.
        std::vector<int> intervals;
    };
    // Each shape has its own set of intervals, so for a given root at most one can match. Adding
    // one teaches chordNameOf to write it and chordPitchesOf to read it at the same time.
    const Shape kShapes[] = {
        { "", { 0, 4, 7 } },          { "m", { 0, 3, 7 } },          { "dim", { 0, 3, 6 } },       { "+", { 0, 4, 8 } },
        { "sus4", { 0, 5, 7 } },      { "7", { 0, 4, 7, 10 } },      { "maj7", { 0, 4, 7, 11 } },  { "m7", { 0, 3, 7, 10 } },
        { "m7b5", { 0, 3, 6, 10 } },  { "dim7", { 0, 3, 6, 9 } },    { "6", { 0, 4, 7, 9 } },      { "m6", { 0, 3, 7, 9 } },
        { "mMaj7", { 0, 3, 7, 11 } }, { "7sus4", { 0, 5, 7, 10 } },
    };
    // Indexed by pitch class with C as 0. Each class has a single spelling, so the names written
    // use Eb, Ab and Bb but C# and F#.
    const char* const kSharpNames[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };

    // A note name's pitch class: a letter and any sharps or flats after it;
    // the length read, 0 for no name.
    std::pair<int, int> pitchClassOf (const juce::String& text, int from)
    {
        // Semitones above C for each letter, starting at A because the index is letter - 'A': A is
        // 9, C is 0.
        static constexpr int letters[] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G
        // Only the letter is folded to upper case. Further on, a lower-case b is always a flat, so
        // "bb" reads as B flat.
        const auto letter = juce::CharacterFunctions::toUpperCase (text[from]);
        if (letter < 'A' || letter > 'G')
            return { -1, 0 };
        int pc = letters[letter - 'A'], length = 1;
        // Takes as many accidentals as follow, and the first other character ends the name: "Bbm7"
        // gives length 2 and leaves "m7" as the suffix.
        for (; from + length < text.length(); ++length)
        {
            const auto c = text[from + length];
            if (c == '#')
                ++pc;
            else if (c == 'b')
                --pc;
            else
                break;
        }
        // Adding 12 after the first remainder brings negative values back into range: Cb is 0 - 1,
        // which becomes 11.
        return { ((pc % 12) + 12) % 12, length };
    }

    // The frets of a guitar frame's strings counted from 1, the lowest.
    int stringIndex (const FakeGuitarFrame& gf, const Value& v, const juce::String& where)
    {
        const auto n = whole (v, where);
        // Bounded by the tuning, which defines how many strings there are; the list of frets may
        // be shorter.
        if (n < 1 || n > (int) gf.tuning.size())
            throw ScriptError (where + ": there is no string " + juce::String (n) + " of " + juce::String ((int) gf.tuning.size()));
        // Plug-ins count strings from 1 and the vectors from 0.
        return n - 1;
    }

    // A string without an entry reads as -1. The marking members below take any negative fret as
    // closed and 0 as open, so such a string shows as closed.
    int fretOf (const FakeGuitarFrame& gf, int string) { return string < (int) gf.frets.size() ? gf.frets[(size_t) string] : -1; }

    const FakeGuitarFrame::Barre& barreOf (const FakeGuitarFrame& gf, const Value& v, const juce::String& where)
    {
        const auto n = whole (v, where);
        // Barres are counted from 0, unlike strings, so the last one is the count less one.
        if (n < 0 || n >= (int) gf.barres.size())
            throw ScriptError (where + ": there is no barre " + juce::String (n) + " of " + juce::String ((int) gf.barres.size()));
        return gf.barres[(size_t) n];
    }

    Value listOf (Host& host, const std::vector<int>& values)
    {
        // Made through the host rather than directly; the values are pushed in order, so index 0
        // holds the first, and no values give an empty array, not null.
        auto array = host.make<SparseArray>();
        for (const auto v : values)
            array->push (Value::integer (v));
        return Value::object (array);
    }

    // Accepts both list types a plug-in can build. Unset or null slots of a sparse array are
    // skipped, while each element of a plain array has to read as a number.
    std::vector<int> pitchesArgument (const Value& v, const juce::String& where)
    {
        std::vector<int> pitches;
        if (const auto sparse = v.as<SparseArray>())
        {
            for (const auto& [index, element] : sparse->getElements())
                if (! element.isNull())
                    pitches.push_back (whole (element, where));
        }
        else if (const auto array = v.as<Array>())
        {
            for (const auto& element : array->elements)
                pitches.push_back (whole (element, where));
        }
        else
            throw ScriptError (where + " takes a list of pitches, not " + v.describe());
        return pitches;
    }

    // A chord symbol at the position, named and rooted as the name says.
    FakeGuitarFrame& addChordSymbol (FakeBar& bar, int position, const juce::String& name)
    {
        auto& gf = bar.addGuitarFrame (position);
        gf.name = name;
        const auto [root, bass] = chordRootAndBass (name);
        // Puts the root in the octave from 48 up: C gives 48, A gives 57. A name that starts with
        // no note letter gives -1 for root and bass alike.
        gf.chromaticRoot = root < 0 ? -1 : 48 + root;
        // Without a readable bass after a slash the bass is the root, so "C/G" has 48 and 55 but
        // "C" has 48 twice.
        gf.chromaticBass = bass < 0 ? gf.chromaticRoot : 48 + bass;
        gf.diatonicRoot = root < 0 ? -1 : sharpDiatonicPitch (gf.chromaticRoot);
        gf.diatonicBass = bass < 0 ? gf.diatonicRoot : sharpDiatonicPitch (gf.chromaticBass);
        // Empty for a suffix kShapes does not hold, even though root and bass may still have been
        // read from the same name.
        gf.closePitches = chordPitchesOf (name);
        return gf;
    }

    // Every bar of the score with that number: the system staff's and each staff's.
    std::vector<std::shared_ptr<FakeBar>> barsNumbered (const FakeScore& score, int number)
    {
        std::vector<std::shared_ptr<FakeBar>> bars;
        // Goes by place in the staff's list, not by the number field, and passes over a staff too
        // short to have that bar.
        for (const auto& staff : score.stavesSystemFirst())
            if (number >= 1 && number <= (int) staff->bars.size())
                bars.push_back (staff->bars[(size_t) number - 1]);
        return bars;
    }

    // Takes what the voice (every voice without one) holds out of the bar:
    // its note-rests and their tuplets, and, unless notesOnly, its texts,
    // chord symbols, graphics and bar objects but clefs.
    void clearBar (FakeBar& bar, std::optional<int> voice, bool notesOnly)
    {
        // Voice 48 stands for all voices, so an object written that way is cleared along with
        // whichever single voice is asked for.
        const auto inVoice = [&] (int v) { return ! voice.has_value() || v == *voice || v == 48; };
        bar.noteRests.erase (std::remove_if (bar.noteRests.begin(), bar.noteRests.end(), [&] (const auto& nr) { return inVoice (nr->voice); }),
                             bar.noteRests.end());
        bar.notes.erase (std::remove_if (bar.notes.begin(), bar.notes.end(), [&] (const auto& n)
                                         {
                                             const auto nr = n->noteRest.lock();
                                             return nr == nullptr ? ! voice.has_value() || *voice == 1 : inVoice (nr->voice); }),
                         bar.notes.end());
        if (notesOnly)
            return;
        bar.texts.erase (std::remove_if (bar.texts.begin(), bar.texts.end(), [&] (const auto& t) { return inVoice (t->voice); }), bar.texts.end());
        // Time signatures stay as well as clefs: taking them out would leave the bar with its
        // length but without the sign that explains it.
        bar.objects.erase (std::remove_if (bar.objects.begin(), bar.objects.end(), [&] (const auto& o)
                                           { return o->type != "Clef" && o->type != "TimeSignature" && inVoice (o->voice); }),
                           bar.objects.end());
        // Chord symbols and graphics carry no voice that is looked at here, so they count as voice
        // 1: clearing voice 2 leaves them standing.
        if (! voice.has_value() || *voice == 1)
        {
            bar.guitarFrames.clear();
            // A graphic with a blankPage other than 0 lies on a page before the bar, not in it,
            // and so it stays.
            bar.graphics.erase (std::remove_if (bar.graphics.begin(), bar.graphics.end(), [] (const auto& g) { return g->blankPage == 0; }), bar.graphics.end());
        }
    }

    // The two numbers after each method name are the least and the most arguments it takes, so a
    // lambda tests args.size() only for the optional ones. Arguments are read by position, and the
    // name in where goes in front of each error.
    void registerBarMembers (TypeRegistry& types)
    {
        types.add ("Bar")
            .method<FakeBar> ("Bar", 0, 0, [] (Host& host, FakeBar& b, Args&)
                              { return host.getTypes().wrap ("Bar", self (b)); })
            .method<FakeBar> ("AddTuplet", 5, 8, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (position, voice, left, right, unit [, style, bracket, full duration]):
                // the tuplet holds a rest of left units, which its notes replace.
                const juce::String where ("Bar.AddTuplet");
                const auto position = positionIn (b, args[0], where);
                const auto voice = voiceArgument (args[1], where);
                auto tuplet = std::make_shared<FakeTuplet>();
                tuplet->left = whole (args[2], where);
                tuplet->right = whole (args[3], where);
                tuplet->unit = whole (args[4], where);
                // These values become divisors and lengths later on, so zero and negative ones are
                // refused before the tuplet touches the bar.
                if (tuplet->left < 1 || tuplet->right < 1 || tuplet->unit < 1)
                    throw ScriptError (where + ": a tuplet of " + juce::String (tuplet->left) + ":" + juce::String (tuplet->right) + " of "
                                       + juce::String (tuplet->unit) + " ticks");
                // Measured by the played length, right times unit. A 3:2 tuplet of 256 lasts 512,
                // so in a bar of 1024 it fits at 512, while at 768 it would end at 1280 and is
                // refused.
                if (position + tuplet->right * tuplet->unit > b.length)
                    throw ScriptError (where + ": the tuplet would run past the bar's end");
                // Arguments the tuplet's own timing does not use are kept under their names for
                // later reading; one not given leaves no entry at all.
                for (const auto& [index, name] : { std::pair { 5, "Style" }, { 6, "Bracket" }, { 7, "FullDuration" } })
                    if ((int) args.size() > index)
                        tuplet->remembered[name] = Value::integer (whole (args[(size_t) index], where));
                // The span is written out by hand because spanOf finds a tuplet through its
                // note-rests and this one has none yet. The rest placed here covers the full
                // written length, 768 for three units of 256, and from then on it anchors the
                // tuplet in the bar.
                placeInTuplet (b, tuplet, { self (b), position, tuplet->right / (double) tuplet->left, voice }, 0, tuplet->left * tuplet->unit, voice, where);
                return host.getTypes().wrap ("Tuplet", tuplet); })
            .method<FakeBar> ("AddLyric", 3, 6, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (position, duration, text [, syllable type [, notes [, voice]]]).
                const juce::String where ("Bar.AddLyric");
                auto& lyric = b.addObject ("LyricItem", positionIn (b, args[0], where));
                lyric.text = ops::toText (args[2], where);
                // Each lyric starts out in the verse 1 style, whatever the syllable type.
                lyric.styleId = "text.staff.lyrics.verse1";
                lyric.remembered["Duration"] = Value::integer (whole (args[1], where));
                // Left out, the syllable type reads 0 and the number of notes 1.
                lyric.remembered["SyllableType"] = Value::integer (args.size() > 3 ? whole (args[3], where) : 0);
                lyric.remembered["NumNotes"] = Value::integer (args.size() > 4 ? whole (args[4], where) : 1);
                lyric.voice = args.size() > 5 ? voiceArgument (args[5], where) : 1;
                // The wrapper needs a shared pointer, taken from the end of the list; this relies
                // on addObject having appended the new object there.
                return host.getTypes().wrap ("LyricItem", b.objects.back()); })
            .method<FakeBar> ("AddRehearsalMark", 0, 6, [] (Host& host, FakeBar& b, Args& args)
                              {
                // ([consecutive [, mark [, dx [, dy [, ...]]]]]): in the system staff's
                // bar of this number, the next letter after the marks before it
                // unless the mark is given.
                const juce::String where ("Bar.AddRehearsalMark");
                const auto score = activeScoreOf (host, b, where);
                const auto& system = score->systemStaff->bars;
                // The staff the plug-in called on may be longer than the system staff, so the
                // number is checked before it is used as an index.
                if (b.number < 1 || b.number > (int) system.size())
                    throw ScriptError (where + ": the system staff has no bar " + juce::String (b.number));
                // The mark is put in the system staff whichever staff the call came through, so
                // marks added through different staves count as one series.
                auto& bar = *system[(size_t) b.number - 1];
                int before = 0;
                for (const auto& each : system)
                {
                    // Stops at the target bar, so marks already in that bar or after it do not
                    // count, and marks after it are not lettered anew.
                    if (each.get() == &bar)
                        break;
                    before += (int) each->objectsOfType ("RehearsalMark").size();
                }
                const bool consecutive = args.empty() || ops::isTrue (args[0], where);
                auto& mark = bar.addObject ("RehearsalMark", 0);
                // Two marks before give "C"; after 26 the letters start again at "A". A text given
                // with the call is used only when consecutive is false, and marks with such a text
                // still count towards later letters.
                mark.text = ! consecutive && args.size() > 1 ? ops::toText (args[1], where) : juce::String::charToString ((juce::juce_wchar) ('A' + before % 26));
                mark.dx = args.size() > 2 ? whole (args[2], where) : 0;
                mark.dy = args.size() > 3 ? whole (args[3], where) : 0;
                return host.getTypes().wrap ("RehearsalMark", bar.objects.back()); })
            .method<FakeBar> ("AddComment", 2, 3, [] (Host& host, FakeBar& b, Args& args)
                              {
                const juce::String where ("Bar.AddComment");
                auto& comment = b.addObject ("Comment", positionIn (b, args[0], where));
                comment.text = ops::toText (args[1], where);
                comment.voice = args.size() > 2 ? voiceArgument (args[2], where) : 1;
                return host.getTypes().wrap ("Comment", b.objects.back()); })
            .method<FakeBar> ("AddCommentWithName", 3, 4, [] (Host& host, FakeBar& b, Args& args)
                              {
                const juce::String where ("Bar.AddCommentWithName");
                auto& comment = b.addObject ("Comment", positionIn (b, args[0], where));
                comment.text = ops::toText (args[1], where);
                // Read back through UserName; AddComment sets no author.
                comment.author = ops::toText (args[2], where);
                comment.voice = args.size() > 3 ? voiceArgument (args[3], where) : 1;
                return host.getTypes().wrap ("Comment", b.objects.back()); })
            .method<FakeBar> ("AddGuitarFrame", 2, 4, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (position, chord name [, instrument style [, fingerings]]).
                const juce::String where ("Bar.AddGuitarFrame");
                addChordSymbol (b, positionIn (b, args[0], where), ops::toText (args[1], where));
                return host.getTypes().wrap ("GuitarFrame", b.guitarFrames.back()); })
            .method<FakeBar> ("AddChordSymbolFromPitches", 2, 4, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (position, pitches [, instrument style [, voice]]): null for
                // pitches the stand-in names no chord of.
                const juce::String where ("Bar.AddChordSymbolFromPitches");
                // Checked ahead of the pitches, so a position outside the bar throws even when the
                // pitches would name no chord.
                const auto position = positionIn (b, args[0], where);
                const auto name = chordNameOf (pitchesArgument (args[1], where));
                if (name.isEmpty())
                    return Value();
                // Passing the name on, not the pitches, means the symbol's close pitches are
                // rebuilt from the root at 60 up and need not be the ones the plug-in gave.
                addChordSymbol (b, position, name);
                return host.getTypes().wrap ("GuitarFrame", b.guitarFrames.back()); })
            .method<FakeBar> ("AddTimeSignatureReturnObject", 4, 5, [] (Host& host, FakeBar& b, Args& args)
                              {
                const juce::String where ("Bar.AddTimeSignatureReturnObject");
                const auto score = activeScoreOf (host, b, where);
                // The score sets the signature rather than this bar alone, which is why a bar
                // outside the active score is refused first.
                score->setTimeSignature (b.number, whole (args[0], where), whole (args[1], where));
                auto& system = *score->systemStaff->bars[(size_t) b.number - 1];
                // Relies on setTimeSignature having left a TimeSignature in the system staff's
                // bar, since back() needs a list that is not empty. The last one is taken.
                auto signature = system.objectsOfType ("TimeSignature").back();
                signature->allowCautionary = ops::isTrue (args[2], where);
                return host.getTypes().wrap ("TimeSignature", signature); })
            .method<FakeBar> ("InsertBarRest", 1, 2, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (voice [, rest type]): only into a voice with nothing in the bar;
                // the stand-in has one kind of bar rest.
                const juce::String where ("Bar.InsertBarRest");
                const auto voice = voiceArgument (args[0], where);
                for (const auto& nr : b.noteRests)
                    if (nr->voice == voice)
                        throw ScriptError (where + ": voice " + juce::String (voice) + " of the bar holds note-rests; clear it first (Bar.ClearNotesAndModifiers)");
                // A voice that already has its bar rest is left alone, so repeated calls do not
                // pile them up.
                for (const auto& o : b.objectsOfType ("BarRest"))
                    if (o->voice == voice)
                        return Value();
                b.addObject ("BarRest", 0).voice = voice;
                (void) host;
                return Value(); })
            .method<FakeBar> ("Clear", 0, 1, [] (Host&, FakeBar& b, Args& args)
                              {
                // Without an argument the filter is empty and the whole bar is cleared, texts,
                // graphics and chord symbols included.
                clearBar (b, voiceFilter (args, 0, "Bar.Clear"), false);
                return Value(); })
            .method<FakeBar> ("ClearNotesAndModifiers", 0, 1, [] (Host&, FakeBar& b, Args& args)
                              {
                // Leaves texts, chord symbols, graphics and bar objects in place.
                clearBar (b, voiceFilter (args, 0, "Bar.ClearNotesAndModifiers"), true);
                return Value(); })
            .method<FakeBar> ("Delete", 0, 0, [] (Host& host, FakeBar& b, Args&)
                              {
                // The bar of that number goes from every staff, the system staff's too.
                const auto score = activeScoreOf (host, b, "Bar.Delete");
                // Copied out first: erasing can drop the last hold on the bar that b refers to,
                // and the other staves still need the number.
                const auto number = b.number;
                for (const auto& staff : score->stavesSystemFirst())
                {
                    // A staff that is too short for this bar is left as it is.
                    if (number < 1 || number > (int) staff->bars.size())
                        continue;
                    staff->bars.erase (staff->bars.begin() + (number - 1));
                    // Keeps the rule that a bar's number is its index plus 1, which the members
                    // here rely on when they index by it. Deleting bar 3 of 5 turns the old bars 4
                    // and 5 into 3 and 4.
                    for (size_t i = 0; i < staff->bars.size(); ++i)
                        staff->bars[i]->number = (int) i + 1;
                }
                return Value(); })
            .method<FakeBar> ("AddBarNumber", 1, 5, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (number [, format [, extra text [, prepend [, skip this bar]]]]): the
                // bars from here on are numbered from it, in every staff; the
                // extra text goes after the number, or before it; with skip, the
                // change starts at the next bar. Formats other than numerals (0)
                // are not modelled.
                const juce::String where ("Bar.AddBarNumber");
                const auto score = activeScoreOf (host, b, where);
                const auto first = whole (args[0], where);
                // Refused before any bar is touched, so a format that is not modelled leaves the
                // old labels whole.
                if (args.size() > 1 && whole (args[1], where) != 0)
                    throw ScriptError (where + ": only numerals (format 0) are modelled");
                const auto extra = args.size() > 2 ? ops::toText (args[2], where) : juce::String();
                const auto prepend = args.size() > 3 && ops::isTrue (args[3], where);
                const auto skip = args.size() > 4 && ops::isTrue (args[4], where);
                // Skipping moves the start and not the count: called on bar 5 with first number 1,
                // bar 6 becomes 1 and bar 5 keeps its label.
                const auto start = b.number + (skip ? 1 : 0);
                for (int n = start; n <= (int) score->systemStaff->bars.size(); ++n)
                {
                    // Called on bar 5 with first number 1, bar 7 gets 1 + 7 - 5, which is 3.
                    const auto label = juce::String (first + n - start);
                    // Only the label shown is changed; number goes on counting from the start of
                    // the staff, so looking bars up is not affected. An extra text of "a" gives
                    // "3a", or "a3" when prepended.
                    for (const auto& bar : barsNumbered (*score, n))
                        bar->externalNumber = prepend ? extra + label : label + extra;
                }
                return Value(); })
            .method<FakeBar> ("AddPageNumber", 0, 1, [] (Host& host, FakeBar& b, Args& args)
                              {
                // ([blank page]): on a blank page before the bar, one it has.
                const juce::String where ("Bar.AddPageNumber");
                // 0 means the bar's own page, and 1 upwards the blank pages before it, up to as
                // many as the bar has.
                const auto blank = args.empty() ? 0 : whole (args[0], where);
                if (blank < 0 || blank > b.numBlankPagesBefore)
                    throw ScriptError (where + ": the bar has no blank page " + juce::String (blank) + " before it");
                // Replaces a change the bar already had, so a bar holds one at most.
                b.pageNumberChange = std::make_shared<FakePageNumberChange>();
                // The change refers to its bar weakly, as the lock() in BarNumber shows, so bar
                // and change do not keep each other alive.
                b.pageNumberChange->bar = self (b);
                // Starts at the number the page would have anyway, counting b.page from 0;
                // SetPageNumber then gives it another.
                b.pageNumberChange->pageNumber = b.page + 1;
                b.pageNumberChange->blankPage = blank;
                return host.getTypes().wrap ("PageNumberChange", b.pageNumberChange); })
            .method<FakeBar> ("AddPageNumberAtStartOfBar", 0, 0, [] (Host& host, FakeBar& b, Args&)
                              {
                // Unlike AddPageNumber this sets no blank page, so the change keeps its default
                // there.
                b.pageNumberChange = std::make_shared<FakePageNumberChange>();
                b.pageNumberChange->bar = self (b);
                b.pageNumberChange->pageNumber = b.page + 1;
                return host.getTypes().wrap ("PageNumberChange", b.pageNumberChange); })
            .method<FakeBar> ("GetPageNumber", 0, 0, [] (Host& host, FakeBar& b, Args&)
                              { return host.getTypes().wrap ("PageNumberChange", b.pageNumberChange); })
            .method<FakeBar> ("DeletePageNumber", 0, 0, [] (Host&, FakeBar& b, Args&)
                              {
                b.pageNumberChange.reset();
                return Value(); })
            .method<FakeBar> ("AddTextToBlankPage", 4, 5, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (x, y, text, style [, blank page]): on the first blank page
                // before the bar unless one is given; null where it has none.
                const juce::String where ("Bar.AddTextToBlankPage");
                const auto page = args.size() > 4 ? whole (args[4], where) : 1;
                // A bar without blank pages answers null even when no page is named, because the
                // default of 1 is then already too high.
                if (page < 1 || page > b.numBlankPagesBefore)
                    return Value();
                auto text = std::make_shared<FakeText>();
                text->withFormatting = ops::toText (args[2], where);
                text->styleId = ops::toText (args[3], where);
                // On a blank page the place is given by the offsets alone, as no position in the
                // bar applies.
                text->dx = whole (args[0], where);
                text->dy = whole (args[1], where);
                text->bar = self (b);
                text->remembered["OnNthBlankPage"] = Value::integer (page);
                // Kept apart from the bar's own texts, so Bar.Clear, which empties texts, does not
                // reach it.
                b.blankPageTexts.push_back (text);
                return host.getTypes().wrap ("Text", text); })
            .method<FakeBar> ("AddGraphicToBlankPage", 4, 8, [] (Host& host, FakeBar& b, Args& args)
                              {
                // (file, blank page, x, y [, dx, dy, size, ...]): false for a file
                // that is not there or a page the bar does not have.
                const juce::String where ("Bar.AddGraphicToBlankPage");
                const auto file = juce::File (ops::toText (args[0], where));
                const auto page = whole (args[1], where);
                // Everything is checked before the graphic is made, so an answer of false means
                // the bar was left unchanged.
                if (! juce::File::isAbsolutePath (file.getFullPathName()) || ! file.existsAsFile() || page < 1 || page > b.numBlankPagesBefore)
                    return Value::boolean (false);
                auto& graphic = b.addGraphic (0, file.getFullPathName());
                graphic.content = file.loadFileAsString();
                // A number other than 0 is also what makes clearBar spare this graphic.
                graphic.blankPage = page;
                graphic.dx = whole (args[2], where);
                graphic.dy = whole (args[3], where);
                // Notes for the host that the plug-in read this file; a call refused above leaves
                // no such note.
                host.touch (file, "read");
                return Value::boolean (true); })
            .method<FakeBar> ("AddLiveTempoTapPoint", 1, 1, [] (Host&, FakeBar& b, Args& args)
                              {
                const auto position = positionIn (b, args[0], "Bar.AddLiveTempoTapPoint");
                // Inserting at the upper bound keeps the list sorted without sorting it again, and
                // a point given twice is held twice: 256 added to 0 and 256 gives 0, 256, 256.
                b.tapPoints.insert (std::upper_bound (b.tapPoints.begin(), b.tapPoints.end(), position), position);
                return Value(); })
            .method<FakeBar> ("RemoveLiveTempoTapPoint", 0, 1, [] (Host&, FakeBar& b, Args& args)
                              {
                // The tap point at the position, or every one of the bar.
                if (args.empty())
                    b.tapPoints.clear();
                else
                {
                    // Not limited to the bar, so a position where no tap point stands, even one
                    // past the end, removes nothing and raises no error. A point held twice goes
                    // entirely.
                    const auto position = whole (args[0], "Bar.RemoveLiveTempoTapPoint");
                    b.tapPoints.erase (std::remove (b.tapPoints.begin(), b.tapPoints.end(), position), b.tapPoints.end());
                }
                return Value(); });

        for (const auto* layout : { "ResetSpaceAroundBar", "Respace", "RespaceIgnoreHiddenNotes", "RespaceIncludeHiddenNotes" })
        {
            // Only ResetSpaceAroundBar takes arguments, up to two; the others take none.
            const auto range = juce::String (layout) == "ResetSpaceAroundBar" ? std::pair { 0, 2 } : std::pair { 0, 0 };
            // The full member name is built once and held by value, because the loop variable is
            // gone when a plug-in makes the call.
            types.add ("Bar").method<FakeBar> (layout, range.first, range.second, [member = "Bar." + juce::String (layout)] (Host& host, FakeBar& b, Args& args)
                                               {
                record (host, member, juce::String (b.number), args);
                return Value(); });
        }

        // What lies on a blank page says which.
        types.add ("Graphic")
            .property<FakeGraphic> ("OnNthBlankPage", [] (Host&, FakeGraphic& g)
                                    { return Value::integer (g.blankPage); });
    }

    // A staff's forms of a bar's members: a position counted from the
    // staff's start, or a bar number and a position in it.
    void registerStaffMembers (TypeRegistry& types)
    {
        // The bar's own method, on the bar and position a staff's call names.
        const auto viaBar = [] (Host& host, FakeStaff& staff, const char* member, Args& args, bool barFirst, const juce::String& where)
        {
            std::shared_ptr<FakeBar> bar;
            int position = 0;
            if (barFirst)
            {
                const auto number = whole (args[0], where);
                if (number < 1 || number > (int) staff.bars.size())
                    throw ScriptError (where + ": the staff has no bar " + juce::String (number));
                bar = staff.bars[(size_t) number - 1];
                position = whole (args[1], where);
                // Both leading arguments go and the position alone comes back in front: (3, 256,
                // style) turns into (256, style) for bar 3.
                args.erase (args.begin(), args.begin() + 2);
            }
            else
            {
                // Without a bar number the staff's own bars are walked by their lengths, and an
                // open score is required for that.
                const auto score = host.getActiveScore();
                if (score == nullptr)
                    throw ScriptError (where + ": no score is open");
                // With bars of 1024 ticks, 1500 becomes bar 2 and position 476.
                std::tie (bar, position) = score->barAtTick (staff, whole (args[0], where), where);
                args.erase (args.begin());
            }
            args.insert (args.begin(), Value::integer (position));
            // Looked up at the time of the call, so Bar's method may be registered after the
            // staff's. The name must be one the Bar type has, since the result is used at once.
            const auto* method = host.getTypes().find ("Bar")->findMethod (member);
            return method->call (host, *bar, args);
        };

        types.add ("Staff")
            .method<FakeStaff> ("Staff", 0, 0, [] (Host& host, FakeStaff& s, Args&)
                                {
                // Only a reference comes in, while wrap needs the shared pointer the score holds,
                // so the staves are searched by address. With no score open an empty list is
                // walked and the call ends in the error.
                const auto score = host.getActiveScore();
                for (const auto& staff : score != nullptr ? score->staves : std::vector<std::shared_ptr<FakeStaff>>())
                    if (staff.get() == &s)
                        return host.getTypes().wrap ("Staff", staff);
                throw ScriptError ("Staff.Staff: the staff is not in the active score"); })
            .method<FakeStaff> ("AddNote", 3, 7, [viaBar] (Host& host, FakeStaff& s, Args& args)
                                { return viaBar (host, s, "AddNote", args, false, "Staff.AddNote"); })
            .method<FakeStaff> ("AddLine", 3, 8, [viaBar] (Host& host, FakeStaff& s, Args& args)
                                {
                // (position, duration, style [, ...]) from the staff's start, or
                // (bar, position, duration, style [, ...]).
                const auto barFirst = args.size() > 3 && args[3].isText();
                // The limit of 8 set at registration has to cover both forms, so the shorter form
                // is held to its 7 here.
                if (! barFirst && args.size() > 7)
                    throw ScriptError ("Staff.AddLine takes 7 arguments from a position, 8 with the bar first");
                return viaBar (host, s, "AddLine", args, barFirst, "Staff.AddLine"); })
            .method<FakeStaff> ("AddSymbol", 2, 3, [viaBar] (Host& host, FakeStaff& s, Args& args)
                                { return viaBar (host, s, "AddSymbol", args, args.size() == 3, "Staff.AddSymbol"); })
            .method<FakeStaff> ("AddClef", 1, 4, [viaBar] (Host& host, FakeStaff& s, Args& args)
                                {
                // (style [, transposed style]) where the staff starts, or
                // (bar, position, style [, transposed style]).
                if (args[0].isText())
                {
                    // The short form writes into the first bar, so there must be one.
                    if (s.bars.empty())
                        throw ScriptError ("Staff.AddClef: the staff has no bar");
                    // Turns (style) into (1, 0, style), the long form for the very start of the
                    // staff, which viaBar can then take apart as usual.
                    args.insert (args.begin(), { Value::integer (1), Value::integer (0) });
                    const auto clef = viaBar (host, s, "AddClef", args, true, "Staff.AddClef");
                    // By now viaBar has replaced bar and position with the position alone, so args
                    // reads (0, style) and the style is at index 1. It is stored after the clef
                    // was added, so a refused clef leaves the initial style as it was.
                    s.initialClefStyleId = ops::toText (args[1], "Staff.AddClef");
                    return clef;
                }
                return viaBar (host, s, "AddClef", args, true, "Staff.AddClef"); })
            .method<FakeStaff> ("SetSound", 1, 2, [] (Host&, FakeStaff& s, Args& args)
                                {
                // Stores into the same field as SetSoundID, so the later of the two calls counts.
                s.soundId = ops::toText (args[0], "Staff.SetSound");
                return Value(); })
            .method<FakeStaff> ("SetSoundID", 1, 1, [] (Host&, FakeStaff& s, Args& args)
                                {
                s.soundId = ops::toText (args[0], "Staff.SetSoundID");
                return Value(); })
            .method<FakeStaff> ("SoundIDAtPosition", 2, 2, [] (Host&, FakeStaff& s, Args& args)
                                {
                const auto bar = whole (args[0], "Staff.SoundIDAtPosition");
                // A staff holds one sound for its whole length, so the answer is the same
                // throughout and the bar is only checked for existing.
                if (bar < 1 || bar > (int) s.bars.size())
                    throw ScriptError ("Staff.SoundIDAtPosition: the staff has no bar " + juce::String (bar));
                return Value::text (s.soundId); })
            .method<FakeStaff> ("ResetSpaceAroundStaff", 4, 4, [] (Host& host, FakeStaff& s, Args& args)
                                {
                // Nothing in the staff changes; the action names the staff by its number.
                record (host, "Staff.ResetSpaceAroundStaff", juce::String (s.staffNum), args);
                return Value(); })
            .method<FakeStaff> ("ScaleFactorChange", 1, 3, [] (Host& host, FakeStaff& s, Args& args)
                                {
                record (host, "Staff.ScaleFactorChange", juce::String (s.staffNum), args);
                return Value(); });

        types.add ("SystemStaff")
            .method<FakeStaff> ("SystemStaff", 0, 0, [] (Host& host, FakeStaff& s, Args&)
                                {
                const auto score = host.getActiveScore();
                // Compared by address, so the system staff of a score that is no longer the active
                // one is refused.
                if (score == nullptr || score->systemStaff.get() != &s)
                    throw ScriptError ("SystemStaff.SystemStaff: the system staff is not the active score's");
                return host.getTypes().wrap ("SystemStaff", score->systemStaff); });
    }

    void registerNoteRestMembers (TypeRegistry& types)
    {
        const auto articulation = [] (const Value& v, const juce::String& where)
        {
            const auto n = whole (v, where);
            // Each articulation is one bit of an int, numbers 0 to 15 using the lowest sixteen.
            if (n < 0 || n > 15)
                throw ScriptError (where + ": there is no articulation " + juce::String (n) + " (0 to 15)");
            return n;
        };
        // (pitch [, duration [, tied [, diatonic pitch [, string [, ...]]]]]): a
        // grace note of its own before the note-rest, in its voice; an
        // eighth when no duration is given; a tablature string and what the
        // last arguments ask are not modelled.
        const auto graceBefore = [] (Host& host, FakeNoteRest& nr, Args& args, bool acciaccatura, const juce::String& where)
        {
            auto bar = nr.bar.lock();
            // A note-rest taken out of its bar has no list the grace note could join.
            if (bar == nullptr)
                throw ScriptError (where + ": the note-rest is in no bar");
            const auto pitch = whole (args[0], where);
            if (pitch < 0 || pitch > 127)
                throw ScriptError (where + ": pitch " + juce::String (pitch) + " is out of range");
            auto grace = std::make_shared<FakeNoteRest>();
            // Shares the position of the note-rest it leads to; the graceNote flag tells the two
            // apart, and placeInTuplet uses it to pass over grace notes.
            grace->position = nr.position;
            grace->duration = args.size() > 1 ? whole (args[1], where) : 128;
            grace->voice = nr.voice;
            grace->graceNote = true;
            grace->acciaccatura = acciaccatura;
            grace->bar = bar;
            // Tested before the insert below, so a duration of 0 never puts a grace note in the
            // bar.
            if (grace->duration < 1)
                throw ScriptError (where + ": a grace note cannot last " + juce::String (grace->duration) + " ticks");
            const auto at = std::find_if (bar->noteRests.begin(), bar->noteRests.end(), [&nr] (const auto& held) { return held.get() == &nr; });
            // Goes directly ahead of the note-rest, so of several added in turn the first stays
            // furthest to the left. The order of the list matters because all of them have the
            // same position.
            bar->noteRests.insert (at, grace);
            auto& note = grace->addNote (pitch);
            note.tied = args.size() > 2 && ops::isTrue (args[2], where);
            if (args.size() > 3)
                spellAs (note, whole (args[3], where), where);
            const auto held = grace->notes.back();
            // The bar also keeps its notes in one list ordered by position. The lower bound puts
            // the grace note before the notes at the same position, so it comes ahead of the chord
            // it belongs to.
            bar->notes.insert (std::lower_bound (bar->notes.begin(), bar->notes.end(), grace->position, [] (const std::shared_ptr<FakeNote>& n, int p) { return n->position < p; }), held);
            return host.getTypes().wrap ("Note", held);
        };

        types.add ("NoteRest")
            .method<FakeNoteRest> ("NoteRest", 0, 0, [] (Host& host, FakeNoteRest& nr, Args&)
                                   { return host.getTypes().wrap ("NoteRest", nr.shared_from_this()); })
            .method<FakeNoteRest> ("GetArticulation", 1, 1, [articulation] (Host&, FakeNoteRest& nr, Args& args)
                                   { return Value::boolean ((nr.articulations & (1 << articulation (args[0], "NoteRest.GetArticulation"))) != 0); })
            .method<FakeNoteRest> ("SetArticulation", 2, 2, [articulation] (Host&, FakeNoteRest& nr, Args& args)
                                   {
                // The number is checked first, so a wrong articulation is reported even on a rest.
                const auto bit = 1 << articulation (args[0], "NoteRest.SetArticulation");
                // Turning one off is refused on a rest as well, not only turning one on.
                if (nr.notes.empty())
                    throw ScriptError ("NoteRest.SetArticulation: a rest takes no articulation");
                if (ops::isTrue (args[1], "NoteRest.SetArticulation"))
                    nr.articulations |= bit;
                else
                    nr.articulations &= ~bit;
                return Value(); })
            .method<FakeNoteRest> ("RemoveNote", 1, 1, [] (Host&, FakeNoteRest& nr, Args& args)
                                   {
                // The note given, which must be one of the chord's; a chord
                // left without notes stays as a rest.
                const auto object = args[0].as<HostObject>();
                // Anything that is not a note leaves this null, which matches no note of the
                // chord, so the single error below covers wrong types and notes of other chords
                // alike.
                auto* note = object != nullptr ? dynamic_cast<FakeNote*> (&object->getModel()) : nullptr;
                const auto held = std::find_if (nr.notes.begin(), nr.notes.end(), [note] (const auto& n) { return n.get() == note; });
                if (held == nr.notes.end())
                    throw ScriptError ("NoteRest.RemoveNote takes a note of this note-rest, not " + args[0].describe());
                // A note is listed both in its chord and in its bar, and must leave both or walks
                // over the bar's notes would still meet it.
                if (auto bar = nr.bar.lock())
                    bar->notes.erase (std::remove (bar->notes.begin(), bar->notes.end(), *held), bar->notes.end());
                (*held)->noteRest.reset();
                // Comes last, because erasing invalidates held, which the steps above still read.
                nr.notes.erase (held);
                return Value(); })
            .method<FakeNoteRest> ("FlipStem", 0, 0, [] (Host&, FakeNoteRest& nr, Args&)
                                   {
                // The stem turns the other way: StemFlipped reads it.
                const auto flipped = nr.remembered.find ("StemFlipped");
                // Nothing stored, or something other than a boolean, counts as not flipped, so the
                // first call stores true and the second false.
                const bool was = flipped != nr.remembered.end() && flipped->second.isBoolean() && flipped->second.getBoolean();
                nr.remembered["StemFlipped"] = Value::boolean (! was);
                return Value(); })
            .method<FakeNoteRest> ("AddAcciaccaturaBefore", 1, 7, [graceBefore] (Host& host, FakeNoteRest& nr, Args& args)
                                   { return graceBefore (host, nr, args, true, "NoteRest.AddAcciaccaturaBefore"); })
            .method<FakeNoteRest> ("AddAppoggiaturaBefore", 1, 7, [graceBefore] (Host& host, FakeNoteRest& nr, Args& args)
                                   { return graceBefore (host, nr, args, false, "NoteRest.AddAppoggiaturaBefore"); });
    }

    void registerTupletMembers (TypeRegistry& types)
    {
        types.add ("Tuplet")
            .method<FakeTuplet> ("AddNote", 3, 6, [] (Host& host, FakeTuplet& t, Args& args)
                                 {
                // (position in the tuplet, unscaled, pitch, duration [, tied [,
                // diatonic pitch [, string]]]): the note takes the place of the
                // tuplet's rests there, a chord's of the same place joined.
                const juce::String where ("Tuplet.AddNote");
                // Gives the bar, start, scale and voice that the steps below work with, and throws
                // when no note-rest of the active score is in the tuplet any more.
                const auto span = spanOf (host, t, where);
                const auto offset = whole (args[0], where);
                const auto pitch = whole (args[1], where);
                const auto duration = whole (args[2], where);
                if (pitch < 0 || pitch > 127)
                    throw ScriptError (where + ": pitch " + juce::String (pitch) + " is out of range");
                // The new note-rest has to share ownership of the tuplet, and t is only a
                // reference, so the pointer is fetched from a note-rest that already holds it.
                auto tuplet = std::shared_ptr<FakeTuplet> ();
                for (const auto& nr : span.bar->noteRests)
                    for (auto each = nr->tuplet; each != nullptr && tuplet == nullptr; each = each->parent)
                        if (each.get() == &t)
                            tuplet = each;
                // Must round just as placeInTuplet does, or a chord written there earlier would
                // not be found again. At scale 2/3 from start 0, offset 256 gives 171 both times.
                const auto played = span.start + (int) std::lround (offset * span.scale);
                // Only a chord directly in this tuplet matches, not one in a nested tuplet that
                // happens to sound at the same tick. A rest does not match either and is replaced
                // below.
                auto chord = std::find_if (span.bar->noteRests.begin(), span.bar->noteRests.end(), [&] (const auto& nr)
                                           { return nr->tuplet == tuplet && nr->position == played && nr->voice == span.voice && ! nr->notes.empty(); });
                FakeNoteRest* target = chord != span.bar->noteRests.end() ? chord->get() : nullptr;
                if (target == nullptr)
                {
                    // The duration matters only here; a note joining a chord takes on the chord's
                    // duration.
                    target = &placeInTuplet (*span.bar, tuplet, span, offset, duration, span.voice, where);
                    // Placing the note removed the rests it covers, which may have been longer. In
                    // a fresh 3:2 tuplet of 192, a note of 192 at 0 removes the single rest of
                    // 576, and this call puts back one of 384 at 192.
                    fillTuplet (*span.bar, tuplet, span);
                }
                auto& note = target->addNote (pitch);
                note.tied = args.size() > 3 && ops::isTrue (args[3], where);
                if (args.size() > 4)
                    spellAs (note, whole (args[4], where), where);
                // Taken before the sort, while the new note is still the last in the chord.
                const auto held = target->notes.back();
                // Keeps chords ordered from the lowest pitch up; being stable, it leaves equal
                // pitches in the order they were added.
                std::stable_sort (target->notes.begin(), target->notes.end(), [] (const auto& x, const auto& y) { return x->pitch < y->pitch; });
                // Goes after the notes already at that position, which keeps the bar's list
                // ordered by position. The search assumes the list is in that order already.
                span.bar->notes.insert (std::upper_bound (span.bar->notes.begin(), span.bar->notes.end(), target->position,
                                                          [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->position; }),
                                        held);
                return host.getTypes().wrap ("Note", held); })
            .method<FakeTuplet> ("AddNestedTuplet", 4, 7, [] (Host& host, FakeTuplet& t, Args& args)
                                 {
                // (position in the tuplet, unscaled, left, right, unit [, style,
                // bracket, full duration]): a tuplet inside this one, holding a
                // rest of left units, in the outer one's voice.
                const juce::String where ("Tuplet.AddNestedTuplet");
                const auto span = spanOf (host, t, where);
                // The inner tuplet holds its parent by shared pointer, so the pointer behind t has
                // to be found, again through the note-rests.
                std::shared_ptr<FakeTuplet> outer;
                for (const auto& nr : span.bar->noteRests)
                    for (auto each = nr->tuplet; each != nullptr && outer == nullptr; each = each->parent)
                        if (each.get() == &t)
                            outer = each;
                auto inner = std::make_shared<FakeTuplet>();
                inner->left = whole (args[1], where);
                inner->right = whole (args[2], where);
                inner->unit = whole (args[3], where);
                // Needed before the inner tuplet is tied to a rest: scaleOf, spanOf and within all
                // reach the outer tuplet through this link.
                inner->parent = outer;
                if (inner->left < 1 || inner->right < 1 || inner->unit < 1)
                    throw ScriptError (where + ": a tuplet of " + juce::String (inner->left) + ":" + juce::String (inner->right));
                const auto offset = whole (args[0], where);
                // In the outer tuplet the inner one takes up right times unit: 3:2 of 128 needs
                // 256 of the outer's written ticks, and notes already standing there refuse the
                // call.
                auto& rest = placeInTuplet (*span.bar, outer, span, offset, inner->right * inner->unit, span.voice, where);
                // placeInTuplet tied the rest to the outer tuplet. It now belongs to the inner
                // one, and the outer is still reached through parent.
                rest.tuplet = inner;
                // Inside the inner tuplet the rest has the full written length, 3 * 128 or 384,
                // although it takes only 256 of the outer one. Tuplet and duration are both set
                // before fillTuplet reads them.
                rest.duration = inner->left * inner->unit;
                // Restores rests in the part of the outer tuplet that the inner one does not
                // cover, after the longer rest there may have gone.
                fillTuplet (*span.bar, outer, span);
                return host.getTypes().wrap ("Tuplet", inner); });
    }

    // The kinds of bar objects no real score the tests read holds, beside
    // those it does: comments, annotations, system symbols, scale diagrams
    // and page number changes.
    void registerObjectKinds (TypeRegistry& types)
    {
        // Text can be written, while TextWithFormattingAsString gives the same stored text and can
        // only be read. UserName has no setter either; the author comes from AddCommentWithName.
        registerBarObjectMembers (types, "Comment")
            .property<FakeBarObject> (
                "Text", [] (Host&, FakeBarObject& o)
                { return Value::text (o.text); },
                [] (Host&, FakeBarObject& o, const Value& v)
                { o.text = ops::toText (v, "Comment.Text"); })
            .property<FakeBarObject> ("TextWithFormattingAsString", [] (Host&, FakeBarObject& o)
                                      { return Value::text (o.text); })
            .property<FakeBarObject> ("UserName", [] (Host&, FakeBarObject& o)
                                      { return Value::text (o.author); })
            .property<FakeBarObject> (
                "Maximized", [] (Host&, FakeBarObject& o)
                { return Value::boolean (o.maximized); },
                [] (Host&, FakeBarObject& o, const Value& v)
                { o.maximized = ops::isTrue (v, "Comment.Maximized"); });
        registerBarObjectMembers (types, "AnnotationItem");
        registerBarObjectMembers (types, "SystemSymbolItem")
            .property<FakeBarObject> ("Index", intOf (&FakeBarObject::index));
        // The number of strings is the length of the tuning, which also bounds the string
        // arguments of the methods below.
        registerBarObjectMembers (types, "GuitarScaleDiagram")
            .property<FakeGuitarScaleDiagram> ("NumberOfStrings", [] (Host&, FakeGuitarScaleDiagram& d)
                                               { return Value::integer ((int64_t) d.tuning.size()); });

        // The same rule as stringIndex has for guitar frames: 1 to the number of strings from the
        // plug-in, an index from 0 in return.
        const auto stringOf = [] (const FakeGuitarScaleDiagram& d, const Value& v, const juce::String& where)
        {
            const auto n = whole (v, where);
            if (n < 1 || n > (int) d.tuning.size())
                throw ScriptError (where + ": there is no string " + juce::String (n) + " of " + juce::String ((int) d.tuning.size()));
            return n - 1;
        };
        // Builds the three methods that list something for each dot of a string. They differ only
        // in pick, a plain function pointer, so the lambdas passed in cannot capture anything;
        // member must be a literal, as only its pointer is kept.
        const auto dotsOf = [stringOf] (const char* member, int (*pick) (const FakeGuitarScaleDiagram&, int, const FakeGuitarScaleDiagram::Dot&))
        {
            return [stringOf, member, pick] (Host& host, FakeGuitarScaleDiagram& d, Args& args)
            {
                const auto string = stringOf (d, args[0], juce::String ("GuitarScaleDiagram.") + member);
                std::vector<int> values;
                // The list of dots may be shorter than the tuning; a string beyond its end answers
                // an empty list, not an error.
                if (string < (int) d.dots.size())
                    for (const auto& dot : d.dots[(size_t) string])
                        values.push_back (pick (d, string, dot));
                return listOf (host, values);
            };
        };
        // The pitch of a dot is its string's open pitch plus the fret: a dot at fret 3 on a string
        // tuned to 40 gives 43.
        types.add ("GuitarScaleDiagram")
            .method<FakeGuitarScaleDiagram> ("GetPitchOfNthString", 1, 1, [stringOf] (Host&, FakeGuitarScaleDiagram& d, Args& args)
                                             { return Value::integer (d.tuning[(size_t) stringOf (d, args[0], "GuitarScaleDiagram.GetPitchOfNthString")]); })
            .method<FakeGuitarScaleDiagram> ("GetDotFingeringsOnNthString", 1, 1,
                                             dotsOf ("GetDotFingeringsOnNthString", [] (const FakeGuitarScaleDiagram&, int, const FakeGuitarScaleDiagram::Dot& dot) { return dot.finger; }))
            .method<FakeGuitarScaleDiagram> ("GetDotSymbolsOnNthString", 1, 1,
                                             dotsOf ("GetDotSymbolsOnNthString", [] (const FakeGuitarScaleDiagram&, int, const FakeGuitarScaleDiagram::Dot& dot) { return dot.symbol; }))
            .method<FakeGuitarScaleDiagram> ("GetPitchesOfDotsOnNthString", 1, 1,
                                             dotsOf ("GetPitchesOfDotsOnNthString", [] (const FakeGuitarScaleDiagram& d, int string, const FakeGuitarScaleDiagram::Dot& dot)
                                                     { return d.tuning[(size_t) string] + dot.fret; }));

        // Strings are counted from 1 and barres from 0 in these methods, as stringIndex and
        // barreOf check them.
        types.add ("GuitarFrame")
            .property<FakeGuitarFrame> ("NumberOfStrings", [] (Host&, FakeGuitarFrame& g)
                                        { return Value::integer ((int64_t) g.tuning.size()); })
            .property<FakeGuitarFrame> ("NumBarresInChord", [] (Host&, FakeGuitarFrame& g)
                                        { return Value::integer ((int64_t) g.barres.size()); })
            .method<FakeGuitarFrame> ("GetPitchOfNthString", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::integer (g.tuning[(size_t) stringIndex (g, args[0], "GuitarFrame.GetPitchOfNthString")]); })
            .method<FakeGuitarFrame> ("GetPositionOfFingerOnNthString", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::integer (fretOf (g, stringIndex (g, args[0], "GuitarFrame.GetPositionOfFingerOnNthString"))); })
            .method<FakeGuitarFrame> ("NthStringHasOpenMarkingAtNut", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::boolean (fretOf (g, stringIndex (g, args[0], "GuitarFrame.NthStringHasOpenMarkingAtNut")) == 0); })
            .method<FakeGuitarFrame> ("NthStringHasClosedMarkingAtNut", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::boolean (fretOf (g, stringIndex (g, args[0], "GuitarFrame.NthStringHasClosedMarkingAtNut")) < 0); })
            .method<FakeGuitarFrame> ("IsNthStringPartOfBarre", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      {
                // Adds the 1 back that stringIndex took off, since a barre's ends are stored
                // counting from 1. Both ends belong to it: a barre from 2 to 4 holds strings 2, 3
                // and 4.
                const auto string = stringIndex (g, args[0], "GuitarFrame.IsNthStringPartOfBarre") + 1;
                return Value::boolean (std::any_of (g.barres.begin(), g.barres.end(), [string] (const auto& b)
                                                    { return string >= b.fromString && string <= b.toString; })); })
            .method<FakeGuitarFrame> ("GetStartStringForNthBarre", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::integer (barreOf (g, args[0], "GuitarFrame.GetStartStringForNthBarre").fromString); })
            .method<FakeGuitarFrame> ("GetEndStringForNthBarre", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::integer (barreOf (g, args[0], "GuitarFrame.GetEndStringForNthBarre").toString); })
            .method<FakeGuitarFrame> ("GetPositionOfFingerForNthBarre", 1, 1, [] (Host&, FakeGuitarFrame& g, Args& args)
                                      { return Value::integer (barreOf (g, args[0], "GuitarFrame.GetPositionOfFingerForNthBarre").fret); });

        types.add ("PageNumberChange")
            .property<FakePageNumberChange> ("BarNumber", [] (Host&, FakePageNumberChange& c)
                                             {
                // A change whose bar no longer exists answers 0, which is no bar's number.
                const auto bar = c.bar.lock();
                return Value::integer (bar != nullptr ? bar->number : 0); })
            .property<FakePageNumberChange> ("PageNumber", intOf (&FakePageNumberChange::pageNumber))
            .property<FakePageNumberChange> ("PageNumberAsString", [] (Host&, FakePageNumberChange& c)
                                             { return Value::text (juce::String (c.pageNumber)); })
            .property<FakePageNumberChange> ("PageNumberFormat", intOf (&FakePageNumberChange::format))
            .property<FakePageNumberChange> ("HideOrShow", intOf (&FakePageNumberChange::hideOrShow))
            .property<FakePageNumberChange> ("PageNumberBlankPageOffset", intOf (&FakePageNumberChange::blankPage))
            .method<FakePageNumberChange> ("SetPageNumber", 1, 1, [] (Host&, FakePageNumberChange& c, Args& args)
                                           {
                const auto n = whole (args[0], "PageNumberChange.SetPageNumber");
                if (n < 1)
                    throw ScriptError ("PageNumberChange.SetPageNumber: pages are numbered from 1, not " + juce::String (n));
                c.pageNumber = n;
                // Setting a number makes this more than a change of format, so the flag is taken
                // back; SetFormatChangeOnly can set it again afterwards.
                c.formatChangeOnly = false;
                return Value(); })
            .method<FakePageNumberChange> ("SetPageNumberFormat", 1, 1, [] (Host&, FakePageNumberChange& c, Args& args)
                                           {
                const auto format = whole (args[0], "PageNumberChange.SetPageNumberFormat");
                // Refused before it is stored, so format never takes on a value that
                // PageNumberAsString, which writes plain numerals, could not show.
                if (format != 0)
                    throw ScriptError ("PageNumberChange.SetPageNumberFormat: only numerals (format 0) are modelled");
                c.format = format;
                return Value(); })
            .method<FakePageNumberChange> ("SetHideOrShow", 1, 1, [] (Host&, FakePageNumberChange& c, Args& args)
                                           {
                c.hideOrShow = whole (args[0], "PageNumberChange.SetHideOrShow");
                return Value(); })
            .method<FakePageNumberChange> ("SetFormatChangeOnly", 1, 1, [] (Host&, FakePageNumberChange& c, Args& args)
                                           {
                c.formatChangeOnly = ops::isTrue (args[0], "PageNumberChange.SetFormatChangeOnly");
                return Value(); });
    }
} // namespace

// Tries each pitch class present as the root against each shape and takes the first whose notes
// are exactly the ones given. 64, 67 and 72 have E lowest, which roots no known shape; C then
// matches the major triad, and the result is "C/E".
juce::String chordNameOf (const std::vector<int>& pitches)
{
    // A set, so octaves and doubled notes fall together, and the order in which the pitches came
    // does not matter.
    std::set<int> classes;
    for (const auto p : pitches)
        classes.insert (((p % 12) + 12) % 12);
    // Has to come before min_element, whose result cannot be dereferenced for an empty list.
    if (pitches.empty())
        return {};
    // The lowest pitch first: a chord in root position before its inversions.
    std::vector<int> roots { ((*std::min_element (pitches.begin(), pitches.end()) % 12) + 12) % 12 };
    // The remaining classes follow in ascending order, after the lowest note. That settles chords
    // with two names: 60, 64, 67, 69 is "C6", while the same classes with A lowest, 57, 60, 64,
    // 67, are "Am7".
    for (const auto pc : classes)
        if (pc != roots.front())
            roots.push_back (pc);
    const auto bass = roots.front();
    for (const auto root : roots)
        for (const auto& shape : kShapes)
        {
            std::set<int> wanted;
            for (const auto i : shape.intervals)
                wanted.insert ((root + i) % 12);
            // The sets must be equal, so one extra or absent note means no match. A root other
            // than the lowest note adds the slash and the bass.
            if (wanted == classes)
                return juce::String (kSharpNames[root]) + shape.suffix + (root != bass ? "/" + juce::String (kSharpNames[bass]) : juce::String());
        }
    // No shape matched for any root; AddChordSymbolFromPitches turns the empty name into null.
    return {};
}

// Gives pitch classes from 0 to 11, with -1 for a part that is not there. A name without a
// readable root has no bass either.
std::pair<int, int> chordRootAndBass (const juce::String& name)
{
    const auto [root, length] = pitchClassOf (name, 0);
    if (length == 0)
        return { -1, -1 };
    const auto slash = name.indexOfChar ('/');
    // What follows the slash counts only if it starts with a note letter: in "C6/9" the 9 does
    // not, so there is no bass.
    const auto bass = slash > 0 ? pitchClassOf (name, slash + 1).first : -1;
    return { root, bass };
}

std::vector<int> chordPitchesOf (const juce::String& name)
{
    const auto [root, length] = pitchClassOf (name, 0);
    if (length == 0)
        return {};
    const auto slash = name.indexOfChar ('/');
    // The text between the root and the slash: "Gmin/Bb" leaves "min". The bass itself adds
    // nothing to the pitches.
    const auto suffix = name.substring (length, slash > 0 ? slash : name.length());
    // "min" and "aug" are read as other spellings of "m" and "+"; chordNameOf writes only the
    // short forms.
    for (const auto& shape : kShapes)
        if (suffix == shape.suffix || (suffix == "min" && juce::String (shape.suffix) == "m") || (suffix == "aug" && juce::String (shape.suffix) == "+"))
        {
            std::vector<int> pitches;
            // Stacked upwards from the root in the octave that starts at 60, so "Gm" gives 67, 70
            // and 74.
            for (const auto i : shape.intervals)
                pitches.push_back (60 + root + i);
            return pitches;
        }
    // A root with a suffix that is not in the table has no pitches, though chordRootAndBass still
    // reads its root.
    return {};
}

// Takes each bar's length off the tick until the remainder falls inside a bar, so bars of
// different lengths work. Ticks below 0 are read as the start of the staff.
std::pair<std::shared_ptr<FakeBar>, int> FakeScore::barAtTick (const FakeStaff& staff, int tick, const juce::String& where) const
{
    auto at = std::max (0, tick);
    for (const auto& bar : staff.bars)
    {
        // The end of a bar belongs to the next one: with bars of 1024, tick 1024 is position 0 of
        // bar 2.
        if (at < bar->length)
            return { bar, at };
        at -= bar->length;
    }
    // Reached also by a tick equal to the staff's whole length, and by any tick of a staff without
    // bars.
    throw ScriptError (where + ": position " + juce::String (tick) + " is past the staff's end");
}

// Adds these members to types that other code may also add to. The order of the five calls is
// free, because the staff's methods look up Bar's only when they are called.
void registerWritingTypes (TypeRegistry& types)
{
    registerBarMembers (types);
    registerStaffMembers (types);
    registerNoteRestMembers (types);
    registerTupletMembers (types);
    registerObjectKinds (types);
}
} // namespace manuscript
