#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <algorithm>
#include <cstdlib>

namespace manuscript
{
FakeScore::FakeScore() : selection (std::make_shared<FakeSelection>()), systemStaff (std::make_shared<FakeStaff>())
{
    setBarLengths ({ 1024 });
}

namespace
{
    void fillBars (const std::shared_ptr<FakeStaff>& staff, const std::vector<int>& lengths)
    {
        staff->bars.clear();
        for (const auto length : lengths)
        {
            auto bar = std::make_shared<FakeBar>();
            bar->number = (int) staff->bars.size() + 1;
            bar->length = length;
            if (length % 256 == 0)
                bar->numerator = length / 256;
            else
            {
                bar->numerator = length / 128;
                bar->denominator = 8;
            }
            bar->staff = staff;
            staff->bars.push_back (bar);
        }
    }

    // A bar's note-rests run by position, then voice.
    void insertInBarOrder (std::vector<std::shared_ptr<FakeNoteRest>>& noteRests, const std::shared_ptr<FakeNoteRest>& item)
    {
        const auto at = std::find_if (noteRests.begin(), noteRests.end(), [&] (const auto& nr)
                                      { return nr->position > item->position || (nr->position == item->position && nr->voice > item->voice); });
        noteRests.insert (at, item);
    }

    std::vector<int> barLengths (const FakeStaff& staff)
    {
        std::vector<int> lengths;
        for (const auto& bar : staff.bars)
            lengths.push_back (bar->length);
        return lengths;
    }
} // namespace

void FakeScore::setBarLengths (const std::vector<int>& lengths)
{
    fillBars (systemStaff, lengths);
    for (const auto& staff : staves)
        fillBars (staff, lengths);
}

FakeStaff& FakeScore::addStaff()
{
    auto staff = std::make_shared<FakeStaff>();
    staff->staffNum = (int) staves.size() + 1;
    fillBars (staff, barLengths (*systemStaff));
    staves.push_back (staff);
    return *staff;
}

FakeGuitarFrame& FakeBar::addGuitarFrame (int position)
{
    auto gf = std::make_shared<FakeGuitarFrame>();
    gf->position = position;
    guitarFrames.push_back (gf);
    return *gf;
}

std::shared_ptr<FakeNote> FakeBar::addNote (int position, int pitch, int duration, bool tied, int voice)
{
    if (position < 0 || position >= length || duration <= 0)
        throw ScriptError ("Bar.AddNote: no room for a note at " + juce::String (position) + " lasting " + juce::String (duration));
    if (pitch < 0 || pitch > 127)
        throw ScriptError ("Bar.AddNote: pitch " + juce::String (pitch) + " is out of range");
    if (voice < 1 || voice > 4)
        throw ScriptError ("Bar.AddNote: there is no voice " + juce::String (voice));

    auto note = std::make_shared<FakeNote>();
    note->position = position;
    note->pitch = pitch;
    note->tied = tied;
    note->voice = voice;
    // Sibelius's own spelling: naturals and sharps from the chromatic pitch.
    static constexpr int steps[] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    note->diatonicPitch = (pitch / 12) * 7 + steps[pitch % 12];
    note->bar = weak_from_this();

    auto chord = std::find_if (noteRests.begin(), noteRests.end(), [&] (const auto& nr)
                               { return nr->position == position && nr->voice == voice; });
    std::shared_ptr<FakeNoteRest> noteRest;
    if (chord != noteRests.end())
        noteRest = *chord;
    else
    {
        noteRest = std::make_shared<FakeNoteRest>();
        noteRest->position = position;
        noteRest->duration = duration;
        noteRest->voice = voice;
        noteRest->bar = weak_from_this();
        insertInBarOrder (noteRests, noteRest);
    }
    // A chord's notes share its duration.
    note->duration = noteRest->notes.empty() ? duration : noteRest->duration;
    noteRest->duration = note->duration;
    note->noteRest = noteRest;
    noteRest->notes.insert (std::upper_bound (noteRest->notes.begin(), noteRest->notes.end(), pitch,
                                              [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->pitch; }),
                            note);

    notes.insert (std::upper_bound (notes.begin(), notes.end(), position,
                                    [] (int p, const std::shared_ptr<FakeNote>& n) { return p < n->position; }),
                  note);
    return note;
}

FakeNoteRest& FakeBar::addRest (int position, int duration, int voice)
{
    auto rest = std::make_shared<FakeNoteRest>();
    rest->position = position;
    rest->duration = duration;
    rest->voice = voice;
    rest->bar = weak_from_this();
    insertInBarOrder (noteRests, rest);
    return *rest;
}

FakeText& FakeBar::addText (int position, const juce::String& text)
{
    auto item = std::make_shared<FakeText>();
    item->position = position;
    item->text = text;
    texts.push_back (item);
    return *item;
}

void FakeBar::deleteBetween (int from, int to)
{
    const auto inside = [from, to] (int position) { return position >= from && position < to; };
    notes.erase (std::remove_if (notes.begin(), notes.end(), [&] (const auto& n) { return inside (n->position); }), notes.end());
    noteRests.erase (std::remove_if (noteRests.begin(), noteRests.end(), [&] (const auto& nr) { return inside (nr->position); }), noteRests.end());
    texts.erase (std::remove_if (texts.begin(), texts.end(), [&] (const auto& t) { return inside (t->position); }), texts.end());
}

void FakeScore::setPages (const std::vector<std::vector<int>>& systemBarCountsPerPage)
{
    int total = 0;
    for (const auto& page : systemBarCountsPerPage)
        for (const auto count : page)
            total += count;
    setBarLengths (std::vector<int> ((size_t) total, 1024));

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
    for (const auto& bar : systemStaff->bars)
        count = std::max (count, bar->page + 1);
    return count;
}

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

void FakeSelection::clear()
{
    *this = FakeSelection();
}

void FakeSelection::includeStaff (int staff)
{
    if (! isPassage)
        return;
    topStaff = std::min (topStaff, staff);
    bottomStaff = std::max (bottomStaff, staff);
}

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
                if (! v.isBoolean())
                    throw ScriptError ("Score.Redraw takes true or false, not " + v.describe());
                s.redraw = v.getBoolean();
            })
        .property<FakeScore> ("StaffCount", [] (Host&, FakeScore& s)
                              { return Value::integer ((int64_t) s.staves.size()); })
        .method<FakeScore> ("NthStaff", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            {
            const auto n = ops::toInteger (args[0], "Score.NthStaff");
            if (n < 1 || n > (int64_t) s.staves.size())
                throw ScriptError ("Score.NthStaff: there is no staff " + juce::String (n));
            return host.getTypes().wrap ("Staff", s.staves[(size_t) n - 1]); })
        .property<FakeScore> ("Selection", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("Selection", s.selection); })
        .property<FakeScore> ("PageCount", [] (Host&, FakeScore& s)
                              { return Value::integer (s.getPageCount()); })
        .property<FakeScore> ("SystemStaff", [] (Host& host, FakeScore& s)
                              { return host.getTypes().wrap ("Staff", s.systemStaff); });

    types.add ("Staff")
        .property<FakeStaff> ("BarCount", [] (Host&, FakeStaff& s)
                              { return Value::integer ((int64_t) s.bars.size()); })
        .property<FakeStaff> ("StaffNum", [] (Host&, FakeStaff& s)
                              { return Value::integer (s.staffNum); })
        .method<FakeStaff> ("NthBar", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            const auto n = ops::toInteger (args[0], "Staff.NthBar");
            if (n < 1 || n > (int64_t) s.bars.size())
                throw ScriptError ("Staff.NthBar: there is no bar " + juce::String (n));
            return host.getTypes().wrap ("Bar", s.bars[(size_t) n - 1]); })
        .property<FakeStaff> ("FullInstrumentName", [] (Host&, FakeStaff& s)
                              { return Value::text (s.fullInstrumentName); })
        .property<FakeStaff> ("ShortInstrumentName", [] (Host&, FakeStaff& s)
                              { return Value::text (s.shortInstrumentName); })
        .property<FakeStaff> ("InitialInstrumentType", [] (Host& host, FakeStaff& s)
                              { return host.getTypes().wrap ("InstrumentType", s.weak_from_this().lock()); })
        .method<FakeStaff> ("CurrentTimeSignature", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            const auto n = ops::toInteger (args[0], "Staff.CurrentTimeSignature");
            if (n < 1 || n > (int64_t) s.bars.size())
                throw ScriptError ("Staff.CurrentTimeSignature: there is no bar " + juce::String (n));
            return host.getTypes().wrap ("TimeSignature", s.bars[(size_t) n - 1]); });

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
                            { return host.getTypes().wrap ("Staff", b.staff.lock()); })
        .property<FakeBar> ("ExternalBarNumberString", [] (Host&, FakeBar& b)
                            { return Value::text (b.externalNumber.isNotEmpty() ? b.externalNumber : juce::String (b.number)); })
        .property<FakeBar> ("NumChildren", [] (Host&, FakeBar& b)
                            { return Value::integer ((int64_t) (b.guitarFrames.size() + b.noteRests.size() + b.texts.size())); })
        .method<FakeBar> ("AddNote", 3, 5, [] (Host& host, FakeBar& b, Args& args)
                          {
            const auto tied = args.size() > 3 && ops::isTrue (args[3], "Bar.AddNote");
            const auto voice = args.size() > 4 ? (int) ops::toInteger (args[4], "Bar.AddNote") : 1;
            const auto note = b.addNote ((int) ops::toInteger (args[0], "Bar.AddNote"),
                                         (int) ops::toInteger (args[1], "Bar.AddNote"),
                                         (int) ops::toInteger (args[2], "Bar.AddNote"), tied, voice);
            return host.getTypes().wrap ("Note", note); })
        .walk<FakeBar> ([] (Host& host, FakeBar& b, const juce::String& type)
                        {
            std::vector<Value> found;
            if (type.isEmpty() || type == "BarObject" || type == "GuitarFrame")
                for (const auto& gf : b.guitarFrames)
                    found.push_back (host.getTypes().wrap ("GuitarFrame", gf));
            if (type.isEmpty() || type == "BarObject" || type == "Note")
                for (const auto& n : b.notes)
                    found.push_back (host.getTypes().wrap ("Note", n));
            if (type == "NoteRest")
                for (const auto& nr : b.noteRests)
                    found.push_back (host.getTypes().wrap ("NoteRest", nr));
            if (type == "Text")
                for (const auto& t : b.texts)
                    found.push_back (host.getTypes().wrap ("Text", t));
            return found; });

    types.add ("NoteRest")
        .property<FakeNoteRest> ("Position", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.position); })
        .property<FakeNoteRest> ("Duration", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.duration); })
        .property<FakeNoteRest> ("VoiceNumber", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer (nr.voice); })
        .property<FakeNoteRest> ("NoteCount", [] (Host&, FakeNoteRest& nr)
                                 { return Value::integer ((int64_t) nr.notes.size()); })
        .property<FakeNoteRest> ("ParentBar", [] (Host& host, FakeNoteRest& nr)
                                 { return host.getTypes().wrap ("Bar", nr.bar.lock()); })
        .walk<FakeNoteRest> ([] (Host& host, FakeNoteRest& nr, const juce::String& type)
                             {
            std::vector<Value> found;
            if (type.isEmpty() || type == "Note")
                for (const auto& n : nr.notes)
                    found.push_back (host.getTypes().wrap ("Note", n));
            return found; });

    types.add ("Text")
        .property<FakeText> ("Position", [] (Host&, FakeText& t)
                             { return Value::integer (t.position); })
        .property<FakeText> ("Text", [] (Host&, FakeText& t)
                             { return Value::text (t.text); });

    types.add ("InstrumentType")
        .property<FakeStaff> ("StyleId", [] (Host&, FakeStaff& s)
                              { return Value::text (s.instrumentStyleId); });

    types.add ("TimeSignature")
        .property<FakeBar> ("Numerator", [] (Host&, FakeBar& b)
                            { return Value::integer (b.numerator); })
        .property<FakeBar> ("Denominator", [] (Host&, FakeBar& b)
                            { return Value::integer (b.denominator); });

    types.add ("GuitarFrame")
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
            auto array = std::make_shared<SparseArray>();
            for (const auto& s : g.suffixes)
                array->push (Value::text (s));
            return Value::object (array); })
        .method<FakeGuitarFrame> ("GetChromaticPitchesOfChordInClosePosition", 1, 1, [] (Host&, FakeGuitarFrame& g, Args&)
                                  {
            auto array = std::make_shared<SparseArray>();
            for (const auto p : g.closePitches)
                array->push (Value::integer (p));
            return Value::object (array); });

    types.add ("Note")
        .property<FakeNote> ("Position", [] (Host&, FakeNote& n)
                             { return Value::integer (n.position); })
        .property<FakeNote> ("Duration", [] (Host&, FakeNote& n)
                             { return Value::integer (n.duration); })
        .property<FakeNote> ("Pitch", [] (Host&, FakeNote& n)
                             { return Value::integer (n.pitch); })
        .property<FakeNote> ("Tied", [] (Host&, FakeNote& n)
                             { return Value::boolean (n.tied); })
        .property<FakeNote> (
            "DiatonicPitch",
            [] (Host&, FakeNote& n)
            { return Value::integer (n.diatonicPitch); },
            [] (Host&, FakeNote& n, const Value& v)
            {
                const auto d = (int) ops::toInteger (v, "Note.DiatonicPitch");
                // A letter spells the pitch with at most a double sharp or flat.
                static constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };
                const int letterPitch = d < 0 ? -100 : (d / 7) * 12 + naturals[d % 7];
                if (std::abs (letterPitch - n.pitch) > 2)
                    throw ScriptError ("Note.DiatonicPitch: " + juce::String (d) + " cannot spell MIDI pitch " + juce::String (n.pitch));
                n.diatonicPitch = d;
            })
        .method<FakeNote> ("Delete", 0, 0, [] (Host&, FakeNote& n, Args&)
                           {
            const auto isThis = [&n] (const auto& held) { return held.get() == &n; };
            if (auto bar = n.bar.lock())
                bar->notes.erase (std::remove_if (bar->notes.begin(), bar->notes.end(), isThis), bar->notes.end());
            // The chord it leaves stays, as a rest when it was its last note.
            if (auto chord = n.noteRest.lock())
                chord->notes.erase (std::remove_if (chord->notes.begin(), chord->notes.end(), isThis), chord->notes.end());
            n.bar.reset();
            n.noteRest.reset();
            return Value(); });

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
        .method<FakeSelection> ("Clear", 0, 0, [] (Host&, FakeSelection& s, Args&)
                                {
            s.clear();
            return Value(); })
        .method<FakeSelection> ("SelectPassage", 2, 6, [] (Host& host, FakeSelection& s, Args& args)
                                {
            const auto score = host.getActiveScore();
            const int count = score == nullptr ? 0 : (int) score->systemStaff->bars.size();
            std::vector<int> v;
            for (const auto& a : args)
                v.push_back ((int) ops::toInteger (a, "Selection.SelectPassage"));
            if (v[0] < 1 || v[1] < v[0] || v[1] > count)
                throw ScriptError ("Selection.SelectPassage: no bars " + juce::String (v[0]) + " to " + juce::String (v[1]));
            const int top = v.size() > 2 ? v[2] : 1;
            const int bottom = v.size() > 3 ? v[3] : (int) score->staves.size();
            // Without positions the passage holds its bars whole.
            const int lastSr = v.size() > 5 ? v[5] : score->systemStaff->bars[(size_t) v[1] - 1]->length;
            s.selectPassage (v[0], v[1], top, bottom, v.size() > 4 ? v[4] : 0, lastSr);
            return Value(); })
        .method<FakeSelection> ("IncludeStaff", 1, 1, [] (Host&, FakeSelection& s, Args& args)
                                {
            s.includeStaff ((int) ops::toInteger (args[0], "Selection.IncludeStaff"));
            return Value(); })
        .method<FakeSelection> ("Delete", 0, 0, [] (Host& host, FakeSelection& s, Args&)
                                {
            const auto score = host.getActiveScore();
            if (score == nullptr || ! s.isPassage)
                return Value();
            for (const auto& staff : score->staves)
            {
                if (staff->staffNum < s.topStaff || staff->staffNum > s.bottomStaff)
                    continue;
                for (int n = s.firstBarNumber; n <= s.lastBarNumber && n <= (int) staff->bars.size(); ++n)
                {
                    auto& bar = *staff->bars[(size_t) n - 1];
                    bar.deleteBetween (n == s.firstBarNumber ? s.firstBarSr : 0,
                                       n == s.lastBarNumber ? s.lastBarSr : bar.length);
                }
            }
            return Value(); })
        .walk<FakeSelection> ([] (Host& host, FakeSelection& s, const juce::String& type)
                              {
            // A passage's staves, top to bottom; nothing else is walked yet.
            std::vector<Value> found;
            const auto score = host.getActiveScore();
            if (score == nullptr || ! s.isPassage || ! (type.isEmpty() || type == "Staff"))
                return found;
            for (const auto& staff : score->staves)
                if (staff->staffNum >= s.topStaff && staff->staffNum <= s.bottomStaff)
                    found.push_back (host.getTypes().wrap ("Staff", staff));
            return found; });
}
} // namespace manuscript
