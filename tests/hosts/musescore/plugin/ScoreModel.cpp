/*
 * Keeps a musical score in memory for a plug-in text to read and edit, and turns it from and into
 * JSON. Score::load() builds staves, bars, chords, notes, images and a selection as child objects;
 * Cursor, Selection, Chord and Note then give the text its ways in, and Score::toJson() writes the
 * outcome. Calls from the text pass through Score::fits() for their arguments, and edits pass
 * through Score::change(), which accepts them just between startCmd() and endCmd(). StrictMembers
 * makes a script fail when it names a member that an exposed object lacks. Chords lie unsorted in
 * one list on the score, and chordsOf() sorts out one track whenever a cursor or a tie needs it.
 */
#include "ScoreModel.h"

#include <QJsonArray>

#include <algorithm>
#include <numeric>

namespace
{
// The largest score the stand-in reads: a fixture, never a real score.
constexpr int maxItems = 100000;

QJsonArray fractionJson (const Fraction* f)
{
    return { f->numerator(), f->denominator() };
}

// Leaves num and den untouched when it returns false, so the caller's defaults survive. An entry
// that is not a number is read as 0.
bool readFraction (const QJsonValue& v, int& num, int& den)
{
    if (! v.isArray() || v.toArray().size() != 2)
        return false;
    num = v.toArray().at (0).toInt();
    den = v.toArray().at (1).toInt();
    return true;
}
} // namespace

// Has to run before expose(), which does nothing until makeStrict is callable. The recorder must
// offer refused(), because the script reports the placed message there before it throws the
// TypeError.
void StrictMembers::attach (QJSEngine* jsEngine, QObject* recorder)
{
    engine = jsEngine;
    // The refusal lives on a prototype put under each object's wrapper: a
    // member the object has is found, read or written, on the wrapper first,
    // so only a missing one reaches it. The names of plain objects
    // (toString, valueOf ...) pass; toJSON and then, which JSON.stringify
    // and promises ask for, answer undefined as they would.
    makeStrict = engine->evaluate (R"js(
(function (record) {
    var prototypes = {};
    var kept = [];
    function where() {
        var frames = String(new Error().stack).split("\n");
        for (var i = 0; i < frames.length; ++i) {
            var at = frames[i].substring(frames[i].indexOf("@") + 1);
            if (at.indexOf("file:") === 0 && at.indexOf("qv-strict-members") < 0)
                return at + ": ";
        }
        return "";
    }
    function refuse(text) {
        record.refused(where() + text, text);
        throw new TypeError(text);
    }
    function refusing(kind) {
        return new Proxy({}, {
            get: function (target, key) {
                if (typeof key !== "string" || key in Object.prototype)
                    return Object.prototype[key];
                if (key === "toJSON" || key === "then")
                    return undefined;
                refuse(kind + " has no member '" + key + "' (MuseScore would answer undefined)");
            },
            // A write to a member the object has is the object's own; one
            // it lacks reaches here, where MuseScore would keep the value on
            // the script's side and change nothing.
            set: function (target, key) {
                refuse(kind + " has no member '" + String(key) + "' to set (MuseScore would change nothing)");
            }
        });
    }
    return function (object, kind) {
        if (!prototypes[kind])
            prototypes[kind] = refusing(kind);
        Object.setPrototypeOf(object, prototypes[kind]);
        kept.push(object);
    };
})
)js",
                                   "qv-strict-members");
    // The evaluated script is an outer function; calling it once binds the recorder and leaves the
    // inner function in makeStrict. Its two closures last as long as that function: prototypes
    // holds one refusing proxy per class name, and kept refers to each wrapper so that garbage
    // collection cannot drop it together with its changed prototype.
    makeStrict = makeStrict.call ({ engine->newQObject (recorder) });
}

// The class name from the meta object serves both as the key of the shared prototype and as the
// kind named in a refusal. A null object is passed over.
void StrictMembers::expose (QObject* object) const
{
    if (engine == nullptr || object == nullptr || ! makeStrict.isCallable())
        return;
    // The stand-in owns what has a parent; the rest is the text's, as before.
    if (object->parent() != nullptr)
        QJSEngine::setObjectOwnership (object, QJSEngine::CppOwnership);
    auto call = makeStrict;
    call.call ({ engine->newQObject (object), QString::fromLatin1 (object->metaObject()->className()) });
}

Fraction::Fraction (int numerator, int denominator, int div, QObject* parent)
    : QObject (parent), num (numerator), den (denominator), division (div)
{
}

// A whole note is four divisions, so 3/8 at division 480 gives 3 * 4 * 480 / 8 = 720. The product
// is formed in long long so that a large numerator does not overflow before the division, which
// drops any remainder. A denominator of zero or less counts as 0 ticks.
int Fraction::ticks() const
{
    return den > 0 ? static_cast<int> (static_cast<long long> (num) * 4 * division / den) : 0;
}

Part::Part (QString partName, QString longName, QObject* parent)
    : QObject (parent), part (std::move (partName)), longer (std::move (longName))
{
}

Staff::Staff (Part* p, QObject* parent) : QObject (parent), owner (p) {}

namespace
{
    // Twelve fifths lead back to the same sounding key, so a key beyond seven accidentals is
    // respelled by steps of 12: 9 sharps become 9 - 12 = -3, three flats. Values from -7 to 7 come
    // back unchanged.
    int withinSevenAccidentals (int fifths)
    {
        while (fifths > 7)
            fifths -= 12;
        while (fifths < -7)
            fifths += 12;
        return fifths;
    }

    // The spelling of a MIDI pitch with naturals and sharps, as a tonal pitch class.
    int sharpTpc (int pitch)
    {
        static const int tpcs[] = { 14, 21, 16, 23, 18, 13, 20, 15, 22, 17, 24, 19 };
        // The remainder of a negative number is negative in C++, so 12 is added and the remainder
        // taken again: -1 becomes 11, not an index before the table.
        return tpcs[((pitch % 12) + 12) % 12];
    }
} // namespace

// The last entry at or before the tick wins, which relies on load() having sorted keys by tick.
// With entries 2 at tick 0 and -1 at tick 1920, tick 1919 yields 2 and tick 1920 yields -1. Before
// the first entry the concert key is 0. The staff's written shift is added last, and the sum is
// respelled if it passes seven.
int Staff::keyAt (int tick) const
{
    int concert = 0;
    for (const auto& [at, fifths] : keys)
        if (at <= tick)
            concert = fifths;
    return withinSevenAccidentals (concert + writtenShift());
}

Measure::Measure (int tick, int ticks, Fraction* n, Fraction* a, QObject* parent)
    : QObject (parent), start (tick), length (ticks), nominal (n), actual (a)
{
}

// The spelling starts as the natural or sharp one for the pitch; load() replaces it when the JSON
// carries a tpc.
Note::Note (int pitch, Chord* chord) : QObject (chord), concertTpc (sharpTpc (pitch)), key (pitch) {}

// Adds the same shift that keyAt() adds to the key, so written notes and written key signature
// move together. concertTpc itself stays as it is.
int Note::tpc2() const
{
    const auto* staff = chord()->score.staffAt (chord()->staffIdx());
    return concertTpc + (staff != nullptr ? staff->writtenShift() : 0);
}

// The Tie passed in is not stored: joining a note just sets its tied flag, and tieForward() and
// tieBack() build Tie objects from that flag on demand. The checks come before change(), so a
// refused tie does not count as an edit of the open step.
void Note::add (QJSValue elementArg, QJSValue extra)
{
    auto& score = chord()->score;
    if (! score.fits ("Note.add", { textcalls::element ("element") }, { elementArg }, extra))
        return;
    auto* element = elementArg.toQObject();
    auto* tie = qobject_cast<Tie*> (element);
    if (tie == nullptr || tie->startNote() != nullptr)
        return score.refuse ("Note.add: only a new Tie from newElement joins a note");
    if (tiedTo() == nullptr)
        return score.refuse (QString ("Note.add: the note of pitch %1 at tick %2 has no note of its pitch right after it")
                                 .arg (key)
                                 .arg (chord()->start));
    if (score.change())
        tied = true;
}

// The cast is unchecked and holds because the constructor makes the chord the parent. Giving a
// Note another parent would break every path from a note to its score.
Chord* Note::chord() const
{
    return static_cast<Chord*> (QObject::parent());
}

// Looks in the same staff and voice for a chord that is no grace chord and starts exactly where
// this one ends. A chord at tick 480 lasting 480 ticks can tie to one at 960, but not to one at
// 961. Returns null when no such chord holds the same pitch.
Note* Note::tiedTo() const
{
    const auto* from = chord();
    for (auto* c : from->score.chordsOf (from->staff, from->voiceIndex))
        if (! c->grace && c->start == from->end())
            for (auto* n : c->noteList)
                if (n->key == key)
                    return n;
    return nullptr;
}

// Makes a new Tie at each call, so two reads give two objects. The note becomes its parent before
// it is handed out, since StrictMembers::expose() gives C++ ownership by looking at the parent.
Tie* Note::tieForward()
{
    if (! tied)
        return nullptr;
    auto* tie = new Tie (this, tiedTo());
    tie->setParent (this);
    return chord()->score.exposed (tie);
}

// The mirror of tieForward(): the flag sits on the earlier note, so this searches for a chord
// ending where this one starts and holding a tied note of the same pitch.
Tie* Note::tieBack()
{
    const auto* own = chord();
    for (auto* c : own->score.chordsOf (own->staff, own->voiceIndex))
        if (! c->grace && c->end() == own->start)
            for (auto* n : c->noteList)
                if (n->key == key && n->tied)
                {
                    auto* tie = new Tie (n, this);
                    tie->setParent (this);
                    return own->score.exposed (tie);
                }
    return nullptr;
}

Chord::Chord (Score& s, int staffIndex, int voice, int tick, int ticks, bool isGrace)
    : QObject (&s), score (s), staff (staffIndex), voiceIndex (voice), start (tick), grace (isGrace)
{
    setLength (ticks);
}

void Chord::setLength (int ticks)
{
    // In lowest terms of a whole note, as a plug-in compares durations.
    length = ticks;
    const int whole = 4 * score.getDivision();
    // At division 480 a whole note is 1920 ticks, so 720 ticks share the divisor 240 and are
    // written as 3/8. The lower bound of 1 keeps the divisor from being zero.
    const int common = std::max (std::gcd (ticks, whole), 1);
    // A change of length makes a new Fraction. The former one stays a child of the chord, so a
    // script that still holds it keeps a live object with the old value.
    written = score.exposed (new Fraction (ticks / common, whole / common, score.getDivision(), this));
}

QQmlListProperty<Note> Chord::notes()
{
    return readOnlyList (this, &noteList);
}

QQmlListProperty<Staff> Score::staves()
{
    return readOnlyList (this, &staffList);
}

// The image takes its staff, voice and tick from the chord, but it is kept in the score's own
// image list and not on the chord.
void Chord::add (QJSValue element, QJSValue extra)
{
    if (score.fits ("Chord.add", { textcalls::element ("element") }, { element }, extra))
        score.placeImage (element.toQObject(), staff, voiceIndex, start, "Chord.add");
}

Selection::Selection (Score& s) : QObject (&s), score (s) {}

// A range and a list of picked notes exclude each other, so setting one drops the other. Bounds
// are taken as given; selectRange() checks them beforehand.
void Selection::setRange (int from, int to, int top, int bottom)
{
    range = true;
    startTick = from;
    endTick = to;
    firstStaff = top;
    lastStaff = bottom;
    notes.clear();
}

Segment* Selection::startSegment()
{
    return range ? score.segmentAt (startTick) : nullptr;
}

Segment* Selection::endSegment()
{
    // A range that reaches the end of the score has no end segment.
    return range && endTick < score.endTick() ? score.segmentAt (endTick) : nullptr;
}

QQmlListProperty<Note> Selection::elements()
{
    // The list property points at this member, so the notes have to outlive the call. Each read of
    // elements fills it afresh.
    snapshot = selectedNotes();
    return readOnlyList (this, &snapshot);
}

// Null entries are left out, so callers may dereference whatever the list holds.
QList<Note*> Selection::selectedNotes() const
{
    QList<Note*> list;
    for (const auto& n : notes)
        if (n != nullptr)
            list.append (n);
    return list;
}

// The end tick and the end staff are exclusive. Bounds that do not fit give false and leave the
// former selection standing, while an end past the score is cut back: in a score of 7680 ticks,
// 5760 to 9999 selects 5760 to 7680.
bool Selection::selectRange (QJSValue startTickArg, QJSValue endTickArg, QJSValue startStaffArg, QJSValue endStaffArg, QJSValue extra)
{
    using textcalls::number;
    if (! score.fits ("Selection.selectRange", { number ("startTick"), number ("endTick"), number ("startStaff"), number ("endStaff") },
                      { startTickArg, endTickArg, startStaffArg, endStaffArg }, extra))
        return false;
    const int from = startTickArg.toInt(), to = endTickArg.toInt(), top = startStaffArg.toInt(), bottom = endStaffArg.toInt();
    const int end = score.endTick();
    if (from < 0 || from >= end || to <= from || top < 0 || bottom <= top || bottom > score.nstaves())
        return false;
    setRange (from, std::min (to, end), top, bottom);
    return true;
}

// Without add, or with it false, the note replaces what was picked; with it true, the note joins
// the list. Either way a range selection ends. The type is checked before clear(), so a wrong
// element does not cost the text its selection.
bool Selection::select (QJSValue noteArg, QJSValue addArg, QJSValue extra)
{
    if (! score.fits ("Selection.select", { textcalls::element ("note"), textcalls::boolean ("add", true) }, { noteArg, addArg }, extra))
        return false;
    auto* note = qobject_cast<Note*> (noteArg.toQObject());
    const bool add = addArg.toBool();
    if (note == nullptr)
    {
        score.refuse ("Selection.select: not a note");
        return false;
    }
    if (! add)
        clear();
    range = false;
    notes.append (note);
    return true;
}

void Selection::clear (QJSValue extra)
{
    if (! score.fits ("Selection.clear", {}, {}, extra))
        return;
    range = false;
    notes.clear();
}

// A new cursor stands at tick 0 of the score, and its note length is one division, a quarter note,
// until setDuration() changes it.
Cursor::Cursor (Score& s) : QObject (&s), score (s), durationTicks (s.getDivision())
{
    place (0);
}

QList<Chord*> Cursor::trackChords() const
{
    return score.chordsOf (staff, voiceIndex);
}

// Null when no chord of the track starts at the cursor, which place() and next() mark with an
// index of -1.
Chord* Cursor::element() const
{
    const auto list = trackChords();
    return index >= 0 && index < list.size() ? list.at (index) : nullptr;
}

int Cursor::keySignature() const
{
    const auto* s = score.staffAt (staff);
    return s != nullptr ? s->keyAt (at) : 0;
}

Segment* Cursor::segment()
{
    return at < score.endTick() ? score.segmentAt (at) : nullptr;
}

// index counts within one track's sorted list, so a change of staff must go through place() to
// find the chord at the same tick in the new track. The voice and track setters do the same.
void Cursor::setStaffIdx (int s)
{
    if (s < 0 || s >= score.nstaves())
        return score.refuse (QString ("Cursor.staffIdx: no staff %1").arg (s));
    staff = s;
    place (at);
}

void Cursor::setVoice (int v)
{
    if (v < 0 || v > 3)
        return score.refuse (QString ("Cursor.voice: no voice %1").arg (v));
    voiceIndex = v;
    place (at);
}

// Four voices make a staff: track 6 is staff 6 / 4 = 1 and voice 6 % 4 = 2.
void Cursor::setTrack (int t)
{
    if (t < 0 || t >= score.ntracks())
        return score.refuse (QString ("Cursor.track: no track %1").arg (t));
    staff = t / 4;
    voiceIndex = t % 4;
    place (at);
}

// Moves to the tick even when no chord starts there, leaving index at -1. Where grace chords share
// a tick with a main chord, the first of them is found, because chordsOf() sorts them ahead. The
// tick is not checked here, so callers bring it into range.
void Cursor::place (int tick)
{
    at = tick;
    index = -1;
    const auto list = trackChords();
    for (int i = 0; i < list.size(); ++i)
        if (list.at (i)->start == tick)
        {
            index = i;
            break;
        }
}

// Without a selected range, both selection modes put the cursor at the end of the score, where
// segment() is null. A mode other than the three is refused and the cursor stays put.
void Cursor::rewind (QJSValue modeArg, QJSValue extra)
{
    if (! score.fits ("Cursor.rewind", { textcalls::number ("mode") }, { modeArg }, extra))
        return;
    const int mode = modeArg.toInt();
    const auto* sel = score.selection();
    switch (mode)
    {
        case SCORE_START: return place (0);
        case SELECTION_START: return place (sel->isRange() ? sel->startTick : score.endTick());
        case SELECTION_END: return place (sel->isRange() ? sel->endTick : score.endTick());
        default: return score.refuse (QString ("Cursor.rewind: no mode %1").arg (mode));
    }
}

void Cursor::rewindToTick (QJSValue tickArg, QJSValue extra)
{
    if (! score.fits ("Cursor.rewindToTick", { textcalls::number ("tick") }, { tickArg }, extra))
        return;
    const int tick = tickArg.toInt();
    if (tick < 0)
        return score.refuse ("Cursor.rewindToTick: negative tick");
    place (std::min (tick, score.endTick()));
}

// From a chord, the next entry of the track follows, which may have the same tick when a grace
// chord leads to its main chord. From a tick without a chord, it is the first chord that starts
// later: at 960, with chords at 0, 480 and 1920, the cursor goes to 1920.
bool Cursor::next (QJSValue extra)
{
    if (! score.fits ("Cursor.next", {}, {}, extra))
        return false;
    const auto list = trackChords();
    int following = -1;
    if (index >= 0)
        following = index + 1 < list.size() ? index + 1 : -1;
    else
        for (int i = 0; i < list.size() && following < 0; ++i)
            if (list.at (i)->start > at)
                following = i;

    // When no chord is left before the end of the score, the cursor moves to the end tick and
    // stands on nothing, so a loop on next() finishes with a defined position.
    if (following < 0 || list.at (following)->start >= score.endTick())
    {
        at = score.endTick();
        index = -1;
        return false;
    }
    index = following;
    at = list.at (following)->start;
    return true;
}

void Cursor::setDuration (QJSValue numeratorArg, QJSValue denominatorArg, QJSValue extra)
{
    if (! score.fits ("Cursor.setDuration", { textcalls::number ("numerator"), textcalls::number ("denominator") }, { numeratorArg, denominatorArg }, extra))
        return;
    const int numerator = numeratorArg.toInt(), denominator = denominatorArg.toInt();
    if (numerator <= 0 || denominator <= 0)
        return score.refuse (QString ("Cursor.setDuration: %1/%2 is not a length").arg (numerator).arg (denominator));
    // Whole ticks are kept and a remainder is dropped: at division 480, 1/7 gives 1920 / 7, which
    // is 274.
    durationTicks = static_cast<int> (static_cast<long long> (numerator) * 4 * score.getDivision() / denominator);
}

// Either joins a pitch to the chord at the cursor or puts a new chord there, cutting into what it
// overlaps. Both ways run their checks first and call change() last before editing, so a refusal
// leaves the score as it was. The cursor does not move on afterwards.
void Cursor::addNote (QJSValue pitchArg, QJSValue addToChordArg, QJSValue extra)
{
    if (! score.fits ("Cursor.addNote", { textcalls::number ("pitch"), textcalls::boolean ("addToChord", true) }, { pitchArg, addToChordArg }, extra))
        return;
    const int pitch = pitchArg.toInt();
    const bool addToChord = addToChordArg.toBool();
    if (pitch < 0 || pitch > 127)
        return score.refuse (QString ("Cursor.addNote: pitch %1 is outside 0..127").arg (pitch));

    // The added note takes the length of the existing chord; durationTicks plays no part. A grace
    // chord is not accepted as a target, nor is a pitch the chord already holds.
    if (addToChord)
    {
        auto* chord = element();
        if (chord == nullptr || chord->grace)
            return score.refuse ("Cursor.addNote: no chord at the cursor to add to");
        for (const auto* n : chord->noteList)
            if (n->pitch() == pitch)
                return score.refuse (QString ("Cursor.addNote: the chord already has pitch %1").arg (pitch));
        if (! score.change())
            return;
        chord->noteList.append (score.exposed (new Note (pitch, chord)));
        return;
    }

    const int end = at + durationTicks;
    // A bar includes its first tick and excludes its last, so a tick on a bar line belongs to the
    // later bar. At the end of the score no bar matches and the call is refused.
    const Measure* bar = nullptr;
    for (auto* m = score.firstMeasure(); m != nullptr; m = m->next)
        if (m->tick() <= at && at < m->tick() + m->ticks())
            bar = m;
    if (bar == nullptr)
        return score.refuse (QString ("Cursor.addNote: tick %1 is in no bar").arg (at));
    // Ending exactly on the bar line is allowed. In a bar from 0 to 1920, 480 ticks from 1440 end
    // at 1920 and fit, while 960 ticks would reach 2400 and are refused.
    if (end > bar->tick() + bar->ticks())
        return score.refuse (QString ("Cursor.addNote: a chord from tick %1 of %2 ticks crosses the bar line at %3; "
                                      "split it and tie the pieces")
                                 .arg (at)
                                 .arg (durationTicks)
                                 .arg (bar->tick() + bar->ticks()));
    if (! score.change())
        return;

    // The new chord takes the place of what it covers in its track.
    for (auto* c : trackChords())
    {
        // A chord starting inside the new span goes as a whole, even if it lasts beyond it. One
        // that starts earlier and reaches in is shortened to end at the cursor: with the cursor at
        // 480, a chord from 0 of 960 ticks keeps 480. trackChords() returns a separate list, so
        // removing chords does not disturb this loop.
        if (c->start >= at && c->start < end)
            score.removeChord (c);
        else if (! c->grace && c->start < at && c->end() > at)
            c->setLength (at - c->start);
    }
    auto* chord = score.exposed (new Chord (score, staff, voiceIndex, at, durationTicks, false));
    chord->noteList.append (score.exposed (new Note (pitch, chord)));
    score.chords.append (chord);
    // Runs after the new chord has joined the list, so a tie from the chord before survives when
    // the new chord again offers its pitch at the right tick.
    score.dropBrokenTies();
    // The track's list has changed, so index is looked up again; it now finds the new chord.
    place (at);
}

void Cursor::add (QJSValue element, QJSValue extra)
{
    if (! score.fits ("Cursor.add", { textcalls::element ("element") }, { element }, extra))
        return;
    if (at >= score.endTick())
        return score.refuse ("Cursor.add: the cursor stands at the end of the score");
    score.placeImage (element.toQObject(), staff, voiceIndex, at, "Cursor.add");
}

// Returns an empty text on success and a message at the first fault, with what was read until then
// left in the model. The order matters: fractions and chord lengths need the division, and chords,
// images and the selection are measured against the number of staves.
QString Score::load (const QJsonObject& json)
{
    titleText = json.value ("title").toString();
    name = json.value ("scoreName").toString();
    // A missing division becomes 480. Zero or less is turned down, since tick and length
    // calculations build on it.
    division = json.value ("division").toInt (480);
    if (division <= 0)
        return "division must be positive";

    const auto staves = json.value ("staves").toArray();
    const auto bars = json.value ("bars").toArray();
    const auto chordList = json.value ("chords").toArray();
    if (staves.size() > maxItems || bars.size() > maxItems || chordList.size() > maxItems)
        return "the score is too large";

    for (const auto& s : staves)
    {
        const auto o = s.toObject();
        auto* part = exposed (new Part (o.value ("partName").toString(), o.value ("longName").toString(), this));
        auto* staff = exposed (new Staff (part, this));
        staff->transposeChromatic = o.value ("transposeChromatic").toInt();
        staff->transposeDiatonic = o.value ("transposeDiatonic").toInt();
        for (const auto& k : o.value ("keySigs").toArray())
        {
            const auto key = k.toObject().value ("key").toInt();
            if (key < -7 || key > 7)
                return QString ("a key of %1 fifths, which no key signature has").arg (key);
            staff->keys.append ({ k.toObject().value ("tick").toInt(), key });
        }
        // A stable sort keeps entries of the same tick in their JSON order, so keyAt() takes the
        // later one of them.
        std::stable_sort (staff->keys.begin(), staff->keys.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        staffList.append (staff);
    }

    for (const auto& b : bars)
    {
        const auto o = b.toObject();
        int num = 4, den = 4;
        if (o.contains ("timeSig") && ! readFraction (o.value ("timeSig"), num, den))
            return "timeSig must be [numerator, denominator]";
        // A bar without an actual time signature gets the nominal one, and without either it is
        // 4/4. The two differ in a pickup bar, for instance 4/4 nominal with 1/4 actual.
        int actualNum = num, actualDen = den;
        if (o.contains ("actualTimeSig") && ! readFraction (o.value ("actualTimeSig"), actualNum, actualDen))
            return "actualTimeSig must be [numerator, denominator]";
        auto* m = exposed (new Measure (o.value ("tick").toInt(), o.value ("ticks").toInt(),
                                        exposed (new Fraction (num, den, division, this)), exposed (new Fraction (actualNum, actualDen, division, this)),
                                        this));
        // Bars are linked in JSON order and not sorted. They need to come in order of time,
        // because endTick() relies on the last one.
        if (! measures.isEmpty())
        {
            measures.last()->next = m;
            m->prev = measures.last();
        }
        measures.append (m);
    }

    for (const auto& c : chordList)
    {
        const auto o = c.toObject();
        const int staff = o.value ("staff").toInt();
        const int voice = o.value ("voice").toInt();
        if (staff < 0 || staff >= nstaves() || voice < 0 || voice > 3)
            return QString ("a chord names staff %1, voice %2, which the score does not have").arg (staff).arg (voice);
        auto* chord = exposed (new Chord (*this, staff, voice, o.value ("tick").toInt(), o.value ("ticks").toInt(),
                                          o.value ("grace").toBool()));
        for (const auto& n : o.value ("notes").toArray())
        {
            auto* note = exposed (new Note (n.toObject().value ("pitch").toInt(), chord));
            // The flag is stored without looking for the note it leads to, whose chord may come
            // later in the list. Chords may stand in any order, as chordsOf() sorts them.
            note->tied = n.toObject().value ("tie").toBool();
            if (n.toObject().contains ("tpc"))
                note->concertTpc = n.toObject().value ("tpc").toInt();
            chord->noteList.append (note);
        }
        chords.append (chord);
    }

    const auto imageList = json.value ("images").toArray();
    if (imageList.size() > maxItems)
        return "the score is too large";
    for (const auto& i : imageList)
    {
        const auto o = i.toObject();
        auto* image = exposed (new Image (this));
        image->staff = o.value ("staff").toInt();
        image->voice = o.value ("voice").toInt();
        if (image->staff < 0 || image->staff >= nstaves() || image->voice < 0 || image->voice > 3)
            return QString ("an image names staff %1, voice %2, which the score does not have").arg (image->staff).arg (image->voice);
        image->tick = o.value ("tick").toInt();
        image->path = o.value ("path").toString();
        image->width = o.value ("imageWidth").toDouble();
        image->height = o.value ("imageHeight").toDouble();
        // Marks the image as part of the score, so that placeImage() refuses to place it again.
        image->placed = true;
        images.append (image);
    }

    if (json.value ("selection").isObject())
    {
        // Without an end staff the range reaches down to the last staff of the score.
        const auto o = json.value ("selection").toObject();
        selected->setRange (o.value ("startTick").toInt(), o.value ("endTick").toInt(), o.value ("startStaff").toInt(),
                            o.value ("endStaff").toInt (nstaves()));
    }
    return {};
}

// Writes the keys that load() reads. Values that load() would fill in itself, such as a zero
// transposition, a usual spelling or a false grace flag, are left out.
QJsonObject Score::toJson() const
{
    QJsonArray staves, bars, chordList;
    for (const auto* s : staffList)
    {
        QJsonObject staff { { "partName", s->part()->partName() }, { "longName", s->part()->longName() } };
        // What a score of another instrument or key holds, only where it has it.
        if (s->transposeChromatic != 0 || s->transposeDiatonic != 0)
        {
            staff.insert ("transposeChromatic", s->transposeChromatic);
            staff.insert ("transposeDiatonic", s->transposeDiatonic);
        }
        if (! s->keys.isEmpty())
        {
            QJsonArray keys;
            for (const auto& [tick, fifths] : s->keys)
                keys.append (QJsonObject { { "tick", tick }, { "key", fifths } });
            staff.insert ("keySigs", keys);
        }
        staves.append (staff);
    }
    for (const auto* m : measures)
        bars.append (QJsonObject { { "tick", m->tick() },
                                   { "ticks", m->ticks() },
                                   { "timeSig", fractionJson (m->timesigNominal()) },
                                   { "actualTimeSig", fractionJson (m->timesigActual()) } });

    // Sorts a copy by staff, voice and tick, grace chords first, so the output does not depend on
    // the order of edits while the score's own list stays untouched.
    auto sorted = chords;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const Chord* a, const Chord* b) {
        return std::tuple (a->staff, a->voiceIndex, a->start, ! a->grace) < std::tuple (b->staff, b->voiceIndex, b->start, ! b->grace);
    });
    for (const auto* c : sorted)
    {
        QJsonArray notes;
        for (const auto* n : c->noteList)
        {
            QJsonObject note { { "pitch", n->pitch() }, { "tie", n->tied } };
            // Pitch 61 is spelled 21 unless told otherwise, so 21 is left out and a stored 9 is
            // written. Loading the result brings back the same spelling either way.
            if (n->tpc1() != sharpTpc (n->pitch()))
                note.insert ("tpc", n->tpc1());
            notes.append (note);
        }
        QJsonObject o { { "staff", c->staff }, { "voice", c->voiceIndex }, { "tick", c->start }, { "ticks", c->length },
                        { "notes", notes } };
        if (c->grace)
            o.insert ("grace", true);
        chordList.append (o);
    }

    QJsonObject json { { "title", titleText }, { "scoreName", name },  { "division", division },
                       { "staves", staves },   { "bars", bars },       { "chords", chordList } };
    if (! images.isEmpty())
    {
        QJsonArray imageList;
        for (const auto* i : images)
            imageList.append (QJsonObject { { "staff", i->staff },      { "voice", i->voice },
                                            { "tick", i->tick },        { "path", i->path },
                                            { "imageWidth", i->width }, { "imageHeight", i->height } });
        json.insert ("images", imageList);
    }
    // Only a range is written; notes picked one by one with select() do not appear in the JSON.
    if (selected->range)
        json.insert ("selection", QJsonObject { { "startTick", selected->startTick },
                                                { "endTick", selected->endTick },
                                                { "startStaff", selected->firstStaff },
                                                { "endStaff", selected->lastStaff } });
    return json;
}

Cursor* Score::newCursor (QJSValue extra)
{
    if (! fits ("Score.newCursor", {}, {}, extra))
        return nullptr;
    return exposed (new Cursor (*this));
}

// Steps do not nest: a second start is refused, and the open step goes on with its count.
void Score::startCmd (QJSValue extra)
{
    if (! fits ("Score.startCmd", {}, {}, extra))
        return;
    if (stepOpen)
        return refuse ("startCmd: a step is already open");
    stepOpen = true;
    changesInStep = 0;
}

// Records how many changes the step held. A step without changes is recorded too, as 0.
void Score::endCmd (QJSValue extra)
{
    if (! fits ("Score.endCmd", {}, {}, extra))
        return;
    if (! stepOpen)
        return refuse ("endCmd: no step is open");
    stepOpen = false;
    steps.append (changesInStep);
}

// A last bar without a positive tick length is measured by its actual time signature instead: 4/4
// at division 480 adds 1920 ticks. A score without bars ends at 0.
int Score::endTick() const
{
    if (measures.isEmpty())
        return 0;
    const auto* last = measures.last();
    return last->tick() + (last->ticks() > 0 ? last->ticks() : last->timesigActual()->ticks());
}

Segment* Score::segmentAt (int tick)
{
    // A reference to the slot for this tick, so the assignment below stores the new Segment there.
    // Later calls for the same tick then return the same object.
    auto*& segment = segments[tick];
    if (segment == nullptr)
        segment = exposed (new Segment (tick, this));
    return segment;
}

void Score::refuse (const QString& message)
{
    textcalls::refuse (engine, message);
}

bool Score::fits (const char* method, std::initializer_list<textcalls::Param> params, std::initializer_list<QJSValue> given, const QJSValue& extra) const
{
    return textcalls::fits (engine, method, params, given, extra);
}

// The gate for edits: call it once per edit, after the last check and before the first
// modification, and stop when it returns false. Calling it earlier would count edits that are then
// refused.
bool Score::change()
{
    if (! stepOpen)
    {
        refuse ("the score was changed outside startCmd()/endCmd()");
        return false;
    }
    ++changesInStep;
    return true;
}

// Returns a sorted copy for one staff and voice, by tick and with grace chords ahead of the main
// chord at the same tick. Cursor::place() and Cursor::next() depend on this order.
QList<Chord*> Score::chordsOf (int staff, int voice) const
{
    QList<Chord*> list;
    for (auto* c : chords)
        if (c->staff == staff && c->voiceIndex == voice)
            list.append (c);
    std::stable_sort (list.begin(), list.end(), [] (const Chord* a, const Chord* b) {
        return std::pair (a->start, ! a->grace) < std::pair (b->start, ! b->grace);
    });
    return list;
}

// Takes the chord out of the list at once but deletes it from the event loop, so code that still
// holds the pointer during the present call can go on using it.
void Score::removeChord (Chord* chord)
{
    chords.removeAll (chord);
    chord->deleteLater();
}

// Clears the flag of a tied note whose partner is gone or no longer adjoins. It has to follow
// edits that remove, replace or shorten chords.
void Score::dropBrokenTies()
{
    for (auto* c : chords)
        for (auto* n : c->noteList)
            if (n->tied && n->tiedTo() == nullptr)
                n->tied = false;
}

// Checks the whole selection before it changes anything, so either all the selected notes are tied
// or none is. However many notes there are, they count as one change.
bool Score::tieSelected()
{
    const auto notes = selected->selectedNotes();
    if (notes.isEmpty())
    {
        refuse ("cmd('tie'): no note is selected");
        return false;
    }
    for (auto* n : notes)
        if (n->tiedTo() == nullptr)
        {
            refuse (QString ("cmd('tie'): the note of pitch %1 at tick %2 has no note of its pitch right after it")
                        .arg (n->pitch())
                        .arg (n->chord()->start));
            return false;
        }
    if (! change())
        return false;
    for (auto* n : notes)
        n->tied = true;
    return true;
}

bool Score::deleteSelectedRange()
{
    if (! selected->range)
    {
        refuse ("cmd('delete'): no range is selected");
        return false;
    }
    if (! change())
        return false;
    // Loops over a copy, because removeChord() alters the list. The starting tick decides: a chord
    // that begins before the range and sounds into it stays, and one that begins inside goes even
    // if it lasts beyond.
    for (auto* c : QList<Chord*> (chords))
        if (c->staff >= selected->firstStaff && c->staff < selected->lastStaff && c->start >= selected->startTick
            && c->start < selected->endTick)
            removeChord (c);
    dropBrokenTies();
    return true;
}

// Shared by Chord.add and Cursor.add, with where naming the caller in refusals. Type, earlier
// placing and open step are checked before ownership moves, so a refused image stays with the
// script and can be placed later.
void Score::placeImage (QObject* element, int staff, int voice, int tick, const char* where)
{
    auto* image = qobject_cast<Image*> (element);
    if (image == nullptr)
        return refuse (QString ("%1: only a new image from newElement(Element.IMAGE) is placed this way").arg (where));
    if (image->placed)
        return refuse (QString ("%1: the image is already in the score").arg (where));
    if (! change())
        return;
    // The score keeps it from now on, whatever the script drops.
    QJSEngine::setObjectOwnership (image, QJSEngine::CppOwnership);
    image->setParent (this);
    image->placed = true;
    image->staff = staff;
    image->voice = voice;
    image->tick = tick;
    images.append (image);
}
