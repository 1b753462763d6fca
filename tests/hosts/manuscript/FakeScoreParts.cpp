/*
 * Carries out script calls on a model of Sibelius scores: opening, closing and saving them, adding
 * staves and bars, copying and pasting passages, and reading formatted text. Arguments arrive as
 * Values, are converted through ops, and then change the score's staves and bars directly.
 * Selections and bars find their score by a search of the host's open scores, so a closed score is
 * no longer found. Copy and the two pastes share host.clipboard, which holds one row of bars per
 * staff. The registration at the end copies Text's members and wraps Bar's walker, so both must
 * already be complete when it reaches them.
 */
#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace manuscript
{
namespace
{
using Args = std::vector<Value>;

// Narrows to int, so callers do their range checks on the narrowed number. The where text names
// the script member being called.
int wholeArg (const Value& v, const char* where) { return (int) ops::toInteger (v, where); }

// Every open score: the active one counts as open even before a plug-in
// opened another beside it.
std::vector<std::shared_ptr<FakeScore>>& openScores (Host& host)
{
    // This is the host's own list, not a copy: entries that are null or no longer valid are
    // dropped on each call, and callers may add to or erase from what is returned.
    auto& open = host.openScores;
    open.erase (std::remove_if (open.begin(), open.end(), [] (const auto& s) { return s == nullptr || ! s->valid; }), open.end());
    if (const auto& active = host.getActiveScore(); active != nullptr && active->valid
                                                    && std::find (open.begin(), open.end(), active) == open.end())
        open.insert (open.begin(), active);
    // An active score that was missing now stands at the front, so it counts as score 0 for
    // NthScore.
    return open;
}

// Matches by identity, not by content. Null means that the selection belongs to no open score,
// which callers must handle.
std::shared_ptr<FakeScore> scoreOfSelection (Host& host, const FakeSelection& selection)
{
    // The return copies the shared pointer, so the caller keeps the score alive even if the open
    // list changes afterwards.
    for (const auto& score : openScores (host))
        if (score->selection.get() == &selection)
            return score;
    return nullptr;
}

// A clipboard id argument: only Sibelius's own clipboard, 0, is modelled.
void clipboardArgument (const std::vector<Value>& args, size_t index, const char* where)
{
    // A missing argument passes as clipboard 0; a present one is converted first and then
    // compared.
    if (args.size() > index && wholeArg (args[index], where) != 0)
        throw ScriptError (juce::String (where) + ": only clipboard 0 is modelled");
}

// Looks at the system staff as well as the numbered staves, so a bar of either kind leads back to
// its score.
std::shared_ptr<FakeScore> scoreOfStaff (Host& host, const FakeStaff* staff)
{
    for (const auto& score : openScores (host))
    {
        if (score->systemStaff.get() == staff)
            return score;
        for (const auto& s : score->staves)
            if (s.get() == staff)
                return score;
    }
    return nullptr;
}

// A bar's number is its index plus one. Every insertion or removal of bars has to end with this,
// or the numbers no longer match the places that script calls index by.
void renumber (FakeStaff& staff)
{
    for (size_t i = 0; i < staff.bars.size(); ++i)
        staff.bars[i]->number = (int) i + 1;
}

// Count bars of that length before bar `before` (one past the last appends),
// in the system staff and every staff.
void insertBars (FakeScore& s, int count, int before, int length)
{
    // Runs once per staff with the same arguments, which keeps all staves equally long. It relies
    // on each staff already having at least before - 1 bars; Score.InsertBars checks the range on
    // the system staff alone.
    auto insert = [&] (const std::shared_ptr<FakeStaff>& staff)
    {
        for (int i = 0; i < count; ++i)
        {
            auto bar = std::make_shared<FakeBar>();
            bar->length = length;
            bar->staff = staff;
            // Adding i keeps the new bars in order ahead of the old one. With before 3 and count 2
            // they land at indexes 2 and 3, and the former bar 3 becomes bar 5.
            staff->bars.insert (staff->bars.begin() + (before - 1 + i), bar);
        }
        renumber (*staff);
    };
    insert (s.systemStaff);
    for (const auto& staff : s.staves)
        insert (staff);
}

// The staves of a passage, top to bottom.
std::vector<int> passageStaves (const FakeSelection& s)
{
    // A passage is a range of staves plus single extra ones. With topStaff 2, bottomStaff 3 and
    // includedStaves 5 and 3, the result is 2, 3, 5: the 3 is already there and is not added
    // twice.
    std::vector<int> nums;
    for (int n = s.topStaff; n <= s.bottomStaff; ++n)
        nums.push_back (n);
    for (const auto n : s.includedStaves)
        if (std::find (nums.begin(), nums.end(), n) == nums.end())
            nums.push_back (n);
    std::sort (nums.begin(), nums.end());
    return nums;
}

// Puts the notes and texts of one bar into another, at the same positions.
void copyBarContents (const FakeBar& from, FakeBar& to)
{
    // A paste keeps each note-rest whole: its voice, a grace note's kind, its
    // tuplets (shared as they were) and its notes with all they hold (their
    // letters, accidentals, ties, playback values); the notes join the bar's
    // notes as Bar.AddNote's do.
    std::map<const FakeTuplet*, std::shared_ptr<FakeTuplet>> tuplets;
    // Maps each source tuplet to one copy for the length of this call, so three note-rests that
    // shared a triplet share one new triplet too. It is a std::function because the lambda has to
    // call itself for the parent.
    std::function<std::shared_ptr<FakeTuplet> (const std::shared_ptr<FakeTuplet>&)> copyTuplet = [&] (const std::shared_ptr<FakeTuplet>& t)
    {
        // The type is spelled out because both returns must deduce to the same one; a bare nullptr
        // would not compile here.
        if (t == nullptr)
            return std::shared_ptr<FakeTuplet>();
        // The reference stays good through the recursive call below, since inserting into a
        // std::map does not move its other entries.
        auto& copy = tuplets[t.get()];
        if (copy == nullptr)
        {
            copy = std::make_shared<FakeTuplet> (*t);
            // The plain copy still points at the source's parent. Replacing it by the parent's
            // copy keeps nested tuplets wholly on the new side.
            copy->parent = copyTuplet (t->parent);
        }
        return copy;
    };
    for (const auto& nr : from.noteRests)
    {
        // Whatever starts at or after the end of the target bar is dropped: with a length of 768,
        // position 767 is kept and 768 is not. A duration that runs past the end is not shortened.
        if (nr->position >= to.length)
            continue;
        auto& copy = to.addNoteRest (nr->position, nr->duration);
        copy.voice = nr->voice;
        copy.graceNote = nr->graceNote;
        copy.acciaccatura = nr->acciaccatura;
        copy.tuplet = copyTuplet (nr->tuplet);
        for (const auto& note : nr->notes)
        {
            copy.addNote (note->pitch, note->diatonicPitch);
            // addNote has just set the new note's bar, note-rest, position and duration. These are
            // saved next, because the assignment of the whole source note overwrites them.
            const auto held = copy.notes.back();
            // Everything the note holds, in its new place.
            const auto place = std::make_tuple (held->bar, held->noteRest, held->position, held->duration);
            *held = *note;
            // Puts the saved four values back. Without this the pasted note would keep the source
            // note's bar and note-rest.
            std::tie (held->bar, held->noteRest, held->position, held->duration) = place;
            // Keeps the bar's notes sorted by position, with a newcomer after those at the same
            // position: adding 256 to 0, 256, 512 puts it just before 512. The search needs the
            // list to be sorted already.
            to.notes.insert (std::upper_bound (to.notes.begin(), to.notes.end(), copy.position,
                                               [] (int p, const std::shared_ptr<FakeNote>& x) { return p < x->position; }),
                             held);
        }
    }
    // Texts follow the same limit as note-rests, and the formatted string is passed on so that its
    // codes survive the copy.
    for (const auto& text : from.texts)
        if (text->position < to.length)
            to.addText (text->position, text->withFormatting, text->styleId);
}

void writeScoreFile (Host& host, FakeScore& s, const juce::File& file)
{
    juce::String marker;
    marker << "Sibelius score (stand-in): " << (int) s.staves.size() << " staves, " << (int) s.systemStaff->bars.size() << " bars\n";
    // The path is recorded and the host told only after a successful write. A failure is not
    // reported from here, which is why saveScoreAs looks for the file afterwards.
    if (file.replaceWithText (marker))
    {
        s.savedFiles.add (file.getFullPathName());
        host.touch (file, "saved");
    }
}

// A formatting code runs from a backslash to the next backslash; the
// pieces are the codes and the runs of text between them.
Value formattedPieces (Host& host, const juce::String& text)
{
    auto array = host.make<Array>();
    juce::String run;
    for (int i = 0; i < text.length(); ++i)
    {
        // A backslash with no partner after it yields -1 and is treated as ordinary text, so no
        // character is lost.
        const auto close = text[i] == '\\' ? text.indexOfChar (i + 1, '\\') : -1;
        if (close < 0)
        {
            run += text[i];
            continue;
        }
        if (run.isNotEmpty())
            array->elements.push_back (Value::text (run));
        run.clear();
        array->elements.push_back (Value::text (text.substring (i, close + 1)));
        // Jumps to the closing backslash, and the loop's increment then steps past it. Otherwise
        // that backslash could be taken for the start of another code.
        i = close;
    }
    if (run.isNotEmpty())
        array->elements.push_back (Value::text (run));
    return Value::object (array);
}

// Builds a property getter from a pointer to one of FakeScore's string fields, so the plain text
// properties share one body. The cast is to a reference and throws std::bad_cast if the model is
// not a score.
ObjectType::Getter textGetter (juce::String FakeScore::* field)
{
    return [field] (Host&, HostModel& m) { return Value::text (dynamic_cast<FakeScore&> (m).*field); };
}
} // namespace

// Needs at least one argument, the style id, since args[0] is read unchecked; the registrations
// below ensure it with their minimum of 1.
FakeStaff& createInstrument (FakeScore& score, const std::vector<Value>& args, bool atTop, const char* where)
{
    auto& staff = atTop ? score.insertStaff (0) : score.addStaff();
    staff.initialStyleId = ops::toText (args[0], where);
    // The second argument switches the names on. If it is absent or false, the third and fourth
    // are ignored and the staff keeps the names it was created with.
    if (args.size() > 1 && ops::isTrue (args[1], where))
    {
        if (args.size() > 2)
            staff.fullName = ops::toText (args[2], where);
        if (args.size() > 3)
            staff.shortName = ops::toText (args[3], where);
    }
    return staff;
}

// Two kinds of failure are kept apart: a path that is not absolute throws, while a missing folder
// or a file that is not there after writing returns false. The check comes before the juce::File
// is built, because JUCE expects an absolute path there.
Value saveScoreAs (Host& host, FakeScore& s, const Value& pathValue)
{
    const auto path = ops::toText (pathValue, "Score.SaveAs");
    if (! juce::File::isAbsolutePath (path))
        throw ScriptError ("Score.SaveAs needs a full path, not '" + path + "'");
    const juce::File file (path);
    if (! file.getParentDirectory().isDirectory())
        return Value::boolean (false);
    writeScoreFile (host, s, file);
    if (! file.existsAsFile())
        return Value::boolean (false);
    // The score takes its new file name only once the file exists, so the failures above leave the
    // old name in place. Score.Save, by contrast, never changes it.
    s.fileName = file.getFullPathName();
    return Value::boolean (true);
}

// Returns true only when bars or staves were really removed; false means that nothing changed. A
// system passage loses its bars from every staff whatever removeStaves says, while other passages
// can only lose whole staves.
bool deleteSelectedStructure (Host& host, FakeSelection& s, bool removeStaves)
{
    const auto score = scoreOfSelection (host, s);
    if (score == nullptr || ! s.isPassage)
        return false;
    if (s.isSystemPassage)
    {
        auto cut = [&s] (FakeStaff& staff)
        {
            // Turns 1-based inclusive bar numbers into a half-open index range and clamps it to
            // this staff. Bars 2 to 3 of 5 become first 1 and last 3, so indexes 1 and 2 go.
            const auto first = std::clamp (s.firstBarNumber, 1, (int) staff.bars.size() + 1) - 1;
            const auto last = std::clamp (s.lastBarNumber, first, (int) staff.bars.size());
            staff.bars.erase (staff.bars.begin() + first, staff.bars.begin() + last);
            renumber (staff);
        };
        cut (*score->systemStaff);
        for (const auto& staff : score->staves)
            cut (*staff);
        // The selection named bars that are now gone, so it is emptied rather than left on
        // whatever moved into their place.
        s.clear();
        return true;
    }
    // Staves go only if the passage runs from the first bar to the last with both offsets at 0; a
    // shorter passage returns false.
    const auto wholeStaves = s.firstBarNumber <= 1 && s.lastBarNumber >= (int) score->systemStaff->bars.size() && s.firstBarSr == 0 && s.lastBarSr == 0;
    if (! removeStaves || ! wholeStaves)
        return false;
    const auto nums = passageStaves (s);
    auto& staves = score->staves;
    // Compares with the numbers the staves had when the passage was made, so this has to come
    // before the renumbering.
    staves.erase (std::remove_if (staves.begin(), staves.end(), [&nums] (const auto& staff)
                                  { return std::find (nums.begin(), nums.end(), staff->staffNum) != nums.end(); }),
                  staves.end());
    // Closes the gaps, because other code here takes a staff's number less one as its index. After
    // staves 2 and 3 of four are deleted, the old staff 4 becomes 2.
    for (size_t i = 0; i < staves.size(); ++i)
        staves[i]->staffNum = (int) i + 1;
    s.clear();
    return true;
}

void registerScorePartTypes (TypeRegistry& types)
{
    types.add ("Sibelius")
        .method<SibeliusModel> ("Open", 1, 2, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto path = ops::toText (args[0], "Sibelius.Open");
            // A path that is not absolute, a file that does not exist and a host without
            // describeScore all return false instead of throwing.
            if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile() || host.describeScore == nullptr)
                return Value::boolean (false);
            auto score = host.describeScore (path);
            if (score == nullptr)
                return Value::boolean (false);
            score->fileName = juce::File (path).getFullPathName();
            score->valid = true;
            // Must come after valid is set and before the score is made active. If it were active
            // first, openScores would insert it at the front and this would add it a second time.
            openScores (host).push_back (score);
            host.setActiveScore (score);
            return Value::boolean (true); })
        .property<SibeliusModel> ("ScoreCount", [] (Host& host, SibeliusModel&)
                                  { return Value::integer ((int64_t) openScores (host).size()); })
        .method<SibeliusModel> ("NthScore", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto n = ops::toInteger (args[0], "Sibelius.NthScore");
            const auto& open = openScores (host);
            // Scores count from 0, and the test uses the full 64-bit number before it is cast, so
            // a negative or huge argument throws instead of wrapping to an index.
            if (n < 0 || n >= (int64_t) open.size())
                throw ScriptError ("Sibelius.NthScore: there is no score " + juce::String (n));
            return host.getTypes().wrap ("Score", open[(size_t) n]); })
        .method<SibeliusModel> ("CloseAllWindowsForScore", 2, 2, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // Closing never saves here: a plug-in that wants the file saves first.
            const auto closing = args[0].as<HostObject>();
            // A value that is no object and an object that is no score both end up as null here
            // and share the error below.
            auto* score = closing != nullptr ? dynamic_cast<FakeScore*> (&closing->getModel()) : nullptr;
            if (score == nullptr)
                throw ScriptError ("Sibelius.CloseAllWindowsForScore needs a score, not " + args[0].describe());
            auto& open = openScores (host);
            // Has to be read before the list changes, since the active score is replaced only if
            // it is the one being closed.
            const auto wasActive = host.getActiveScore().get() == score;
            // Once this is false, openScores no longer puts the score back, even while it is still
            // the active one.
            score->valid = false;
            open.erase (std::remove_if (open.begin(), open.end(), [score] (const auto& s) { return s.get() == score; }), open.end());
            // The last score in the list takes over, or none at all when the list is empty.
            if (wasActive)
                host.setActiveScore (open.empty() ? nullptr : open.back());
            return Value::boolean (true); });

    types.add ("Score")
        .method<FakeScore> ("Save", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            {
            const auto fileName = ops::toText (args[0], "Score.Save");
            // Here a path that is not absolute returns false, whereas SaveAs throws for it.
            if (! juce::File::isAbsolutePath (fileName))
                return Value::boolean (false);
            writeScoreFile (host, s, juce::File (fileName));
            return Value::boolean (true); })
        .property<FakeScore> ("PartName", textGetter (&FakeScore::partName),
                              [] (Host&, FakeScore& s, const Value& v) { s.partName = ops::toText (v, "Score.PartName"); })
        .property<FakeScore> ("Subtitle", textGetter (&FakeScore::subtitle),
                              [] (Host&, FakeScore& s, const Value& v) { s.subtitle = ops::toText (v, "Score.Subtitle"); })
        .property<FakeScore> ("Composer", textGetter (&FakeScore::composer),
                              [] (Host&, FakeScore& s, const Value& v) { s.composer = ops::toText (v, "Score.Composer"); })
        .property<FakeScore> ("Arranger", textGetter (&FakeScore::arranger),
                              [] (Host&, FakeScore& s, const Value& v) { s.arranger = ops::toText (v, "Score.Arranger"); })
        .property<FakeScore> ("Dedication", textGetter (&FakeScore::dedication),
                              [] (Host&, FakeScore& s, const Value& v) { s.dedication = ops::toText (v, "Score.Dedication"); })
        .property<FakeScore> (
            "ShowMultiRests", [] (Host&, FakeScore& s)
            { return Value::boolean (s.showMultiRests); },
            [] (Host&, FakeScore& s, const Value& v)
            { s.showMultiRests = ops::isTrue (v, "Score.ShowMultiRests"); })
        .method<FakeScore> ("CreateInstrumentAtBottom", 1, 4, [] (Host&, FakeScore& s, Args& args)
                            {
            createInstrument (s, args, false, "Score.CreateInstrumentAtBottom");
            return Value::boolean (true); })
        // Where Sibelius puts an instrument by its score order is not
        // modelled: both put the new staff below the others.
        .method<FakeScore> ("CreateInstrumentReturnStave", 1, 4, [] (Host& host, FakeScore& s, Args& args)
                            {
            // The new staff is then taken from the back of the list, which holds only while atTop
            // is false; a staff inserted at the top would return the wrong one.
            createInstrument (s, args, false, "Score.CreateInstrumentReturnStave");
            return host.getTypes().wrap ("Staff", s.staves.back()); })
        .method<FakeScore> ("CreateInstrumentAtBottomReturnStave", 1, 4, [] (Host& host, FakeScore& s, Args& args)
                            {
            createInstrument (s, args, false, "Score.CreateInstrumentAtBottomReturnStave");
            return host.getTypes().wrap ("Staff", s.staves.back()); })
        .method<FakeScore> ("InsertBars", 2, 3, [] (Host&, FakeScore& s, Args& args)
                            {
            // The new bars go before the bar named; one past the last appends.
            const auto count = wholeArg (args[0], "Score.InsertBars");
            const auto before = wholeArg (args[1], "Score.InsertBars");
            const auto length = args.size() > 2 ? wholeArg (args[2], "Score.InsertBars") : 1024;
            // All checks come before the first insertion, so a bad call leaves the score as it
            // was. In a score of 8 bars, before may run from 1 to 9.
            if (count < 1 || length < 1 || before < 1 || before > (int) s.systemStaff->bars.size() + 1)
                throw ScriptError ("Score.InsertBars: cannot insert " + juce::String (count) + " bars before bar " + juce::String (before));
            insertBars (s, count, before, length);
            return Value(); })
        // The bars at the end are in the meter the score ends in: as long as its last bar.
        .method<FakeScore> ("AddBars", 1, 1, [] (Host&, FakeScore& s, Args& args)
                            {
            const auto count = wholeArg (args[0], "Score.AddBars");
            if (count < 1)
                throw ScriptError ("Score.AddBars: cannot add " + juce::String (count) + " bars");
            const auto& bars = s.systemStaff->bars;
            // Size and length are passed by value before any bar is added, so it does no harm that
            // bars refers to the list being extended. Two bars added to 8 become numbers 9 and 10.
            insertBars (s, count, (int) bars.size() + 1, bars.empty() ? 1024 : bars.back()->length);
            return Value(); });

    types.add ("Selection")
        .method<FakeSelection> ("SelectSystemPassage", 1, 4, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // (first bar [, last bar [, first position, last position]]): the first bar alone without a last.
            const auto score = scoreOfSelection (host, s);
            auto arg = [&args] (size_t i, int fallback) { return i < args.size() ? wholeArg (args[i], "Selection.SelectSystemPassage") : fallback; };
            const auto first = arg (0, 1);
            // The passage covers every staff of the score, or just staff 1 if the selection is in
            // no open score.
            s.selectPassage (first, arg (1, first), 1, score != nullptr ? (int) score->staves.size() : 1, arg (2, 0), arg (3, 0));
            // This flag is what makes deleteSelectedStructure cut bars out of all staves instead
            // of considering whole staves.
            s.isSystemPassage = true;
            return Value(); })
        .method<FakeSelection> ("Copy", 0, 1, [] (Host& host, FakeSelection& s, Args& args)
                                {
            clipboardArgument (args, 0, "Selection.Copy");
            const auto score = scoreOfSelection (host, s);
            if (score == nullptr || ! s.isPassage)
                return Value();
            // Cleared only after the checks, so a Copy without a passage leaves the earlier
            // contents in place.
            host.clipboard.clear();
            // Each staff adds one row and skipped numbers leave none. Copies of staves 1 and 4 are
            // therefore rows 0 and 1, and are pasted into neighbouring staves.
            for (const auto n : passageStaves (s))
            {
                if (n < 1 || n > (int) score->staves.size())
                    continue;
                std::vector<std::shared_ptr<FakeBar>> bars;
                const auto& staff = *score->staves[(size_t) n - 1];
                for (int b = s.firstBarNumber; b <= s.lastBarNumber && b <= (int) staff.bars.size(); ++b)
                {
                    // The clipboard gets bars of its own, so later edits to the score do not reach
                    // what was copied.
                    auto copy = std::make_shared<FakeBar>();
                    // The length must be set first, because copyBarContents drops whatever lies
                    // beyond the target's length.
                    copy->length = staff.bars[(size_t) b - 1]->length;
                    copyBarContents (*staff.bars[(size_t) b - 1], *copy);
                    bars.push_back (copy);
                }
                host.clipboard.push_back (bars);
            }
            return Value(); })
        .method<FakeSelection> ("PasteToPosition", 3, 5, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // The copied bars, whole, from that bar of that staff down, as
            // far as the score reaches; a paste inside a bar is not modelled,
            // nor what the fifth argument asks of a paste.
            const auto staffNum = wholeArg (args[0], "Selection.PasteToPosition");
            const auto barNum = wholeArg (args[1], "Selection.PasteToPosition");
            const auto position = wholeArg (args[2], "Selection.PasteToPosition");
            clipboardArgument (args, 3, "Selection.PasteToPosition");
            const auto score = scoreOfSelection (host, s);
            // Only the starting staff is checked here; the staves and bars after it are limited in
            // the loop below.
            if (score == nullptr || staffNum < 1 || staffNum > (int) score->staves.size()
                || barNum < 1 || barNum > (int) score->staves[(size_t) staffNum - 1]->bars.size())
                throw ScriptError ("Selection.PasteToPosition: there is no bar " + juce::String (barNum) + " of staff " + juce::String (staffNum));
            if (position > 0)
                throw ScriptError ("Selection.PasteToPosition: pasting at position " + juce::String (position) + " inside a bar is not modelled");
            for (size_t i = 0; i < host.clipboard.size(); ++i)
            {
                const auto staffIndex = (size_t) staffNum - 1 + i;
                if (staffIndex >= score->staves.size())
                    break;
                auto& staff = *score->staves[staffIndex];
                // Copied bars past the end of the staff are left out and none are added: three
                // bars pasted at bar 7 of 8 fill 7 and 8, and the third is dropped.
                for (size_t b = 0; b < host.clipboard[i].size(); ++b)
                    if (const auto barIndex = (size_t) barNum - 1 + b; barIndex < staff.bars.size())
                        copyBarContents (*host.clipboard[i][b], *staff.bars[barIndex]);
            }
            return Value(); })
        .method<FakeSelection> ("Paste", 0, 2, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // Pasted from the selection's first bar of its top staff down,
            // as far as the score reaches; of the clipboards only 0 is
            // modelled, and not what the second argument asks of a paste.
            clipboardArgument (args, 0, "Selection.Paste");
            const auto score = scoreOfSelection (host, s);
            if (score == nullptr || ! s.isPassage)
                return Value();
            for (size_t i = 0; i < host.clipboard.size(); ++i)
            {
                // The arithmetic is unsigned, so a topStaff of 0 wraps to a huge index on the
                // first row and the loop ends with nothing pasted.
                const auto staffIndex = (size_t) s.topStaff - 1 + i;
                if (staffIndex >= score->staves.size())
                    break;
                auto& staff = *score->staves[staffIndex];
                for (size_t b = 0; b < host.clipboard[i].size(); ++b)
                {
                    const auto barIndex = (size_t) s.firstBarNumber - 1 + b;
                    if (barIndex < staff.bars.size())
                        copyBarContents (*host.clipboard[i][b], *staff.bars[barIndex]);
                }
            }
            return Value(); });

    types.add ("Bar")
        .property<FakeBar> (
            "GapBefore", [] (Host&, FakeBar& b)
            { return Value::integer (b.gapBefore); },
            [] (Host&, FakeBar& b, const Value& v)
            { b.gapBefore = wholeArg (v, "Bar.GapBefore"); })
        .property<FakeBar> ("InMultirest", [] (Host&, FakeBar& b)
                            { return Value::boolean (b.inMultiRest); })
        .method<FakeBar> ("AddTimeSignature", 4, 5, [] (Host& host, FakeBar& b, Args& args)
                          {
            // The owner is held weakly and may lock to null, as it does for the bars on the
            // clipboard, which are given no staff. The locked pointer lives until the call has
            // returned.
            const auto score = scoreOfStaff (host, b.staff.lock().get());
            if (score == nullptr)
                throw ScriptError ("Bar.AddTimeSignature: the bar is in no open score");
            // A time signature holds for every staff: it goes in the system staff's bar.
            score->setTimeSignature (b.number, wholeArg (args[0], "Bar.AddTimeSignature"), wholeArg (args[1], "Bar.AddTimeSignature"));
            return Value::boolean (true); });

    types.add ("Text")
        .property<FakeText> ("TextWithFormatting", [] (Host& host, FakeText& t)
                             { return formattedPieces (host, t.withFormatting); });
    // Writing replaces the formatted string, so backslash codes in the new value count as codes in
    // TextWithFormatting, while reading gives the plain text.
    types.add ("Text")
        .property<FakeText> (
            "Text", [] (Host&, FakeText& t)
            { return Value::text (t.getPlainText()); },
            [] (Host&, FakeText& t, const Value& v)
            { t.withFormatting = ops::toText (v, "Text.Text"); });

    // A text of the system staff is a SystemTextItem: the members of a
    // Text, under its own type name, found by a SystemTextItem walk.
    auto& item = types.add ("SystemTextItem");
    // Copies the members that Text has at this moment, so any Text member registered after this
    // loop would be missing from SystemTextItem. The functions are captured by copy because they
    // outlive the loop.
    for (const auto& [name, property] : types.add ("Text").getProperties())
    {
        // A property without a setter is registered without one, so TextWithFormatting stays
        // read-only here too.
        if (property.set)
            item.property<HostModel> (name, [get = property.get] (Host& h, HostModel& m) { return get (h, m); },
                                      [set = property.set] (Host& h, HostModel& m, const Value& v) { set (h, m, v); });
        else
            item.property<HostModel> (name, [get = property.get] (Host& h, HostModel& m) { return get (h, m); });
    }
    for (const auto& [name, method] : types.add ("Text").getMethods())
        item.method<HostModel> (name, method.minArguments, method.maxArguments,
                                [call = method.call] (Host& h, HostModel& m, Args& a) { return call (h, m, a); });
    // Comes after the copying, so that a Type taken over from Text does not have the last word.
    item.property<HostModel> ("Type", [] (Host&, HostModel&) { return Value::text ("SystemTextItem"); });

    auto& bar = types.add ("Bar");
    // The existing walker is copied into the capture before the new one replaces it. Fetching it
    // inside the lambda would find this same walker and recurse without end.
    bar.walk<HostModel> ([barWalk = bar.getWalker()] (Host& host, HostModel& m, const juce::String& type)
                         {
        auto& b = dynamic_cast<FakeBar&> (m);
        const auto staff = b.staff.lock();
        // True only for a bar in the system staff of an open score; bars of ordinary staves and
        // those without a staff go straight to the earlier walker.
        const auto systemBar = staff != nullptr && scoreOfStaff (host, staff.get()) != nullptr
                               && scoreOfStaff (host, staff.get())->systemStaff == staff;
        // Untyped, the bar's objects already hold its texts as SystemTextItems.
        if (! systemBar || type.isEmpty() || type == "BarObject")
            return barWalk (host, m, type);
        std::vector<Value> found;
        // Only this type is answered from the bar's texts, each wrapped under the SystemTextItem
        // name; other types still go through the earlier walker.
        if (type == "SystemTextItem")
            for (const auto& t : b.texts)
                found.push_back (host.getTypes().wrap ("SystemTextItem", t));
        else
            found = barWalk (host, m, type);
        return found; });
}
} // namespace manuscript
