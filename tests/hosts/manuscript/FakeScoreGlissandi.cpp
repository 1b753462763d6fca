// What a written-out harp glissando asks of a score beyond the rest of the
// model: chords grown, deleted and hidden, beams and stems, notes that do not
// sound on a pass and noteheads (its lines and slurs are FakeScoreLines.cpp's).

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/ModelMembers.h"
#include "tests/hosts/manuscript/Operators.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // Takes real booleans only, with no conversion from numbers or text, unlike the ops::isTrue
    // that AddNote uses for its tied argument. The where text names the member in the script's
    // error.
    bool booleanOf (const Value& v, const juce::String& where)
    {
        if (! v.isBoolean())
            throw ScriptError (where + " takes true or false, not " + v.describe());
        return v.getBoolean();
    }
} // namespace

// A FakeNote sits in two lists at once, its chord's notes and its bar's notes, and points back to
// its chord weakly. AddNote and Delete must change both lists together, or the bar would list
// notes that no chord has, or miss some.
void registerGlissandoTypes (TypeRegistry& types)
{
    types.add ("NoteRest")
        .property<FakeNoteRest> ("Highest", [] (Host& host, FakeNoteRest& nr)
                                 {
            // With several notes at the highest pitch the first of them is returned. A rest has no
            // notes, so max_element gives end() and the script gets an empty value.
            const auto top = std::max_element (nr.notes.begin(), nr.notes.end(), [] (const auto& a, const auto& b)
                                               { return a->pitch < b->pitch; });
            return top == nr.notes.end() ? Value() : host.getTypes().wrap ("Note", *top); })
        .property<FakeNoteRest> ("CrossStaff", intOf (&FakeNoteRest::crossStaff), [] (Host&, FakeNoteRest& nr, const Value& v)
                                 { nr.crossStaff = (int) ops::toInteger (v, "NoteRest.CrossStaff"); })
        .property<FakeNoteRest> ("Stemweight", intOf (&FakeNoteRest::stemweight))
        .property<FakeNoteRest> ("Beam", intOf (&FakeNoteRest::beam), [] (Host&, FakeNoteRest& nr, const Value& v)
                                 {
            // 0 gives the note-rest back the beam it read as before any was set.
            const auto code = ops::toInteger (v, "NoteRest.Beam");
            // The code is checked while still in its wide integer type, before the cast to int, so
            // a huge number cannot wrap round into the accepted range.
            if (code < 0 || code > 4)
                throw ScriptError ("NoteRest.Beam takes 0 to 4, not " + juce::String (code));
            nr.beam = (int) code; })
        .property<FakeNoteRest> ("Dy", intOf (&FakeNoteRest::dy), setIntOf (&FakeNoteRest::dy, "NoteRest.Dy"))
        .property<FakeNoteRest> (
            "Hidden",
            [] (Host&, FakeNoteRest& nr)
            { return Value::boolean (nr.hidden); },
            [] (Host&, FakeNoteRest& nr, const Value& v)
            { nr.hidden = booleanOf (v, "NoteRest.Hidden"); })
        .method<FakeNoteRest> ("AddNote", 1, 4, [] (Host& host, FakeNoteRest& nr, Args& args)
                               {
            // (pitch [, tied [, diatonic pitch [, string]]]); a tablature
            // string is not modelled.
            const auto pitch = ops::toInteger (args[0], "NoteRest.AddNote");
            if (pitch < 0 || pitch > 127)
                throw ScriptError ("NoteRest.AddNote: pitch " + juce::String (pitch) + " is out of range");
            // The bar is held weakly and Delete resets it, so adding to a deleted chord ends here.
            // Both this test and the pitch test come before addNote, so a call refused by either
            // leaves the chord as it was.
            auto bar = nr.bar.lock();
            if (bar == nullptr)
                throw ScriptError ("NoteRest.AddNote: the chord is in no bar");
            nr.addNote ((int) pitch);
            // The new note is the last one only until the sort below, so it is fetched now. The
            // shared pointer keeps naming it wherever the sort moves it.
            const auto added = nr.notes.back();
            added->tied = args.size() > 1 && ops::isTrue (args[1], "NoteRest.AddNote");
            if (args.size() > 2)
                spellAs (*added, (int) ops::toInteger (args[2], "NoteRest.AddNote"), "NoteRest.AddNote");
            // Keeps the chord ordered from low to high: adding 64 to 60 and 67 gives 60, 64, 67.
            // The sort is stable, so a second note of the same pitch goes after the one already
            // there.
            std::stable_sort (nr.notes.begin(), nr.notes.end(), [] (const auto& x, const auto& y) { return x->pitch < y->pitch; });
            // The bar's notes must already be ordered by position for this search. The note goes
            // after those at the same position: with notes at 0, 256 and 512, one at 256 lands
            // just before the 512.
            bar->notes.insert (std::upper_bound (bar->notes.begin(), bar->notes.end(), nr.position,
                                                 [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->position; }),
                               added);
            return host.getTypes().wrap ("Note", added); })
        .method<FakeNoteRest> ("Delete", 0, 0, [] (Host&, FakeNoteRest& nr, Args&)
                               {
            if (auto bar = nr.bar.lock())
            {
                // A note belongs to this chord when its weak back pointer leads to nr. The notes
                // go before the note-rest does, because if the bar held the last owner, that
                // pointer would no longer lock afterwards.
                auto mine = [&nr] (const std::shared_ptr<FakeNote>& n) { return n->noteRest.lock().get() == &nr; };
                bar->notes.erase (std::remove_if (bar->notes.begin(), bar->notes.end(), mine), bar->notes.end());
                bar->noteRests.erase (std::remove_if (bar->noteRests.begin(), bar->noteRests.end(), [&nr] (const auto& held) { return held.get() == &nr; }),
                                      bar->noteRests.end());
            }
            // With the bar forgotten, a second Delete changes nothing.
            nr.bar.reset();
            return Value(); });

    // A note-rest plays on a pass or not as a whole: its notes keep the passes.
    types.add ("NoteRest")
        .method<FakeNoteRest> ("SetPlayedOnNthPass", 2, 2, [] (Host&, FakeNoteRest& nr, Args& args)
                               {
            const auto pass = (int) ops::toInteger (args[0], "NoteRest.SetPlayedOnNthPass");
            if (pass < 1 || pass > 8)
                throw ScriptError ("NoteRest.SetPlayedOnNthPass: there is no pass " + juce::String (pass));
            // Read before the loop, so an argument that is no boolean throws before a note has
            // been changed.
            const bool played = booleanOf (args[1], "NoteRest.SetPlayedOnNthPass");
            for (const auto& n : nr.notes)
            {
                auto& silent = n->silentPasses;
                // The pass is removed first and put back only for false, so it is listed at most
                // once. With passes 2 and 3 silent, false for pass 2 leaves 3, 2 and true leaves
                // 3.
                silent.erase (std::remove (silent.begin(), silent.end(), pass), silent.end());
                if (! played)
                    silent.push_back (pass);
            }
            return Value(); });

    types.add ("Note")
        .property<FakeNote> (
            "Hidden",
            [] (Host&, FakeNote& n)
            { return Value::boolean (n.hidden); },
            [] (Host&, FakeNote& n, const Value& v)
            { n.hidden = booleanOf (v, "Note.Hidden"); })
        .property<FakeNote> (
            "NoteStyle",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.noteStyle); },
            [] (Host&, FakeNote& n, const Value& v)
            { n.noteStyle = (int) ops::toInteger (v, "Note.NoteStyle"); })
        .method<FakeNote> ("SetPlayedOnNthPass", 2, 2, [] (Host&, FakeNote& n, Args& args)
                           {
            const auto pass = (int) ops::toInteger (args[0], "Note.SetPlayedOnNthPass");
            if (pass < 1 || pass > 8)
                throw ScriptError ("Note.SetPlayedOnNthPass: there is no pass " + juce::String (pass));
            // This is the single-note form of the note-rest's method: it changes one note's list,
            // so the notes of a chord can differ in the passes on which they sound.
            auto& silent = n.silentPasses;
            silent.erase (std::remove (silent.begin(), silent.end(), pass), silent.end());
            if (! booleanOf (args[1], "Note.SetPlayedOnNthPass"))
                silent.push_back (pass);
            return Value(); });
}
} // namespace manuscript
