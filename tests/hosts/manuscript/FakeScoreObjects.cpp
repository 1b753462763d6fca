#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/SparseArray.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    // The list must already be sorted by position. The search finds the first item past the new
    // one, so items at an equal position keep the order they were added in: with 0, 256, 256 and
    // 512 held, another 256 goes in at index 3.
    template <typename T>
    void insertByPosition (std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item)
    {
        const auto at = std::upper_bound (list.begin(), list.end(), item->position, [] (int p, const std::shared_ptr<T>& held)
                                          { return p < held->position; });
        list.insert (at, item);
    }

    // A list of simple holders that ask the model for one small object each.
    // A place of a staff and the sound it plays there: the staff's latest
    // sound change at or before it, else the staff's own sound.
    struct SoundInfoModel : HostModel
    {
        // Copied from the staff when SoundInfoAtPosition makes the info, so it is not looked up
        // again when a script reads it.
        juce::String soundSetName;
        // Empty when the staff was not found in the active score, or no longer exists. Reads then
        // give an empty sound, staff number 0 and change index -1, while CreateAt and MoveTo
        // throw.
        std::weak_ptr<FakeStaff> staff;
        // Bars count from 1. The repeat number is only stored, copied and reported; the sound
        // lookups below do not consult it.
        int bar = 1, position = 0, nthRepeat = 1;

        // A change standing exactly at the info's place counts as before it. For an info at bar 3
        // position 256, a change at bar 2 position 900 or bar 3 position 256 passes, and one at
        // bar 3 position 257 does not.
        bool before (const FakeStaff::SoundChange& c) const { return c.bar < bar || (c.bar == bar && c.position <= position); }

        // Goes through the whole list and lets each later match replace the earlier one, so the
        // answer is the latest change only while the list is in score order; sortChanges keeps it
        // so.
        juce::String soundId() const
        {
            const auto s = staff.lock();
            if (s == nullptr)
                return {};
            juce::String id = s->soundId;
            for (const auto& change : s->soundChanges)
                if (before (change))
                    id = change.soundId;
            return id;
        }

        // Wants a change at exactly this bar and position, unlike soundId, which looks back to an
        // earlier one. The index is good only until the list is next sorted or added to; -1 means
        // that no change stands here.
        int changeIndex() const
        {
            if (const auto s = staff.lock())
                for (size_t i = 0; i < s->soundChanges.size(); ++i)
                    if (s->soundChanges[i].bar == bar && s->soundChanges[i].position == position)
                        return (int) i;
            return -1;
        }
    };

    // (bar [, position [, nth repeat]]) of a SoundInfo's CreateAt and MoveTo;
    // what is left out stays where the info stands.
    void placeInfo (SoundInfoModel& info, const std::vector<Value>& args, const char* where)
    {
        // Each argument needs the ones before it, so a script that wants to give a position must
        // give the bar too. With one argument, 5, an info at bar 2 position 256 goes to bar 5
        // position 256.
        if (args.size() > 0)
            info.bar = (int) ops::toInteger (args[0], where);
        if (args.size() > 1)
            info.position = (int) ops::toInteger (args[1], where);
        if (args.size() > 2)
            info.nthRepeat = (int) ops::toInteger (args[2], where);
        // The range check needs the staff's bar count, so a staff that is gone is refused with the
        // same error. Callers rely on this: once placeInfo returns, they use the locked staff
        // without testing it for null.
        const auto staff = info.staff.lock();
        if (staff == nullptr || info.bar < 1 || info.bar > (int) staff->bars.size() || info.position < 0)
            throw ScriptError (juce::String (where) + ": bar " + juce::String (info.bar) + " position " + juce::String (info.position) + " is not in the staff");
    }

    // Must run after a change is added or moved, because soundId, MoveToNext and MoveToPrevious
    // read the list in order. Indices taken before the sort may point to another change
    // afterwards.
    void sortChanges (FakeStaff& staff)
    {
        std::stable_sort (staff.soundChanges.begin(), staff.soundChanges.end(), [] (const auto& a, const auto& b)
                          { return a.bar < b.bar || (a.bar == b.bar && a.position < b.position); });
    }
    // Carries no hit points itself. The handlers reach the score's own list through scoreOf on
    // each call, so two list objects of one score show the same contents.
    struct HitPointListModel : HostModel
    {
        std::weak_ptr<FakeScore> score;
    };
    struct HitPointModel : HostModel
    {
        // Shared with the score's list, so setting a time or label here changes the listed hit
        // point. It also stays readable after Remove or Clear has taken it out of the list.
        std::shared_ptr<FakeHitPoint> hitPoint;
        // Needed to sort the list again when the time is set, and to turn the time into a bar and
        // position.
        std::weak_ptr<FakeScore> score;
    };

    // The bar and the first note-rest of the active score that a tuplet holds.
    std::pair<std::shared_ptr<FakeBar>, std::shared_ptr<FakeNoteRest>> tupletPlace (Host& host, const FakeTuplet& tuplet)
    {
        // Searches staff by staff in bar order, and climbs from each note-rest's innermost tuplet
        // through its parents. The climb is what finds an outer tuplet whose first note-rest
        // belongs directly to a nested one. Tuplets are matched by address, so an equal tuplet
        // elsewhere does not count.
        if (const auto& score = host.getActiveScore())
            for (const auto& staff : score->stavesSystemFirst())
                for (const auto& bar : staff->bars)
                    for (const auto& nr : bar->noteRests)
                        for (auto t = nr->tuplet; t != nullptr; t = t->parent)
                            if (t.get() == &tuplet)
                                return { bar, nr };
        throw ScriptError ("Tuplet: this tuplet holds no note-rest of the score");
    }

    // Returns an owning pointer, so the score stays alive while the caller holds the result.
    // Handlers use this instead of testing for null: a script that outlives its score gets an
    // error it can read.
    std::shared_ptr<FakeScore> scoreOf (const std::weak_ptr<FakeScore>& weak)
    {
        auto score = weak.lock();
        if (score == nullptr)
            throw ScriptError ("the score of this object is closed");
        return score;
    }

    int integerArg (const Value& v, const char* where) { return (int) ops::toInteger (v, where); }
} // namespace

//==============================================================================
int sharpDiatonicPitch (int pitch)
{
    // Maps the twelve semitones of an octave to seven letter steps, giving each black key the
    // letter below it, which spells it as a sharp. Pitch 61 has octave 5 and remainder 1, so it
    // becomes 5 * 7 + 0 = 35, the same step as pitch 60; pitch 62 becomes 36.
    constexpr int letters[] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    // Integer division rounds toward zero, so negative pitches are shifted to round down instead.
    // Pitch -1 gives octave -1 and remainder 11, hence step -1; plain division would give octave 0
    // and index the table at -1.
    const int octave = pitch >= 0 ? pitch / 12 : (pitch - 11) / 12;
    return octave * 7 + letters[pitch - octave * 12];
}

// Spells the pitch as a sharp. A caller that wants a flat, or another spelling, must use the
// overload that takes the diatonic pitch.
FakeNote& FakeNoteRest::addNote (int pitch)
{
    return addNote (pitch, sharpDiatonicPitch (pitch));
}

// Position, duration and bar are copied from the note-rest as it stands now, so they must be set
// before notes are added; later changes to the note-rest do not reach its notes. The returned
// reference stays good when more notes are added, because the list holds pointers.
FakeNote& FakeNoteRest::addNote (int pitch, int diatonicPitch)
{
    auto note = std::make_shared<FakeNote>();
    note->pitch = pitch;
    note->diatonicPitch = diatonicPitch;
    note->position = position;
    note->duration = duration;
    // This gives a usable link only when the note-rest is itself owned by a shared pointer. For
    // one built on the stack the link is empty, and ParentNoteRest then throws.
    note->noteRest = weak_from_this();
    note->bar = bar;
    notes.push_back (note);
    return *note;
}

// With no pitches the note-rest holds no notes and so stands for a rest. The duration is taken as
// given and is not compared with the bar's length or with its neighbours.
FakeNoteRest& FakeBar::addNoteRest (int position, int duration, std::initializer_list<int> pitches)
{
    auto nr = std::make_shared<FakeNoteRest>();
    nr->position = position;
    nr->duration = duration;
    // Has to come before the addNote calls below, since each note copies the bar link from its
    // note-rest.
    nr->bar = weak_from_this();
    insertByPosition (noteRests, nr);
    for (const auto pitch : pitches)
        nr->addNote (pitch);
    return *nr;
}

// The string may contain formatting codes and is kept as given; getPlainText strips them on
// reading. Texts at the same position stay in the order they were added.
FakeText& FakeBar::addText (int position, const juce::String& withFormatting, const juce::String& styleId)
{
    auto text = std::make_shared<FakeText>();
    text->position = position;
    text->withFormatting = withFormatting;
    text->styleId = styleId;
    text->bar = weak_from_this();
    insertByPosition (texts, text);
    return *text;
}

juce::String FakeText::getPlainText() const
{
    juce::String plain;
    auto p = withFormatting.getCharPointer();
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c != '\\')
        {
            plain += juce::String::charToString (c);
            continue;
        }
        // A code runs to its closing backslash.
        while (! p.isEmpty() && p.getAndAdvance() != '\\')
        {
        }
    }
    return plain;
}

// Bars count from 1 and are checked against the system staff. A bar outside it or a negative
// position gives -1, not an error, so callers must test for it before using the time.
int FakeScore::getLocationTime (int barNumber, int position) const
{
    if (barNumber < 1 || barNumber > (int) systemStaff->bars.size() || position < 0)
        return -1;
    return (int) std::llround (millisecondsAtTick (absoluteTick (barNumber, position)));
}

// Works in the opposite direction to getLocationTime: it finds a tick from a time and then splits
// that tick into a bar and a position.
std::pair<int, int> FakeScore::locateTime (int milliseconds) const
{
    // The tick whose time lies nearest, found on the playback clock.
    int total = 0;
    for (const auto& bar : systemStaff->bars)
        total += bar->length;
    // The search keeps lo at a tick whose time is not past the one asked for, or at 0, and ends at
    // the last such tick. It needs times that do not decrease as ticks grow. A time before the
    // start ends at tick 0.
    int lo = 0, hi = total;
    while (lo < hi)
    {
        // Rounds up so that setting lo to mid makes progress. With lo 4 and hi 5, mid is 5;
        // rounding down would give 4 and the loop could run forever.
        const auto mid = lo + (hi - lo + 1) / 2;
        if (millisecondsAtTick (mid) <= milliseconds)
            lo = mid;
        else
            hi = mid - 1;
    }
    auto ticks = lo;
    // Compares the distances to the ticks on either side, and a tie goes to the later one. If
    // neighbouring ticks lie at 100 and 104 milliseconds, 102 picks the tick at 104 and 101 the
    // one at 100.
    if (lo < total && millisecondsAtTick (lo + 1) - milliseconds <= milliseconds - millisecondsAtTick (lo))
        ticks = lo + 1;
    if (milliseconds > millisecondsAtTick (total))
        ticks = total + 1;
    // Takes off whole bars until the rest falls inside one. With bars of 1024 ticks, tick 1500 is
    // bar 2 position 476, and tick 1024 is bar 2 position 0, since a bar's end belongs to the next
    // bar.
    for (const auto& bar : systemStaff->bars)
    {
        if (ticks < bar->length)
            return { bar->number, ticks };
        ticks -= bar->length;
    }
    // The lookup below reads the last bar, which an empty score does not have. Bar 0 cannot be
    // confused with a real one, as bars count from 1.
    if (systemStaff->bars.empty())
        return { 0, 0 };
    // Reached when the tick is at or past the end of the score. The position is then the last
    // bar's full length, one past its last tick.
    return { systemStaff->bars.back()->number, systemStaff->bars.back()->length };
}

// Keeps the list in time order and returns the new hit point's index, counted from 0. Equal times
// go after those already there: with 0, 500, 500 and 900 held, adding 500 returns 3.
int FakeScore::addHitPoint (int time, const juce::String& label)
{
    auto hp = std::make_shared<FakeHitPoint>();
    hp->time = time;
    hp->label = label;
    const auto at = std::upper_bound (hitPoints.begin(), hitPoints.end(), time, [] (int t, const std::shared_ptr<FakeHitPoint>& held)
                                      { return t < held->time; });
    // Worked out before the insertion, which invalidates the iterator.
    const auto index = at - hitPoints.begin();
    hitPoints.insert (at, hp);
    return (int) index;
}

// The map runs in ascending bar order, so the last change at or before the bar wins. With changes
// in bars 1 and 5, bar 4 gets the first and bar 5 the second. Before the first change, or with
// none, the answer is 4/4.
std::pair<int, int> FakeScore::timeSignatureAt (int barNumber) const
{
    std::pair<int, int> found { 4, 4 };
    for (const auto& [from, signature] : timeSignatureChanges())
        if (from <= barNumber)
            found = signature;
    return found;
}

void FakeScore::setTimeSignature (int barNumber, int numerator, int denominator)
{
    if (barNumber < 1 || barNumber > (int) systemStaff->bars.size())
        throw ScriptError ("a time signature in bar " + juce::String (barNumber) + " of a score of " + juce::String ((int) systemStaff->bars.size()) + " bars");
    // Bar numbers start at 1 and the vector at 0; the check above keeps this index in range.
    auto& bar = *systemStaff->bars[(size_t) barNumber - 1];
    // Clears the signature at the bar's start first, so calling this twice for a bar replaces the
    // signature instead of stacking two. Signatures further into the bar and objects of other
    // types stay.
    bar.objects.erase (std::remove_if (bar.objects.begin(), bar.objects.end(), [] (const auto& o)
                                       { return o->type == "TimeSignature" && o->position == 0; }),
                       bar.objects.end());
    auto& signature = bar.addObject ("TimeSignature", 0);
    signature.numerator = numerator;
    signature.denominator = denominator;
}

// Unlike setTimeSignature, this removes signatures at any position in a bar. Afterwards
// timeSignatureAt answers 4/4 for the whole score.
void FakeScore::clearTimeSignatures()
{
    for (const auto& bar : systemStaff->bars)
        bar->objects.erase (std::remove_if (bar->objects.begin(), bar->objects.end(), [] (const auto& o)
                                            { return o->type == "TimeSignature"; }),
                            bar->objects.end());
}

// Built afresh from the bar objects at each call, so there is no second copy to keep in step. A
// bar has one entry; if it holds several signatures, the last one listed is kept.
std::map<int, std::pair<int, int>> FakeScore::timeSignatureChanges() const
{
    std::map<int, std::pair<int, int>> changes;
    for (const auto& bar : systemStaff->bars)
        for (const auto& o : bar->objectsOfType ("TimeSignature"))
            changes[bar->number] = { o->numerator, o->denominator };
    return changes;
}

//==============================================================================
void registerScoreObjectTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;

    // The two numbers after a method's name are the fewest and the most arguments it takes.
    // Handlers index args up to the fewest without a size check and test the size for the rest, so
    // both numbers must change along with the handler.
    types.add ("Score")
        .property<FakeScore> ("HitPoints", [] (Host& host, FakeScore& s)
                              {
            auto list = std::make_shared<HitPointListModel>();
            list->score = s.weak_from_this();
            return host.getTypes().wrap ("HitPointList", list); })
        .method<FakeScore> ("SetPlaybackPos", 2, 2, [] (Host&, FakeScore& s, Args& args)
                            {
            s.playback.bar = integerArg (args[0], "Score.SetPlaybackPos");
            s.playback.position = integerArg (args[1], "Score.SetPlaybackPos");
            return Value(); })
        .method<FakeScore> ("GetLocationTime", 2, 2, [] (Host&, FakeScore& s, Args& args)
                            { return Value::integer (s.getLocationTime (integerArg (args[0], "Score.GetLocationTime"),
                                                                        integerArg (args[1], "Score.GetLocationTime"))); });

    // Solo is held as a number: setting it takes true or false, stored as 1 or 0, or a number
    // stored as it is. Reading it gives the number, not a boolean.
    types.add ("Staff")
        .property<FakeStaff> (
            "FullInstrumentName", [] (Host&, FakeStaff& s)
            { return Value::text (s.fullName); },
            [] (Host&, FakeStaff& s, const Value& v)
            { s.fullName = ops::toText (v, "Staff.FullInstrumentName"); })
        .property<FakeStaff> (
            "ShortInstrumentName", [] (Host&, FakeStaff& s)
            { return Value::text (s.shortName); },
            [] (Host&, FakeStaff& s, const Value& v)
            { s.shortName = ops::toText (v, "Staff.ShortInstrumentName"); })
        .property<FakeStaff> (
            "Solo", [] (Host&, FakeStaff& s)
            { return Value::integer (s.solo); },
            [] (Host&, FakeStaff& s, const Value& v)
            { s.solo = v.isBoolean() ? (v.getBoolean() ? 1 : 0) : integerArg (v, "Staff.Solo"); })
        .property<FakeStaff> (
            "MuteMode", [] (Host&, FakeStaff& s)
            { return Value::integer (s.muteMode); },
            [] (Host&, FakeStaff& s, const Value& v)
            { s.muteMode = integerArg (v, "Staff.MuteMode"); })
        .method<FakeStaff> ("SoundInfoAtPosition", 2, 2, [] (Host& host, FakeStaff& s, Args& args)
                            {
            auto info = std::make_shared<SoundInfoModel>();
            info->soundSetName = s.soundSet;
            // The handler gets the staff only by reference, while the info needs a link to the
            // owning pointer, so the staff is looked up by address, system staff included. A staff
            // outside the active score leaves the link empty.
            if (const auto& score = host.getActiveScore())
                for (const auto& staff : score->stavesSystemFirst())
                    if (staff.get() == &s)
                        info->staff = staff;
            // The place is not checked against the staff here; CreateAt and MoveTo check it when
            // they place the info.
            info->bar = integerArg (args[0], "Staff.SoundInfoAtPosition");
            info->position = integerArg (args[1], "Staff.SoundInfoAtPosition");
            return host.getTypes().wrap ("SoundInfo", info); })
        ;
    types.add ("SystemStaff")
        .method<FakeStaff> ("CurrentTimeSignature", 1, 1, [] (Host& host, FakeStaff& s, Args& args)
                            {
            // The same kind of object as a time signature found in a bar,
            // standing in no bar.
            auto signature = std::make_shared<FakeBarObject>();
            // The object is made anew for each call and added to no bar, so a script that changes
            // it does not change the score. Without an active score it keeps its own default
            // numbers.
            signature->type = "TimeSignature";
            const auto bar = integerArg (args[0], "SystemStaff.CurrentTimeSignature");
            if (const auto score = host.getActiveScore(); score != nullptr)
                std::tie (signature->numerator, signature->denominator) = score->timeSignatureAt (bar);
            (void) s;
            return host.getTypes().wrap ("TimeSignature", signature); });

    // Setting Position here moves only the info, whereas MoveTo also takes along a change that
    // stands at its place. RequestedSoundId and ActualSoundId come from the same lookup, so they
    // agree. Clone copies the fields, so the copy can be moved alone while both still refer to one
    // staff.
    types.add ("SoundInfo")
        .property<SoundInfoModel> ("SoundSetName", [] (Host&, SoundInfoModel& i)
                                   { return Value::text (i.soundSetName); })
        .property<SoundInfoModel> ("BarNum", [] (Host&, SoundInfoModel& i)
                                   { return Value::integer (i.bar); })
        .property<SoundInfoModel> (
            "Position", [] (Host&, SoundInfoModel& i)
            { return Value::integer (i.position); },
            [] (Host&, SoundInfoModel& i, const Value& v)
            { i.position = integerArg (v, "SoundInfo.Position"); })
        .property<SoundInfoModel> (
            "NthRepeat", [] (Host&, SoundInfoModel& i)
            { return Value::integer (i.nthRepeat); },
            [] (Host&, SoundInfoModel& i, const Value& v)
            { i.nthRepeat = integerArg (v, "SoundInfo.NthRepeat"); })
        .property<SoundInfoModel> ("StaveNum", [] (Host&, SoundInfoModel& i)
                                   {
            const auto staff = i.staff.lock();
            return Value::integer (staff != nullptr ? staff->staffNum : 0); })
        .property<SoundInfoModel> ("RequestedSoundId", [] (Host&, SoundInfoModel& i)
                                   { return Value::text (i.soundId()); })
        .property<SoundInfoModel> ("ActualSoundId", [] (Host&, SoundInfoModel& i)
                                   { return Value::text (i.soundId()); })
        .property<SoundInfoModel> ("SoundChangeIndex", [] (Host&, SoundInfoModel& i)
                                   { return Value::integer (i.changeIndex()); })
        .method<SoundInfoModel> ("Clone", 0, 0, [] (Host& host, SoundInfoModel& i, Args&)
                                 { return host.getTypes().wrap ("SoundInfo", std::make_shared<SoundInfoModel> (i)); })
        .method<SoundInfoModel> ("CreateAt", 0, 3, [] (Host&, SoundInfoModel& i, Args& args)
                                 {
            // A change to the sound the info plays, at its place or the one given.
            const auto sound = i.soundId();
            // The sound is read before this call because moving the info alters what soundId
            // finds. With sound A from bar 1 and B from bar 5, an info in bar 2 that calls
            // CreateAt with 7 puts A in bar 7; read afterwards, it would be B.
            placeInfo (i, args, "SoundInfo.CreateAt");
            const auto staff = i.staff.lock();
            // A change already at the new place gets the sound, so that CreateAt does not put a
            // second one there.
            if (const auto at = i.changeIndex(); at >= 0)
                staff->soundChanges[(size_t) at].soundId = sound;
            else
                staff->soundChanges.push_back ({ i.bar, i.position, sound });
            sortChanges (*staff);
            return Value(); })
        .method<SoundInfoModel> ("MoveTo", 0, 3, [] (Host&, SoundInfoModel& i, Args& args)
                                 {
            // The change the info stands on moves with it.
            const auto at = i.changeIndex();
            // The index is taken before this call, since changeIndex compares with the info's
            // present place and would look at the destination afterwards.
            placeInfo (i, args, "SoundInfo.MoveTo");
            const auto staff = i.staff.lock();
            // When the info stood on no change, only the info moves and the list stays as it was.
            if (at >= 0)
            {
                staff->soundChanges[(size_t) at].bar = i.bar;
                staff->soundChanges[(size_t) at].position = i.position;
                sortChanges (*staff);
            }
            return Value(); })
        .method<SoundInfoModel> ("MoveToNext", 0, 0, [] (Host&, SoundInfoModel& i, Args&)
                                 {
            // The first change that is not before the info is the next one, given the sorted list.
            // With changes in bars 1, 5 and 9, an info standing on bar 5 goes to bar 9; from bar 9
            // it stays put and the answer is false, which lets a script use this as its loop
            // condition.
            if (const auto staff = i.staff.lock())
                for (const auto& change : staff->soundChanges)
                    if (! i.before (change))
                    {
                        i.bar = change.bar;
                        i.position = change.position;
                        return Value::boolean (true);
                    }
            return Value::boolean (false); })
        .method<SoundInfoModel> ("MoveToPrevious", 0, 0, [] (Host&, SoundInfoModel& i, Args&)
                                 {
            // Searches from the end for a change strictly earlier than the info. The before test
            // would not do here: it accepts a change at the info's own place, so the info would
            // never leave it.
            if (const auto staff = i.staff.lock())
                for (auto change = staff->soundChanges.rbegin(); change != staff->soundChanges.rend(); ++change)
                    if (change->bar < i.bar || (change->bar == i.bar && change->position < i.position))
                    {
                        i.bar = change->bar;
                        i.position = change->position;
                        return Value::boolean (true);
                    }
            return Value::boolean (false); });
    // A time signature's members are with the other bar objects'.

    types.add ("Bar")
        .property<FakeBar> ("ExternalBarNumberString", [] (Host&, FakeBar& b)
                            { return Value::text (b.externalNumber.isNotEmpty() ? b.externalNumber : juce::String (b.number)); })
        .method<FakeBar> ("AddText", 3, 4, [] (Host& host, FakeBar& b, Args& args)
                          {
            // (position, text, style [, voice]); -1 is the start of the bar, as Sibelius reads it.
            const auto position = std::max (0, (int) integerArg (args[0], "Bar.AddText"));
            // The bar's length is itself refused: a bar of 1024 takes positions 0 to 1023.
            if (position >= b.length)
                throw ScriptError ("Bar.AddText: position " + juce::String (position) + " is outside the bar");
            const auto voice = args.size() > 3 ? integerArg (args[3], "Bar.AddText") : 1;
            if (voice < 1 || voice > 4)
                throw ScriptError ("Bar.AddText: there is no voice " + juce::String (voice));
            // Comes after the position and voice checks, so a refused call leaves the bar
            // unchanged.
            auto& text = b.addText (position, ops::toText (args[1], "Bar.AddText"), ops::toText (args[2], "Bar.AddText"));
            text.voice = voice;
            // addText returns a reference, but wrapping needs the owning pointer, so the new text
            // is found again by address. It was inserted just above, so the search succeeds.
            const auto held = std::find_if (b.texts.begin(), b.texts.end(), [&text] (const auto& t) { return t.get() == &text; });
            return host.getTypes().wrap ("Text", *held); });

    // Left, Right and Unit are read straight from the tuplet. Position, VoiceNumber and ParentBar
    // call tupletPlace, which searches the active score each time and throws if no note-rest there
    // belongs to the tuplet. An outermost tuplet gives an empty value as its parent.
    types.add ("Tuplet")
        .property<FakeTuplet> ("Left", [] (Host&, FakeTuplet& t)
                               { return Value::integer (t.left); })
        .property<FakeTuplet> ("Right", [] (Host&, FakeTuplet& t)
                               { return Value::integer (t.right); })
        .property<FakeTuplet> ("ParentTupletIfAny", [] (Host& host, FakeTuplet& t)
                               { return t.parent == nullptr ? Value() : host.getTypes().wrap ("Tuplet", t.parent); });

    // What a tuplet counts in, for plug-ins that dump a selection's fields.
    types.add ("Tuplet")
        .property<FakeTuplet> ("Unit", [] (Host&, FakeTuplet& t)
                               { return Value::integer (t.unit); });

    // A tuplet is an object of the bar holding its first note-rest, and
    // stands where that note-rest starts.
    types.add ("Tuplet")
        .property<FakeTuplet> ("Type", [] (Host&, FakeTuplet&)
                               { return Value::text ("Tuplet"); })
        .property<FakeTuplet> ("Position", [] (Host& host, FakeTuplet& t)
                               { return Value::integer (tupletPlace (host, t).second->position); })
        .property<FakeTuplet> ("VoiceNumber", [] (Host& host, FakeTuplet& t)
                               { return Value::integer (tupletPlace (host, t).second->voice); })
        .property<FakeTuplet> ("ParentBar", [] (Host& host, FakeTuplet& t)
                               { return host.getTypes().wrap ("Bar", tupletPlace (host, t).first); });

    // The playback values have only getters here. registerNoteEditTypes registers the same names
    // with setters, so a change in how one of them reads belongs in both places.
    types.add ("Note")
        .property<FakeNote> ("ParentNoteRest", [] (Host& host, FakeNote& n)
                             {
            // The link is weak, so it is also empty once the note-rest itself is gone, and the
            // script gets the same error.
            auto nr = n.noteRest.lock();
            if (nr == nullptr)
                throw ScriptError ("Note.ParentNoteRest: this note was put in its bar outside any NoteRest");
            return host.getTypes().wrap ("NoteRest", nr); })
        .property<FakeNote> ("OriginalVelocity", [] (Host&, FakeNote& n)
                             { return Value::integer (n.originalVelocity); })
        .property<FakeNote> ("OriginalDuration", [] (Host&, FakeNote& n)
                             { return Value::integer (n.originalDuration); })
        .property<FakeNote> ("OriginalDeltaSr", [] (Host&, FakeNote& n)
                             { return Value::integer (n.originalDeltaSr); })
        .property<FakeNote> ("UseOriginalVelocityForPlayback", [] (Host&, FakeNote& n)
                             { return Value::boolean (n.useOriginalVelocity); })
        .property<FakeNote> ("UseOriginalDurationForPlayback", [] (Host&, FakeNote& n)
                             { return Value::boolean (n.useOriginalDuration); })
        .property<FakeNote> ("UseOriginalDeltaSrForPlayback", [] (Host&, FakeNote& n)
                             { return Value::boolean (n.useOriginalDeltaSr); });

    // Text is worked out from the formatted string at each read and has no setter, so the two
    // cannot drift apart.
    types.add ("Text")
        .property<FakeText> ("Text", [] (Host&, FakeText& t)
                             { return Value::text (t.getPlainText()); })
        .property<FakeText> ("TextWithFormattingAsString", [] (Host&, FakeText& t)
                             { return Value::text (t.withFormatting); })
        .property<FakeText> ("Position", [] (Host&, FakeText& t)
                             { return Value::integer (t.position); })
        .property<FakeText> (
            "StyleId", [] (Host&, FakeText& t)
            { return Value::text (t.styleId); },
            [] (Host&, FakeText& t, const Value& v)
            { t.styleId = ops::toText (v, "Text.StyleId"); })
        .method<FakeText> ("Delete", 0, 0, [] (Host&, FakeText& t, Args&)
                           {
            if (auto bar = t.bar.lock())
                bar->texts.erase (std::remove_if (bar->texts.begin(), bar->texts.end(), [&t] (const auto& held) { return held.get() == &t; }),
                                  bar->texts.end());
            // With the link cleared, a second Delete finds no bar and does nothing.
            t.bar.reset();
            return Value(); });

    // Members reach the list through scoreOf, so using a list whose score is gone throws instead
    // of reporting an empty one.
    types.add ("HitPointList")
        .method<HitPointListModel> ("CreateHitPoint", 2, 2, [] (Host&, HitPointListModel& l, Args& args)
                                    { return Value::integer (scoreOf (l.score)->addHitPoint (integerArg (args[0], "HitPointList.CreateHitPoint"),
                                                                                             ops::toText (args[1], "HitPointList.CreateHitPoint"))); })
        .method<HitPointListModel> ("Clear", 0, 0, [] (Host&, HitPointListModel& l, Args&)
                                    {
            // Only the list is emptied. Hit point objects a script still holds keep their time and
            // label, but changing them no longer affects the list.
            scoreOf (l.score)->hitPoints.clear();
            return Value(); })
        .method<HitPointListModel> ("Remove", 1, 1, [] (Host&, HitPointListModel& l, Args& args)
                                    {
            // The hit point of that index, counted from 0 in time order.
            auto& list = scoreOf (l.score)->hitPoints;
            // Later hit points move down by one after a removal, so a script removing several by
            // index should go from the highest to the lowest.
            const auto n = integerArg (args[0], "HitPointList.Remove");
            if (n < 0 || n >= (int) list.size())
                throw ScriptError ("HitPointList.Remove: there is no hit point " + juce::String (n) + " of " + juce::String ((int) list.size()));
            list.erase (list.begin() + n);
            return Value(); })
        .method<HitPointListModel> ("ShiftTimes", 1, 1, [] (Host&, HitPointListModel& l, Args& args)
                                    {
            // Every hit point moves by the milliseconds given, none before the start.
            const auto by = integerArg (args[0], "HitPointList.ShiftTimes");
            // No sort is needed, as one shift with one lower limit keeps the order. Times 200, 500
            // and 900 shifted by -300 become 0, 200 and 600.
            for (const auto& hp : scoreOf (l.score)->hitPoints)
                hp->time = std::max (0, hp->time + by);
            return Value(); })
        .property<HitPointListModel> ("NumChildren", [] (Host&, HitPointListModel& l)
                                      { return Value::integer ((int64_t) scoreOf (l.score)->hitPoints.size()); })
        .walk<HitPointListModel> ([] (Host& host, HitPointListModel& l, const juce::String& type)
                                  {
            std::vector<Value> found;
            // An empty type asks for children of whatever kind, and hit points are the only kind
            // here; another type name gives an empty result, not an error.
            if (! (type.isEmpty() || type == "HitPoint"))
                return found;
            const auto score = scoreOf (l.score);
            // The result is a separate list of new models that share the hit points, so a script
            // may remove hit points while it goes through the result.
            for (const auto& hp : score->hitPoints)
            {
                auto model = std::make_shared<HitPointModel>();
                model->hitPoint = hp;
                model->score = score;
                found.push_back (host.getTypes().wrap ("HitPoint", model));
            }
            return found; });

    // Bar and Position are worked out from the time through locateTime at each read, so they
    // follow a changed Time and cannot be set themselves.
    types.add ("HitPoint")
        .property<HitPointModel> (
            "Time", [] (Host&, HitPointModel& h)
            { return Value::integer (h.hitPoint->time); },
            [] (Host&, HitPointModel& h, const Value& v)
            {
                h.hitPoint->time = integerArg (v, "HitPoint.Time");
                // The host keeps its list in time order: a moved hit point takes its new place.
                auto& list = scoreOf (h.score)->hitPoints;
                // A stable sort leaves hit points of equal time in their present order. Indices a
                // script noted earlier may mean other hit points after this.
                std::stable_sort (list.begin(), list.end(), [] (const std::shared_ptr<FakeHitPoint>& a, const std::shared_ptr<FakeHitPoint>& b)
                                  { return a->time < b->time; });
            })
        .property<HitPointModel> (
            "Label", [] (Host&, HitPointModel& h)
            { return Value::text (h.hitPoint->label); },
            [] (Host&, HitPointModel& h, const Value& v)
            { h.hitPoint->label = ops::toText (v, "HitPoint.Label"); })
        .property<HitPointModel> ("Bar", [] (Host&, HitPointModel& h)
                                  { return Value::integer (scoreOf (h.score)->locateTime (h.hitPoint->time).first); })
        .property<HitPointModel> ("Position", [] (Host&, HitPointModel& h)
                                  { return Value::integer (scoreOf (h.score)->locateTime (h.hitPoint->time).second); });

    types.add ("Selection")
        .method<FakeSelection> ("SelectPassage", 1, 6, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // (first bar [, last bar [, top staff [, bottom staff [, first position, last position]]]]):
            // without a last bar the first alone, without staves every staff,
            // without a bottom staff the top one, without positions whole bars.
            auto arg = [&args] (size_t i, int fallback) { return i < args.size() ? integerArg (args[i], "Selection.SelectPassage") : fallback; };
            const auto score = host.getActiveScore();
            // Without an active score one staff is assumed, so that the default range still runs
            // from staff 1 to staff 1.
            const auto staves = score != nullptr ? (int) score->staves.size() : 1;
            const auto first = arg (0, 1);
            const auto top = arg (2, 1);
            // In a score of 4 staves, the argument 3 alone selects bar 3 on staves 1 to 4, and 3,
            // 5, 2 selects bars 3 to 5 on staff 2 only. A last position of 0 means up to the end
            // of the last bar, as the walk below reads it.
            s.selectPassage (first, arg (1, first), top, arg (3, args.size() > 2 ? top : staves), arg (4, 0), arg (5, 0));
            return Value(); })
        .method<FakeSelection> ("IncludeStaff", 1, 1, [] (Host&, FakeSelection& s, Args& args)
                                {
            // The number is not checked or compared with those already included. A repeat does no
            // harm in the Staff walk, which goes through the score's staves and gives each at most
            // once.
            s.includedStaves.push_back (integerArg (args[0], "Selection.IncludeStaff"));
            return Value(); })
        .walk<FakeSelection> ([] (Host& host, FakeSelection& s, const juce::String& type)
                              {
            std::vector<Value> found;
            const auto score = host.getActiveScore();
            // Checked once here, because the branches below use the score without a further test.
            if (score == nullptr)
                return found;
            if (type == "NoteRest")
                for (const auto& nr : passageNoteRests (*score, s))
                    found.push_back (host.getTypes().wrap ("NoteRest", nr));
            if (s.isPassage && type == "Staff")
            {
                // A passage's staves, top to bottom, with those included besides.
                for (const auto& staff : score->staves)
                    if ((staff->staffNum >= s.topStaff && staff->staffNum <= s.bottomStaff)
                        || std::find (s.includedStaves.begin(), s.includedStaves.end(), staff->staffNum) != s.includedStaves.end())
                        found.push_back (host.getTypes().wrap ("Staff", staff));
            }
            // The first position is included and the last is not; bars in between count whole. For
            // bars 2 to 4 from 256 to 512, bar 2 starts to count at 256, bar 3 counts throughout,
            // and bar 4 counts up to 511.
            auto inPassage = [&s] (int barNumber, int position)
            {
                return barNumber >= s.firstBarNumber && barNumber <= s.lastBarNumber
                       && ! (barNumber == s.firstBarNumber && position < s.firstBarSr)
                       && ! (barNumber == s.lastBarNumber && s.lastBarSr > 0 && position >= s.lastBarSr);
            };
            // A passage's tuplets, each at its first note-rest, by the same bounds.
            auto tuplets = [&]
            {
                // Only the tuplet's starting place is tested, so one that begins before the
                // passage is left out even if some of its note-rests lie inside. The results go
                // straight into found, which lets the typed and the untyped walk share this.
                for (const auto& staff : score->staves)
                    if (staff->staffNum >= s.topStaff && staff->staffNum <= s.bottomStaff)
                        for (const auto& bar : staff->bars)
                            for (const auto& [position, tuplet] : bar->tuplets())
                                if (inPassage (bar->number, position))
                                    found.push_back (host.getTypes().wrap ("Tuplet", tuplet));
            };
            if (s.isPassage && type == "Tuplet")
                tuplets();
            // A passage's staff texts, by the same bounds as its note-rests.
            if (s.isPassage && type == "Text")
                for (const auto& staff : score->staves)
                    if (staff->staffNum >= s.topStaff && staff->staffNum <= s.bottomStaff)
                        for (const auto& bar : staff->bars)
                            if (bar->number >= s.firstBarNumber && bar->number <= s.lastBarNumber)
                                for (const auto& text : bar->texts)
                                    if (! (bar->number == s.firstBarNumber && text->position < s.firstBarSr)
                                        && ! (bar->number == s.lastBarNumber && s.lastBarSr > 0 && text->position >= s.lastBarSr))
                                        found.push_back (host.getTypes().wrap ("Text", text));
            // Untyped, a passage gives its bar objects, as Sibelius does: its
            // note-rests, its tuplets, then staff by staff its texts and
            // graphics.
            if (s.isPassage && type.isEmpty())
            {
                // The typed NoteRest branch above does not run for an empty type, so these
                // note-rests are not added twice.
                for (const auto& nr : passageNoteRests (*score, s))
                    found.push_back (host.getTypes().wrap ("NoteRest", nr));
                tuplets();
                for (const auto& staff : score->staves)
                    if (staff->staffNum >= s.topStaff && staff->staffNum <= s.bottomStaff)
                        for (const auto& bar : staff->bars)
                        {
                            // Within a staff the order is bar by bar, the texts of a bar before
                            // its graphics, and not by position across the two kinds.
                            for (const auto& text : bar->texts)
                                if (inPassage (bar->number, text->position))
                                    found.push_back (host.getTypes().wrap ("Text", text));
                            for (const auto& graphic : bar->graphics)
                                if (inPassage (bar->number, graphic->position))
                                    found.push_back (host.getTypes().wrap ("Graphic", graphic));
                        }
            }
            // Singly selected note-rests come in the order the selection holds them. The links are
            // weak, so a note-rest deleted since it was selected is skipped.
            if (! s.isPassage && (type.isEmpty() || type == "NoteRest"))
                for (const auto& weak : s.noteRests)
                    if (const auto nr = weak.lock())
                        found.push_back (host.getTypes().wrap ("NoteRest", nr));
            // Untyped, single objects also give the texts and bar objects
            // selected one by one, system staff first, then staff by staff.
            if (! s.isPassage && type.isEmpty())
            {
                // Texts and bar objects carry their own selected flag instead of being listed in
                // the selection, so the whole score has to be searched for them.
                for (const auto& staff : score->stavesSystemFirst())
                    for (const auto& bar : staff->bars)
                    {
                        for (const auto& text : bar->texts)
                            if (text->selected)
                                found.push_back (host.getTypes().wrap ("Text", text));
                        // The object's type string doubles as the registered type name, so a time
                        // signature comes back to the script as a TimeSignature with that type's
                        // members.
                        for (const auto& object : bar->objects)
                            if (object->selected)
                                found.push_back (host.getTypes().wrap (object->type, object));
                    }
            }
            return found; });
}
} // namespace manuscript
