/*
 * Keeps a score in memory and opens it to plug-ins. The score owns its staves, a staff its bars
 * and a bar its objects, while the links back up are weak, so that nothing keeps its own owner
 * alive. The system staff's bars are the pattern from which the other staves' bars are made.
 * registerScoreTypes binds names that plug-ins use to lambdas that read or change these objects,
 * most of them wrapping what they return through the host's type registry. Bars are replaced
 * whenever lengths or pages are set, so that has to happen before music is added or references to
 * bars are kept.
 */
#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <algorithm>
#include <cstdlib>

namespace manuscript
{
// A new score has one bar of 1024 on the system staff and no other staff. The system staff is made
// in the initializer list because setBarLengths fills it at once.
FakeScore::FakeScore() : selection (std::make_shared<FakeSelection>()), systemStaff (std::make_shared<FakeStaff>())
{
    systemStaff->isSystemStaff = true;
    setBarLengths ({ 1024 });
    auto full = std::make_shared<FakeDynamicPart>();
    full->name = "Full Score";
    full->isFullScore = true;
    parts.push_back (full);
    // The current part is the same object as the first entry of parts, so a change made through
    // one is seen through the other.
    currentPart = full;
}

namespace
{
    // Throws away the staff's bars with all they hold and makes new ones, so references to the old
    // bars or their contents must not be used afterwards. The staff comes as a shared pointer
    // because each bar needs a link back to it.
    void fillBars (const std::shared_ptr<FakeStaff>& staff, const std::vector<int>& lengths)
    {
        staff->bars.clear();
        for (const auto length : lengths)
        {
            auto bar = std::make_shared<FakeBar>();
            // The size is read before the bar is added: the first bar finds 0 and becomes number
            // 1, so bar n stands at index n - 1.
            bar->number = (int) staff->bars.size() + 1;
            bar->length = length;
            bar->staff = staff;
            staff->bars.push_back (bar);
        }
    }

    // Reads the lengths back from a staff, so that a staff added later gets the same bars as those
    // already there.
    std::vector<int> barLengths (const FakeStaff& staff)
    {
        std::vector<int> lengths;
        for (const auto& bar : staff.bars)
            lengths.push_back (bar->length);
        return lengths;
    }
} // namespace

// Gives the system staff and all the others the same bars, so a bar number means the same place on
// any of them. Notes and other contents are lost in the process.
void FakeScore::setBarLengths (const std::vector<int>& lengths)
{
    fillBars (systemStaff, lengths);
    for (const auto& staff : staves)
        fillBars (staff, lengths);
}

// The new staff goes to the bottom and takes the next number. The returned reference survives
// further additions, since the list holds pointers and not the staves themselves.
FakeStaff& FakeScore::addStaff()
{
    auto staff = std::make_shared<FakeStaff>();
    staff->staffNum = (int) staves.size() + 1;
    fillBars (staff, barLengths (*systemStaff));
    staves.push_back (staff);
    return *staff;
}

// For work that must reach system texts as well as the staves' own objects. The system staff comes
// first and is left out when there is none.
std::vector<std::shared_ptr<FakeStaff>> FakeScore::stavesSystemFirst() const
{
    std::vector<std::shared_ptr<FakeStaff>> all;
    if (systemStaff != nullptr)
        all.push_back (systemStaff);
    all.insert (all.end(), staves.begin(), staves.end());
    return all;
}

// The index counts from 0 and is clamped, so -1 inserts at the top and a number past the end at
// the bottom.
FakeStaff& FakeScore::insertStaff (int index)
{
    auto staff = std::make_shared<FakeStaff>();
    fillBars (staff, barLengths (*systemStaff));
    staves.insert (staves.begin() + std::clamp (index, 0, (int) staves.size()), staff);
    // Staff numbers follow the order in the list: inserting at index 1 of two staves makes the new
    // one staff 2 and turns the former staff 2 into 3.
    for (size_t i = 0; i < staves.size(); ++i)
        staves[i]->staffNum = (int) i + 1;
    return *staff;
}

// Finds the bar's tuplets through the note-rests that point to them, as the bar keeps no list of
// its own. Each is paired with the position of the first note-rest in the list that lies in it,
// directly or through a nested tuplet.
std::vector<std::pair<int, std::shared_ptr<FakeTuplet>>> FakeBar::tuplets() const
{
    std::vector<std::pair<int, std::shared_ptr<FakeTuplet>>> found;
    for (const auto& nr : noteRests)
    {
        std::vector<std::shared_ptr<FakeTuplet>> chain;
        for (auto t = nr->tuplet; t != nullptr; t = t->parent)
            chain.insert (chain.begin(), t);
        // The same tuplet turns up again with its other note-rests. It is recognised by identity,
        // so two tuplets that look alike both stay.
        for (const auto& t : chain)
            if (std::none_of (found.begin(), found.end(), [&t] (const auto& f) { return f.second == t; }))
                found.emplace_back (nr->position, t);
    }
    return found;
}

// The notes of the chords come first, in the order of the note-rests, and then the loose ones are
// slotted in by position, after any at the same place. The search by position relies on the
// note-rests being held in position order.
std::vector<std::shared_ptr<FakeNote>> FakeBar::allNotes() const
{
    std::vector<std::shared_ptr<FakeNote>> found;
    for (const auto& nr : noteRests)
        found.insert (found.end(), nr->notes.begin(), nr->notes.end());
    // The bar's own list also holds the notes of chords, put there by addNote. Those still have a
    // living note-rest and were taken above, so without this test they would appear twice.
    for (const auto& n : notes)
        if (n->noteRest.expired())
            found.insert (std::upper_bound (found.begin(), found.end(), n->position, [] (int p, const std::shared_ptr<FakeNote>& held)
                                            { return p < held->position; }),
                          n);
    return found;
}

// Puts the graphic in the bar without checking position or file; the plug-in's Bar.AddGraphic does
// that first. The link back needs a bar owned by a shared pointer, as fillBars makes them, for
// otherwise Delete could not find the list to leave.
FakeGraphic& FakeBar::addGraphic (int position, const juce::String& file)
{
    auto graphic = std::make_shared<FakeGraphic>();
    graphic->position = position;
    graphic->file = file;
    graphic->bar = weak_from_this();
    graphics.push_back (graphic);
    return *graphic;
}

namespace
{
    // A bar's objects as NthBarObject counts them: every object in it, by
    // position, and at one position chord symbols, note-rests (and loose
    // notes), texts (a system bar's as SystemTextItems), the other
    // objects (symbols, clefs, time signatures, lines ...), key
    // signatures, ritardando lines and graphics.
    std::vector<Value> barObjectsByPosition (Host& host, FakeBar& b)
    {
        const auto& types = host.getTypes();
        // Staves count from 1; the system staff has no number.
        const auto staff = b.staff.lock();
        // Decides under which type the bar's texts are wrapped. A bar whose staff is gone counts
        // as an ordinary one.
        const bool systemBar = staff != nullptr && staff->isSystemStaff;
        // The position travels beside the value as the sort key. The order of the loops below
        // matters too, because it settles which object comes first at a shared position.
        std::vector<std::pair<int, Value>> all;
        for (const auto& gf : b.guitarFrames)
            all.emplace_back (gf->position, types.wrap ("GuitarFrame", gf));
        // A tuplet stands before the first note-rest it holds; a chord is
        // one object of the bar, its notes its own. A note held loose in the
        // bar stands for itself.
        for (const auto& [position, tuplet] : b.tuplets())
            all.emplace_back (position, types.wrap ("Tuplet", tuplet));
        for (const auto& nr : b.noteRests)
            all.emplace_back (nr->position, types.wrap ("NoteRest", nr));
        for (const auto& n : b.notes)
            if (n->noteRest.expired())
                all.emplace_back (n->position, types.wrap ("Note", n));
        for (const auto& t : b.texts)
            all.emplace_back (t->position, types.wrap (systemBar ? "SystemTextItem" : "Text", t));
        // These objects carry the name of their own type, so one list can serve several registered
        // types.
        for (const auto& o : b.objects)
            all.emplace_back (o->position, types.wrap (o->type, o));
        for (const auto& k : b.keySignatures)
            all.emplace_back (k->position, types.wrap ("KeySignature", k));
        for (const auto& l : b.ritardLines)
            all.emplace_back (l->position, types.wrap ("RitardLine", l));
        for (const auto& g : b.graphics)
            all.emplace_back (g->position, types.wrap ("Graphic", g));
        // The sort must be stable: with a text, a note-rest and a chord symbol all at 0, they stay
        // in the order the loops added them, chord symbol, note-rest, text. A new kind of object
        // therefore has to be added above at the rank it should have.
        std::stable_sort (all.begin(), all.end(), [] (const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Value> out;
        for (auto& [position, v] : all)
            out.push_back (std::move (v));
        return out;
    }

    // Delete(): the object leaves the bar's list that holds it.
    template <typename Item>
    Value takeOutOfBar (Item& item, std::vector<std::shared_ptr<Item>> FakeBar::*list)
    {
        // The item is found by its address, not by its contents. Once the link to the bar is gone,
        // a second Delete changes nothing.
        if (auto bar = item.bar.lock())
        {
            auto& held = (*bar).*list;
            held.erase (std::remove_if (held.begin(), held.end(), [&item] (const auto& h) { return h.get() == &item; }), held.end());
        }
        // The item is still written to after the list has let go of it, so the caller must hold it
        // by some other owner during the call.
        item.bar.reset();
        return Value();
    }

    // Reads an optional number, the index counting from 0. Whole numbers and reals are both taken,
    // so a scale given as 2 becomes 2.0, and an argument left out gives the fallback.
    double realArgument (const std::vector<Value>& args, size_t index, double fallback, const juce::String& where)
    {
        if (args.size() <= index)
            return fallback;
        const auto v = ops::toNumber (args[index], where);
        return v.isReal() ? v.getReal() : (double) v.getInteger();
    }
} // namespace

// Opens the order used by NthBarObject to other files, so that they list a bar's objects in the
// same way.
std::vector<Value> barObjectsInOrder (Host& host, FakeBar& bar)
{
    return barObjectsByPosition (host, bar);
}

// The caller fills in name, roots and pitches through the returned reference, which stays valid as
// long as the bar holds the frame.
FakeGuitarFrame& FakeBar::addGuitarFrame (int position)
{
    auto gf = std::make_shared<FakeGuitarFrame>();
    gf->position = position;
    gf->bar = weak_from_this();
    guitarFrames.push_back (gf);
    return *gf;
}

// Adds a note to the chord at that position and voice, or starts one there. The arguments are
// checked before anything changes, so a refusal at this point leaves the bar as it was. Position
// runs from 0 to length - 1, pitch from 0 to 127 and voice from 1 to 4.
std::shared_ptr<FakeNote> FakeBar::addNote (int position, int pitch, int duration, bool tied, int voice)
{
    if (position < 0 || position >= length || duration <= 0)
        throw ScriptError ("Bar.AddNote: no room for a note at " + juce::String (position) + " lasting " + juce::String (duration));
    if (pitch < 0 || pitch > 127)
        throw ScriptError ("Bar.AddNote: pitch " + juce::String (pitch) + " is out of range");
    if (voice < 1 || voice > 4)
        throw ScriptError ("Bar.AddNote: there is no voice " + juce::String (voice));

    // A chord is shared only within one voice: a note at 0 in voice 2 does not join the chord at 0
    // in voice 1. When a chord is found, its duration stands and the one passed in is not used.
    auto chord = std::find_if (noteRests.begin(), noteRests.end(), [&] (const auto& nr)
                               { return nr->position == position && nr->voice == voice; });
    if (chord == noteRests.end())
    {
        auto& added = addNoteRest (position, duration);
        added.voice = voice;
        // Adding to the list can move its storage and spoil the iterator, so the new note-rest is
        // looked up again by its address.
        chord = std::find_if (noteRests.begin(), noteRests.end(), [&added] (const auto& nr) { return nr.get() == &added; });
    }
    auto& note = (*chord)->addNote (pitch);
    note.tied = tied;
    // The new note is taken while it is still last. After adding C4 (60) to a chord of E4 (64),
    // the sort moves it to the front and back() would give E4.
    const auto held = (*chord)->notes.back();
    // Sibelius keeps a chord's notes lowest first.
    std::stable_sort ((*chord)->notes.begin(), (*chord)->notes.end(), [] (const auto& x, const auto& y) { return x->pitch < y->pitch; });
    // The same note also goes into the bar's list, kept by position, behind those already at that
    // place. A note thus stands in two lists, and whatever removes it has to take it out of both.
    const auto at = std::upper_bound (notes.begin(), notes.end(), position,
                                      [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->position; });
    notes.insert (at, held);
    return held;
}

// Removes what starts from `from` up to but not including `to`: with 256 and 512, a note at 512
// stays, and so does one that starts at 0 and sounds past 256. Equal bounds remove nothing. Chord
// symbols, lines, key signatures and graphics are left in place.
void FakeBar::deleteBetween (int from, int to)
{
    const auto inside = [from, to] (const auto& item) { return item->position >= from && item->position < to; };
    // Notes and note-rests are both cleared, because a chord's notes also stand in the bar's own
    // list and would otherwise outlast their chord as loose ones.
    notes.erase (std::remove_if (notes.begin(), notes.end(), inside), notes.end());
    noteRests.erase (std::remove_if (noteRests.begin(), noteRests.end(), inside), noteRests.end());
    texts.erase (std::remove_if (texts.begin(), texts.end(), inside), texts.end());
}

// Takes, for each page, the number of bars in each of its systems. {{4, 3}, {5}} makes 12 bars: 1
// to 4 in system 0 and 5 to 7 in system 1, both on page 0, and 8 to 12 in system 2 on page 1.
void FakeScore::setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage)
{
    int total = 0;
    for (const auto& page : systemBarCountsPerPage)
        for (const auto count : page)
            total += count;
    // All bars are made anew at 1024, so the pages have to be laid out before music is put in.
    setBarLengths (std::vector<int> ((size_t) total, 1024));

    // Neither counter starts again with a new page: bar runs through the whole score, and so does
    // system. The layout is written to the system staff's bars.
    size_t bar = 0;
    int system = 0;
    for (size_t page = 0; page < systemBarCountsPerPage.size(); ++page)
        for (const auto count : systemBarCountsPerPage[page])
        {
            for (int i = 0; i < count; ++i, ++bar)
            {
                systemStaff->bars[bar]->page = (int) page;
                systemStaff->bars[bar]->system = system;
            }
            ++system;
        }
}

int FakeScore::getPageCount() const
{
    int count = 0;
    // Pages count from 0, so the highest one plus 1 is the number of pages. A score without bars
    // has none, and a last page without bars is not counted.
    for (const auto& bar : systemStaff->bars)
        count = std::max (count, bar->page + 1);
    return count;
}

// The bars come first, then the staves, then the positions inside the first and last bar; a lastSr
// of 0 stands for the whole last bar. The numbers are stored without being checked against a
// score. Note-rests picked before stay in the selection until clear().
void FakeSelection::selectPassage (int firstBar, int lastBar, int top, int bottom, int firstSr, int lastSr)
{
    isPassage = true;
    isSystemPassage = false;
    firstBarNumber = firstBar;
    lastBarNumber = lastBar;
    topStaff = top;
    bottomStaff = bottom;
    firstBarSr = firstSr;
    lastBarSr = lastSr;
}

// The list is taken by value, so even the selection's own note-rests can be passed in, though
// clear() empties them before they are added again. A passage selected before is given up.
void FakeSelection::selectNoteRests (std::vector<std::shared_ptr<FakeNoteRest>> selected)
{
    clear();
    for (auto& nr : selected)
        noteRests.push_back (nr);
}

// Assigning a fresh object puts all the fields back to their defaults, those added later included.
// The object itself stays, so values a plug-in already holds for this selection remain valid.
void FakeSelection::clear()
{
    *this = FakeSelection();
}

// Describes the score's types to the registry. A property takes a getter and, where plug-ins may
// write it, a setter; the two numbers of a method are the fewest and the most arguments it
// accepts. Adding a type name a second time extends that type, as happens here with Score, Note
// and Selection.
void registerScoreTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;

    types.add ("Score")
        .property<FakeScore> ("FileName", [] (Host&, FakeScore& s)
                              { return Value::text (s.fileName); })
        .property<FakeScore> (
            "Title",
            [] (Host&, FakeScore& s)
            { return Value::text (s.title); },
            [] (Host&, FakeScore& s, const Value& v)
            { s.title = ops::toText (v, "Score.Title"); })
        .property<FakeScore> (
            "OtherInformation",
            [] (Host&, FakeScore& s)
            { return Value::text (s.otherInformation); },
            [] (Host& host, FakeScore& s, const Value& v)
            {
                const auto text = ops::toText (v, "Score.OtherInformation");
                // The length is checked before the text is stored, so a refused text leaves the
                // old one. A text exactly as long as the limit is accepted.
                const auto& limit = host.getLimits().maxTextLength;
                if (text.length() > limit.value)
                    throw ScriptError (juce::String ("Score.OtherInformation longer than the limit ") + limit.name);
                s.otherInformation = text;
            })
        .property<FakeScore> (
            "Redraw",
            [] (Host&, FakeScore& s)
            { return Value::boolean (s.redraw); },
            [] (Host&, FakeScore& s, const Value& v)
            {
                // Numbers and texts are refused here and not converted, so a plug-in that writes 1
                // for true gets an error.
                if (! v.isBoolean())
                    throw ScriptError ("Score.Redraw takes true or false, not " + v.describe());
                s.redraw = v.getBoolean();
            })
        .property<FakeScore> ("StaffCount", [] (Host&, FakeScore& s)
                              { return Value::integer ((int64_t) s.staves.size()); })
        .method<FakeScore> ("NthStaff", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            {
            // Staves count from 1, and both 0 and StaffCount + 1 throw before the list is touched.
            const auto n = ops::toInteger (args[0], "Score.NthStaff");
            if (n < 1 || n > (int64_t) s.staves.size())
                throw ScriptError ("Score.NthStaff: there is no staff " + juce::String (n));
            return host.getTypes().wrap ("Staff", s.staves[(size_t) n - 1]); })
        .property<FakeScore> ("Selection", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("Selection", s.selection); })
        .property<FakeScore> ("PageCount", [] (Host&, FakeScore& s)
                              { return Value::integer (s.getPageCount()); })
        .property<FakeScore> ("SystemStaff", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("SystemStaff", s.systemStaff); });

    // A score walked with for each gives its staves, top to bottom; a walk
    // under another type would reach into them, which the host does not.
    types.add ("Score")
        .walk<FakeScore> ([] (Host& host, FakeScore& s, const juce::String& type)
                          {
            if (type.isNotEmpty() && type != "Staff")
                throw ScriptError ("for each " + type + " in a score walks nothing: a score yields its staves (for each Staff s in score), and each staff its bars");
            // The system staff is not part of the walk; a plug-in gets it through
            // Score.SystemStaff.
            std::vector<Value> staves;
            for (const auto& staff : s.staves)
                staves.push_back (host.getTypes().wrap ("Staff", staff));
            return staves; });

    // A staff walked with for each gives its bars (the system staff's too).
    // What a walk under another type gives is not modelled, and refused.
    types.add ("Staff")
        .walk<FakeStaff> ([] (Host& host, FakeStaff& s, const juce::String& type)
                          {
            if (type.isNotEmpty() && type != "Bar")
                throw ScriptError ("for each " + type + " in a staff is not modelled: walk its bars (for each Bar b in staff)");
            std::vector<Value> bars;
            for (const auto& bar : s.bars)
                bars.push_back (host.getTypes().wrap ("Bar", bar));
            return bars; })
        .property<FakeStaff> ("BarCount", [] (Host&, FakeStaff& s)
                              { return Value::integer ((int64_t) s.bars.size()); })
        .property<FakeStaff> ("StaffNum", [] (Host&, FakeStaff& s)
                              { return Value::integer (s.staffNum); })
        .method<FakeStaff> ("NthBar", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            // Looks the bar up by its place in the list, which is also its BarNumber because
            // fillBars numbers the bars in order.
            const auto n = ops::toInteger (args[0], "Staff.NthBar");
            if (n < 1 || n > (int64_t) s.bars.size())
                throw ScriptError ("Staff.NthBar: there is no bar " + juce::String (n));
            return host.getTypes().wrap ("Bar", s.bars[(size_t) n - 1]); });

    // BarNumber counts from 1, whereas OnNthPage and OnNthSystem give the indexes from setPages,
    // which count from 0.
    types.add ("Bar")
        .property<FakeBar> ("Length", [] (Host&, FakeBar& b)
                            { return Value::integer (b.length); })
        .property<FakeBar> ("BarNumber", [] (Host&, FakeBar& b)
                            { return Value::integer (b.number); })
        .property<FakeBar> ("OnNthPage", [] (Host&, FakeBar& b)
                            { return Value::integer (b.page); })
        .property<FakeBar> ("OnNthSystem", [] (Host&, FakeBar& b)
                            { return Value::integer (b.system); })
        .property<FakeBar> (
            "BreakType",
            [] (Host&, FakeBar& b)
            { return Value::integer (b.breakType); },
            [] (Host&, FakeBar& b, const Value& v)
            { b.breakType = (int) ops::toInteger (v, "Bar.BreakType"); })
        .property<FakeBar> ("ParentStaff", [] (Host& host, FakeBar& b)
                            {
            // Bars of the system staff answer with the other type, so that a plug-in sees the
            // members registered for SystemStaff.
            const auto staff = b.staff.lock();
            return host.getTypes().wrap (staff != nullptr && staff->isSystemStaff ? "SystemStaff" : "Staff", staff); })
        .method<FakeBar> ("AddNote", 3, 7, [] (Host& host, FakeBar& b, Args& args)
                          {
            // (position, pitch, duration [, tied [, voice [, diatonic pitch [, string]]]]);
            // a tablature string is not modelled.
            const auto tied = args.size() > 3 && ops::isTrue (args[3], "Bar.AddNote");
            // Without the optional arguments the note is untied and in voice 1.
            const auto voice = args.size() > 4 ? (int) ops::toInteger (args[4], "Bar.AddNote") : 1;
            const auto note = b.addNote ((int) ops::toInteger (args[0], "Bar.AddNote"),
                                         (int) ops::toInteger (args[1], "Bar.AddNote"),
                                         (int) ops::toInteger (args[2], "Bar.AddNote"), tied, voice);
            // The letter is set on a note that exists, so the pitch goes in first. With pitch 61,
            // a sixth argument of 35 spells it on C as C#4, and 36 on D as Db4.
            if (args.size() > 5)
                spellAs (*note, (int) ops::toInteger (args[5], "Bar.AddNote"), "Bar.AddNote");
            return host.getTypes().wrap ("Note", note); })
        .property<FakeBar> ("BarObjectCount", [] (Host& host, FakeBar& b)
                            { return Value::integer ((int64_t) barObjectsByPosition (host, b).size()); })
        .method<FakeBar> ("NthBarObject", 1, 1, [] (Host& host, FakeBar& b, Args& args)
                          {
            // Counts from 0, unlike NthStaff and NthBar, so the last object is BarObjectCount - 1.
            // The list is built anew at each call, and after a Delete the objects behind the
            // deleted one move down by one.
            const auto objects = barObjectsByPosition (host, b);
            const auto n = ops::toInteger (args[0], "Bar.NthBarObject");
            if (n < 0 || n >= (int64_t) objects.size())
                throw ScriptError ("Bar.NthBarObject: no object " + juce::String (n) + " in a bar of " + juce::String ((int) objects.size()));
            return objects[(size_t) n]; })
        .method<FakeBar> ("AddGraphic", 2, 6, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto file = juce::File (ops::toText (args[0], "Bar.AddGraphic"));
            const auto position = (int) ops::toInteger (args[1], "Bar.AddGraphic");
            // The end of the bar itself is allowed here, so 1024 is a valid place in a bar of
            // 1024, though AddNote refuses it.
            if (position < 0 || position > b.length)
                throw ScriptError ("Bar.AddGraphic: position " + juce::String (position) + " is outside the bar");
            // A file that does not exist is answered with false and not with an error, and the bar
            // stays without a graphic. A wrong position throws even then, as it is checked first.
            if (! file.existsAsFile())
                return Value::boolean (false);
            auto& graphic = b.addGraphic (position, file.getFullPathName());
            // The contents are read once, now, so later changes to the file do not show in the
            // score. The read is then entered in the host's record under the full path.
            graphic.content = file.loadFileAsString();
            graphic.dx = realArgument (args, 3, 0.0, "Bar.AddGraphic");
            graphic.dy = realArgument (args, 4, 0.0, "Bar.AddGraphic");
            graphic.scale = realArgument (args, 5, 1.0, "Bar.AddGraphic");
            host.getRecord().files.push_back ({ file.getFullPathName(), "read" });
            return Value::boolean (true); })
        .walk<FakeBar> ([] (Host& host, FakeBar& b, const juce::String& type)
                        {
            // Untyped, the bar's objects as NthBarObject counts them; a type
            // picks its own (every note of the bar's chords for Note).
            if (type.isEmpty() || type == "BarObject")
                return barObjectsByPosition (host, b);
            // For a named type the objects come in the order of the bar's own list, without the
            // sort by position that the untyped walk does.
            std::vector<Value> found;
            if (type == "GuitarFrame")
                for (const auto& gf : b.guitarFrames)
                    found.push_back (host.getTypes().wrap ("GuitarFrame", gf));
            if (type == "Note")
                for (const auto& n : b.allNotes())
                    found.push_back (host.getTypes().wrap ("Note", n));
            if (type == "Tuplet")
                for (const auto& [position, tuplet] : b.tuplets())
                    found.push_back (host.getTypes().wrap ("Tuplet", tuplet));
            if (type == "NoteRest")
                for (const auto& nr : b.noteRests)
                    found.push_back (host.getTypes().wrap ("NoteRest", nr));
            if (type == "Text")
                for (const auto& t : b.texts)
                    found.push_back (host.getTypes().wrap ("Text", t));
            // Called for any named type, with the list as filled so far. It should add nothing for
            // the types handled in this lambda, or their objects would be walked twice.
            walkNotation (host, b, type, found);
            if (type == "Graphic")
                for (const auto& g : b.graphics)
                    found.push_back (host.getTypes().wrap ("Graphic", g));
            return found; });

    types.add ("Graphic")
        .property<FakeGraphic> ("Type", [] (Host&, FakeGraphic&)
                                { return Value::text ("Graphic"); })
        .property<FakeGraphic> ("Position", [] (Host&, FakeGraphic& g)
                                { return Value::integer (g.position); })
        .method<FakeGraphic> ("Select", 0, 0, [] (Host&, FakeGraphic& g, Args&)
                              {
            g.selected = true;
            return Value(); })
        .method<FakeGraphic> ("Delete", 0, 0, [] (Host&, FakeGraphic& g, Args&)
                              {
            // Passing the member pointer tells takeOutOfBar which of the bar's lists to search.
            return takeOutOfBar (g, &FakeBar::graphics); });

    types.add ("GuitarFrame")
        .property<FakeGuitarFrame> ("Type", [] (Host&, FakeGuitarFrame&)
                                    { return Value::text ("GuitarFrame"); })
        .property<FakeGuitarFrame> ("Position", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::integer (g.position); })
        .property<FakeGuitarFrame> ("ChordNameAsPlainText", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::text (g.name); })
        .property<FakeGuitarFrame> ("ChromaticRoot", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::integer (g.chromaticRoot); })
        .property<FakeGuitarFrame> ("DiatonicRoot", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::integer (g.diatonicRoot); })
        .property<FakeGuitarFrame> ("ChromaticBass", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::integer (g.chromaticBass); })
        .property<FakeGuitarFrame> ("DiatonicBass", [] (Host&, FakeGuitarFrame& g)
                                    { return Value::integer (g.diatonicBass); })
        .method<FakeGuitarFrame> ("CopyOutSuffixes", 0, 0, [] (Host&, FakeGuitarFrame& g, Args&)
                                  {
            // A new array is made for each call, so a plug-in can change what it gets without
            // touching the chord symbol.
            auto array = std::make_shared<SparseArray>();
            for (const auto& s : g.suffixes)
                array->push (Value::text (s));
            return Value::object (array); })
        .method<FakeGuitarFrame> ("GetChromaticPitchesOfChordInClosePosition", 0, 1, [] (Host&, FakeGuitarFrame& g, Args&)
                                  {
            // The pitches are the ones stored with the frame; they are not worked out from its
            // name or root.
            auto array = std::make_shared<SparseArray>();
            for (const auto p : g.closePitches)
                array->push (Value::integer (p));
            return Value::object (array); });

    // A note the score holds loose in a bar is its own one-note chord: to a
    // plug-in walking the bar it is a NoteRest, and a Note when read as one.
    types.add ("Note")
        .answersAs ({ "Note", "NoteRest" })
        .property<FakeNote> ("Type", [] (Host&, FakeNote&)
                             { return Value::text ("NoteRest"); })
        .property<FakeNote> ("Position", [] (Host&, FakeNote& n)
                             { return Value::integer (n.position); })
        .property<FakeNote> ("Duration", [] (Host&, FakeNote& n)
                             { return Value::integer (n.duration); })
        .property<FakeNote> ("Pitch", [] (Host&, FakeNote& n)
                             { return Value::integer (n.pitch); })
        .property<FakeNote> (
            "DiatonicPitch",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.diatonicPitch); },
            [] (Host&, FakeNote& n, const Value& v)
            {
                const auto d = (int) ops::toInteger (v, "Note.DiatonicPitch");
                // A letter spells the pitch with at most a double sharp or flat.
                static constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };
                // Turns the diatonic pitch into the MIDI pitch of its natural: 36 is 5 octaves and
                // letter 1, so 5 * 12 + 2 = 62. Pitch 61 can thus be spelled on 36 (Db) or 35
                // (C#), but 37 gives 64, three away, and throws. A negative number gets -100,
                // which is too far from any MIDI pitch and keeps the table from being read at a
                // negative index.
                const int letterPitch = d < 0 ? -100 : (d / 7) * 12 + naturals[d % 7];
                if (std::abs (letterPitch - n.pitch) > 2)
                    throw ScriptError ("Note.DiatonicPitch: " + juce::String (d) + " cannot spell MIDI pitch " + juce::String (n.pitch));
                n.diatonicPitch = d;
            })
        .method<FakeNote> ("Delete", 0, 0, [] (Host&, FakeNote& n, Args&)
                           {
            // The chord it leaves stays, as a rest when it was its last note.
            if (auto chord = n.noteRest.lock())
                chord->notes.erase (std::remove_if (chord->notes.begin(), chord->notes.end(), [&n] (const auto& held) { return held.get() == &n; }),
                                    chord->notes.end());
            // With this link gone, a note still in the bar's list would count as a loose one, so
            // taking it out of that list has to follow.
            n.noteRest.reset();
            return takeOutOfBar (n, &FakeBar::notes); });

    // Builds the getter for a whole-number field from a pointer to that member, so the properties
    // below share one body. The pointer is captured by value because the getter is used long after
    // this function has returned.
    auto whole = [] (int FakeSelection::*field)
    {
        return std::function<Value (Host&, FakeSelection&)> ([field] (Host&, FakeSelection& s)
                                                             { return Value::integer (s.*field); });
    };

    types.add ("Selection")
        .property<FakeSelection> ("IsPassage", [] (Host&, FakeSelection& s)
                                  { return Value::boolean (s.isPassage); })
        .property<FakeSelection> ("IsSystemPassage", [] (Host&, FakeSelection& s)
                                  { return Value::boolean (s.isSystemPassage); })
        .property<FakeSelection> ("TopStaff", whole (&FakeSelection::topStaff))
        .property<FakeSelection> ("BottomStaff", whole (&FakeSelection::bottomStaff))
        .property<FakeSelection> ("FirstBarNumber", whole (&FakeSelection::firstBarNumber))
        .property<FakeSelection> ("LastBarNumber", whole (&FakeSelection::lastBarNumber))
        .property<FakeSelection> ("FirstBarSr", whole (&FakeSelection::firstBarSr))
        .property<FakeSelection> ("LastBarSr", whole (&FakeSelection::lastBarSr))
        .method<FakeSelection> ("Clear", 0, 0, [] (Host& host, FakeSelection& s, Args&)
                                {
            // This empties the selection object, but the marks of single texts and objects sit on
            // the items themselves. They are reached through the active score, system staff
            // included, and when no score is active this line is all that happens.
            s.clear();
            // Texts and bar objects selected one by one are selected no more,
            // or an untyped walk of the next selection would list them again.
            if (const auto score = host.getActiveScore())
                for (const auto& staff : score->stavesSystemFirst())
                    for (const auto& bar : staff->bars)
                    {
                        for (const auto& text : bar->texts)
                            text->selected = false;
                        for (const auto& object : bar->objects)
                            object->selected = false;
                    }
            return Value(); });
    // The selection's walk is with its other members in FakeScoreObjects.cpp.

    // Ties, voices and clearing a passage, for plug-ins that paste notes.
    types.add ("Note")
        .property<FakeNote> (
            "Tied", [] (Host&, FakeNote& n)
            { return Value::boolean (n.tied); },
            [] (Host&, FakeNote& n, const Value& v)
            { n.tied = ops::isTrue (v, "Note.Tied"); });
    types.add ("NoteRest")
        .property<FakeNoteRest> ("VoiceNumber", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.voice); });
    types.add ("Selection")
        .method<FakeSelection> ("Delete", 0, 1, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // Structure such as whole bars is tried first; a true answer means the deletion is
            // done and the passage must not be cleared as well. Without an argument the flag is
            // false.
            if (deleteSelectedStructure (host, s, ! args.empty() && ops::isTrue (args[0], "Selection.Delete")))
                return Value();
            const auto score = host.getActiveScore();
            // From here on only a passage is handled, so for any other selection the call ends
            // quietly.
            if (score == nullptr || ! s.isPassage)
                return Value();
            for (const auto& staff : score->staves)
            {
                // A staff takes part when it lies between top and bottom or is named in
                // includedStaves: top 1, bottom 2 and an included 4 clear staves 1, 2 and 4 and
                // skip 3.
                const auto included = std::find (s.includedStaves.begin(), s.includedStaves.end(), staff->staffNum) != s.includedStaves.end();
                if (! included && (staff->staffNum < s.topStaff || staff->staffNum > s.bottomStaff))
                    continue;
                // Stops at the staff's last bar, so a passage that claims to run further does no
                // harm. Numbers count from 1, hence the n - 1 below.
                for (int n = s.firstBarNumber; n <= s.lastBarNumber && n <= (int) staff->bars.size(); ++n)
                {
                    auto& bar = *staff->bars[(size_t) n - 1];
                    // A last position of 0 holds the last bar whole, as for the passage's walk.
                    const auto end = n == s.lastBarNumber && s.lastBarSr > 0 ? s.lastBarSr : bar.length;
                    // For bars 1 to 3 from 256 to 256, bar 1 is cleared from 256 to its end, bar 2
                    // whole and bar 3 from 0 up to 256. In a passage of one bar both bounds apply
                    // to that bar.
                    bar.deleteBetween (n == s.firstBarNumber ? s.firstBarSr : 0, end);
                }
            }
            return Value(); });

    // The calls from here on add the members of one area after another to the same registry, so a
    // type begun above can gain more, as Selection does with its walk.
    registerScoreObjectTypes (types);
    registerNotationTypes (types);
    registerLayoutTypes (types);
    registerAudioExportTypes (types);
    registerScorePdfTypes (types);
    registerNoteEditTypes (types);
    registerCommandTypes (types);
    registerChartTypes (types);
    registerGlissandoTypes (types);
    registerScorePartTypes (types);
    registerTempoTypes (types);
    registerLineTypes (types);
    registerWritingTypes (types);
    registerScoreMethodTypes (types);
    registerSibeliusMethodTypes (types);
}
} // namespace manuscript
