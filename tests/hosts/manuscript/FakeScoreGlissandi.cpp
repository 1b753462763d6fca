// What a written-out harp glissando asks of a score beyond the rest of the
// model: chords grown, deleted and hidden, beams and stems, notes that do not
// sound on a pass, noteheads, and lines and slurs in a bar.

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // A whole-number member of a note-rest or a line, read and set.
    template <typename Model>
    std::function<Value (Host&, Model&)> intOf (int Model::*field)
    {
        return [field] (Host&, Model& m)
        { return Value::integer (m.*field); };
    }

    template <typename Model>
    std::function<void (Host&, Model&, const Value&)> setIntOf (int Model::*field, const char* where)
    {
        return [field, where] (Host&, Model& m, const Value& v)
        { m.*field = (int) ops::toInteger (v, where); };
    }

    bool booleanOf (const Value& v, const juce::String& where)
    {
        if (! v.isBoolean())
            throw ScriptError (where + " takes true or false, not " + v.describe());
        return v.getBoolean();
    }

    // Sibelius's object type of a line by its style.
    juce::String lineType (const juce::String& styleId)
    {
        if (styleId.startsWith ("line.staff.slur"))
            return "Slur";
        if (styleId.startsWith ("line.staff.gliss"))
            return "GlissandoLine";
        if (styleId.startsWith ("line.staff.hairpin.crescendo"))
            return "CrescendoLine";
        if (styleId.startsWith ("line.staff.hairpin.diminuendo"))
            return "DiminuendoLine";
        return "Line";
    }
} // namespace

void registerGlissandoTypes (TypeRegistry& types)
{
    types.add ("NoteRest")
        .property<FakeNoteRest> ("Highest", [] (Host& host, FakeNoteRest& nr)
                                 {
            const auto top = std::max_element (nr.notes.begin(), nr.notes.end(), [] (const auto& a, const auto& b)
                                               { return a->pitch < b->pitch; });
            return top == nr.notes.end() ? Value() : host.getTypes().wrap ("Note", *top); })
        .property<FakeNoteRest> ("CrossStaff", intOf (&FakeNoteRest::crossStaff))
        .property<FakeNoteRest> ("Stemweight", intOf (&FakeNoteRest::stemweight))
        .property<FakeNoteRest> ("Beam", intOf (&FakeNoteRest::beam), [] (Host&, FakeNoteRest& nr, const Value& v)
                                 {
            const auto code = ops::toInteger (v, "NoteRest.Beam");
            if (code < 1 || code > 4)
                throw ScriptError ("NoteRest.Beam takes 1 to 4, not " + juce::String (code));
            nr.beam = (int) code; })
        .property<FakeNoteRest> ("Dy", intOf (&FakeNoteRest::dy), setIntOf (&FakeNoteRest::dy, "NoteRest.Dy"))
        .property<FakeNoteRest> (
            "Hidden",
            [] (Host&, FakeNoteRest& nr)
            { return Value::boolean (nr.hidden); },
            [] (Host&, FakeNoteRest& nr, const Value& v)
            { nr.hidden = booleanOf (v, "NoteRest.Hidden"); })
        .method<FakeNoteRest> ("AddNote", 1, 1, [] (Host& host, FakeNoteRest& nr, Args& args)
                               {
            const auto pitch = ops::toInteger (args[0], "NoteRest.AddNote");
            if (pitch < 0 || pitch > 127)
                throw ScriptError ("NoteRest.AddNote: pitch " + juce::String (pitch) + " is out of range");
            auto bar = nr.bar.lock();
            if (bar == nullptr)
                throw ScriptError ("NoteRest.AddNote: the chord is in no bar");
            nr.addNote ((int) pitch);
            const auto added = nr.notes.back();
            std::stable_sort (nr.notes.begin(), nr.notes.end(), [] (const auto& x, const auto& y) { return x->pitch < y->pitch; });
            bar->notes.insert (std::upper_bound (bar->notes.begin(), bar->notes.end(), nr.position,
                                                 [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->position; }),
                               added);
            return host.getTypes().wrap ("Note", added); })
        .method<FakeNoteRest> ("Delete", 0, 0, [] (Host&, FakeNoteRest& nr, Args&)
                               {
            if (auto bar = nr.bar.lock())
            {
                auto mine = [&nr] (const std::shared_ptr<FakeNote>& n) { return n->noteRest.lock().get() == &nr; };
                bar->notes.erase (std::remove_if (bar->notes.begin(), bar->notes.end(), mine), bar->notes.end());
                bar->noteRests.erase (std::remove_if (bar->noteRests.begin(), bar->noteRests.end(), [&nr] (const auto& held) { return held.get() == &nr; }),
                                      bar->noteRests.end());
            }
            nr.bar.reset();
            return Value(); });

    // A note-rest plays on a pass or not as a whole: its notes keep the passes.
    types.add ("NoteRest")
        .method<FakeNoteRest> ("SetPlayedOnNthPass", 2, 2, [] (Host&, FakeNoteRest& nr, Args& args)
                               {
            const auto pass = (int) ops::toInteger (args[0], "NoteRest.SetPlayedOnNthPass");
            if (pass < 1 || pass > 8)
                throw ScriptError ("NoteRest.SetPlayedOnNthPass: there is no pass " + juce::String (pass));
            const bool played = booleanOf (args[1], "NoteRest.SetPlayedOnNthPass");
            for (const auto& n : nr.notes)
            {
                auto& silent = n->silentPasses;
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
            auto& silent = n.silentPasses;
            silent.erase (std::remove (silent.begin(), silent.end(), pass), silent.end());
            if (! booleanOf (args[1], "Note.SetPlayedOnNthPass"))
                silent.push_back (pass);
            return Value(); });

    types.add ("Bar")
        .method<FakeBar> ("AddLine", 3, 5, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto position = ops::toInteger (args[0], "Bar.AddLine");
            const auto duration = ops::toInteger (args[1], "Bar.AddLine");
            if (position < 0 || position >= b.length || duration < 0)
                throw ScriptError ("Bar.AddLine: no line at " + juce::String (position) + " lasting " + juce::String (duration));
            auto line = std::make_shared<FakeLine>();
            line->position = (int) position;
            line->duration = (int) duration;
            line->styleId = ops::toText (args[2], "Bar.AddLine");
            if (args.size() > 3)
            {
                const auto voice = ops::toInteger (args[3], "Bar.AddLine");
                // 48 is Sibelius's code for every voice.
                if ((voice < 1 || voice > 4) && voice != 48)
                    throw ScriptError ("Bar.AddLine: there is no voice " + juce::String (voice));
            }
            if (args.size() > 4)
                line->dy = (int) ops::toInteger (args[4], "Bar.AddLine");
            line->bar = b.weak_from_this();
            b.lines.push_back (line);
            return host.getTypes().wrap ("Line", line); })
        .walk<FakeBar> ([walkBefore = types.add ("Bar").getWalker()] (Host& host, FakeBar& b, const juce::String& type)
                        {
            auto found = walkBefore != nullptr ? walkBefore (host, b, type) : std::vector<Value>();
            for (const auto& line : b.lines)
                if (type == lineType (line->styleId))
                    found.push_back (host.getTypes().wrap ("Line", line));
            return found; });

    types.add ("Line")
        .property<FakeLine> ("Type", [] (Host&, FakeLine& l)
                             { return Value::text (lineType (l.styleId)); })
        .property<FakeLine> ("StyleId", [] (Host&, FakeLine& l)
                             { return Value::text (l.styleId); })
        .property<FakeLine> ("Position", intOf (&FakeLine::position))
        .property<FakeLine> ("Duration", intOf (&FakeLine::duration))
        .property<FakeLine> ("Dx", intOf (&FakeLine::dx), setIntOf (&FakeLine::dx, "Line.Dx"))
        .property<FakeLine> ("Dy", intOf (&FakeLine::dy), setIntOf (&FakeLine::dy, "Line.Dy"))
        .property<FakeLine> ("RhDx", intOf (&FakeLine::rhDx), setIntOf (&FakeLine::rhDx, "Line.RhDx"))
        .property<FakeLine> ("RhDy", intOf (&FakeLine::rhDy), setIntOf (&FakeLine::rhDy, "Line.RhDy"))
        .property<FakeLine> ("UsesMagneticLayout", intOf (&FakeLine::magneticLayout), setIntOf (&FakeLine::magneticLayout, "Line.UsesMagneticLayout"))
        .property<FakeLine> (
            "Hidden",
            [] (Host&, FakeLine& l)
            { return Value::boolean (l.hidden); },
            [] (Host&, FakeLine& l, const Value& v)
            { l.hidden = booleanOf (v, "Line.Hidden"); })
        .property<FakeLine> ("ParentBar", [] (Host& host, FakeLine& l)
                             { return host.getTypes().wrap ("Bar", l.bar.lock()); })
        .method<FakeLine> ("Select", 0, 0, [] (Host&, FakeLine& l, Args&)
                           {
            l.selected = true;
            return Value(); })
        .method<FakeLine> ("Delete", 0, 0, [] (Host&, FakeLine& l, Args&)
                           {
            if (auto bar = l.bar.lock())
                bar->lines.erase (std::remove_if (bar->lines.begin(), bar->lines.end(), [&l] (const auto& held) { return held.get() == &l; }),
                                  bar->lines.end());
            l.bar.reset();
            return Value(); });
}
} // namespace manuscript
