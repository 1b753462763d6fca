/*
 * Turns a JSON tree into a FakeScore and a FakeScore back into a JSON tree. Reading goes from the
 * general to the particular: bar lengths, time signatures, staves with their contents, keys for
 * all staves, the system staff, and last the selection and playback, which refer to what was built
 * before. The read and write helpers come mostly in pairs, so a new field usually needs a change
 * in both. Absent fields take defaults, and the writers leave some defaults out to match. A value
 * that fails a check throws, so the caller gets a finished score or an exception.
 */
#include "tests/hosts/manuscript/FakeScoreJson.h"

#include <map>
#include <stdexcept>

namespace manuscript
{
namespace
{
    // Being marked as never returning, it lets callers go straight on after a test, for example to
    // use an iterator that was just compared with end().
    [[noreturn]] void fail (const juce::String& what) { throw std::runtime_error (("score JSON: " + what).toStdString()); }

    // An absent list reads as empty, so callers can loop without asking whether the key is there.
    // The result refers to the array inside the JSON value, or to the shared empty one, so the
    // JSON must outlive the loop.
    const juce::Array<juce::var>& arrayOf (const juce::var& value, const char* what)
    {
        static const juce::Array<juce::var> none;
        if (value.isVoid())
            return none;
        if (! value.isArray())
            fail (juce::String (what) + " must be an array");
        return *value.getArray();
    }

    // Only an absent key gives the fallback; text is refused, even "3". A fraction is cut off, so
    // 2.7 reads as 2, and true and false read as 1 and 0.
    int intOf (const juce::var& object, const char* key, int fallback)
    {
        const auto value = object[key];
        if (value.isVoid())
            return fallback;
        if (! (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()))
            fail (juce::String (key) + " must be a number");
        return static_cast<int> (value);
    }

    // Goes through intOf, so true, 1 and other whole numbers except 0 all mean true, while 0.5 is
    // cut to 0 and means false.
    bool boolOf (const juce::var& object, const char* key, bool fallback) { return intOf (object, key, fallback ? 1 : 0) != 0; }

    // Never fails: an absent key gives empty text and a number gives its digits. Callers that need
    // a value must test for empty themselves.
    juce::String textOf (const juce::var& object, const char* key) { return object[key].toString(); }

    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> fields)
    {
        // The var takes shared ownership of the new object, so nothing here deletes it. Copies of
        // the var point to the same object, which lets the set functions below add fields after it
        // has been built.
        auto* o = new juce::DynamicObject();
        for (const auto& [name, value] : fields)
            o->setProperty (name, value);
        return juce::var (o);
    }

    // Sets the field only when it differs from its default, so that a
    // printed score shows what it holds and old prints stay as they were.
    void setUnlessDefault (juce::var& target, const char* key, const juce::var& value, const juce::var& fallback)
    {
        if (value != fallback)
            target.getDynamicObject()->setProperty (key, value);
    }

    // Leaving out an empty list loses nothing, because arrayOf reads an absent key as an empty
    // list. The target must be a var that holds an object, such as object() returns.
    void setUnlessEmpty (juce::var& target, const char* key, const juce::Array<juce::var>& values)
    {
        if (! values.isEmpty())
            target.getDynamicObject()->setProperty (key, values);
    }

    // key := { "tonic", "major" } | { "sharps", "major" }
    std::shared_ptr<FakeKeySignature> readKey (const juce::var& entry, const juce::String& where)
    {
        // Major unless the entry says otherwise, and read first because tonicOf needs it: three
        // flats (-3) are E flat in major but C in minor.
        const bool major = boolOf (entry, "major", true);
        juce::String tonic;
        // When both are given, "sharps" wins and "tonic" is not looked at. An empty name from
        // tonicOf means that the count is out of range.
        if (! entry["sharps"].isVoid())
        {
            tonic = FakeKeySignature::tonicOf (intOf (entry, "sharps", 0), major);
            if (tonic.isEmpty())
                fail (where + ": a key has -7 to 7 sharps");
        }
        else
        {
            tonic = textOf (entry, "tonic");
            // One capital letter, alone or with a single # or b: "F#" and "Bb" pass, while "c",
            // "H" and "C##" fail. An entry with neither "sharps" nor "tonic" has empty text here
            // and fails too.
            const bool letter = tonic.length() >= 1 && juce::String ("CDEFGAB").containsChar (tonic[0]);
            if (! letter || tonic.length() > 2 || (tonic.length() == 2 && tonic[1] != '#' && tonic[1] != 'b'))
                fail (where + ": '" + tonic + "' names no key");
        }
        auto key = std::make_shared<FakeKeySignature> (tonic, major, intOf (entry, "position", 0));
        return key;
    }

    // Writes no position or bar, since the opening key of a score or staff has neither. Callers
    // that write a key change add them to the returned object.
    juce::var writeKey (const FakeKeySignature& key)
    {
        return object ({ { "tonic", key.tonic }, { "major", key.major } });
    }

    void readNote (FakeNoteRest& nr, const juce::var& n)
    {
        const auto pitch = intOf (n, "pitch", 60);
        if (pitch < 0 || pitch > 127)
            fail ("pitch " + juce::String (pitch) + " is out of range");
        // Without "diatonic" the note gets the sharp spelling that addNote chooses, and this is
        // why writeNoteRest leaves that spelling out.
        auto& note = n["diatonic"].isVoid() ? nr.addNote (pitch) : nr.addNote (pitch, intOf (n, "diatonic", 0));
        // A letter spells the pitch with at most a double sharp or flat.
        static constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };
        // Seven letters make an octave, so diatonic 35 is octave 5, letter 0: 5 * 12 + 0 = 60. It
        // can spell pitches 58 to 62, but not 64, which is 4 away. The test for a negative number
        // must come first, since a negative remainder would index outside the table.
        if (note.diatonicPitch < 0 || std::abs ((note.diatonicPitch / 7) * 12 + naturals[note.diatonicPitch % 7] - pitch) > 2)
            fail ("diatonic pitch " + juce::String (note.diatonicPitch) + " cannot spell MIDI pitch " + juce::String (pitch));
        note.tied = boolOf (n, "tied", false);
        note.originalVelocity = intOf (n, "originalVelocity", 0);
        note.originalDuration = intOf (n, "originalDuration", 0);
        note.originalDeltaSr = intOf (n, "originalDeltaSr", 0);
        note.useOriginalVelocity = boolOf (n, "useOriginalVelocity", false);
        note.useOriginalDuration = boolOf (n, "useOriginalDuration", false);
        note.useOriginalDeltaSr = boolOf (n, "useOriginalDeltaSr", false);
    }

    void readNoteRest (FakeBar& bar, const juce::var& entry, const std::map<int, std::shared_ptr<FakeTuplet>>& tuplets)
    {
        // The note-rest is added to the bar first and checked afterwards. That is harmless to the
        // caller, because a failure throws away the whole score being built.
        auto& nr = bar.addNoteRest (intOf (entry, "position", 0), intOf (entry, "duration", 256));
        // The start must lie before the end of the bar: in a bar of length 1024, positions 0 to
        // 1023 pass and 1024 fails.
        if (nr.position < 0 || nr.position >= bar.length || nr.duration < 1)
            fail ("a NoteRest lies outside bar " + juce::String (bar.number));
        nr.voice = intOf (entry, "voice", 1);
        if (nr.voice < 1 || nr.voice > 4)
            fail ("a NoteRest of bar " + juce::String (bar.number) + " is in voice " + juce::String (nr.voice) + ", not 1 to 4");
        const auto grace = textOf (entry, "grace");
        if (grace.isNotEmpty() && grace != "acciaccatura" && grace != "appoggiatura")
            fail ("a grace note is an acciaccatura or an appoggiatura, not '" + grace + "'");
        // Either name makes it a grace note, and the second flag tells the two apart. An
        // appoggiatura is thus a grace note with acciaccatura false, and an absent "grace" leaves
        // both false.
        nr.graceNote = grace.isNotEmpty();
        nr.acciaccatura = grace == "acciaccatura";
        if (! entry["tuplet"].isVoid())
        {
            // The id refers to the tuplets listed for this same bar. Note-rests that name the same
            // id share one FakeTuplet object, and it is by this shared object that the writer
            // recognises them again.
            const auto found = tuplets.find (intOf (entry, "tuplet", 0));
            if (found == tuplets.end())
                fail ("bar " + juce::String (bar.number) + " has no tuplet " + entry["tuplet"].toString());
            nr.tuplet = found->second;
        }
        // The short form lists pairs from the outermost inwards, each becoming the parent of the
        // next. [[3, 2], [5, 4]] gives a 5:4 inside a 3:2, and the note-rest is attached to the
        // 5:4. These objects belong to this one note-rest and are not shared with its neighbours.
        std::shared_ptr<FakeTuplet> outer;
        for (const auto& pair : arrayOf (entry["tuplets"], "tuplets"))
        {
            auto tuplet = std::make_shared<FakeTuplet>();
            tuplet->left = static_cast<int> (pair[0]);
            tuplet->right = static_cast<int> (pair[1]);
            if (tuplet->left < 1 || tuplet->right < 1)
                fail ("a tuplet needs two numbers above 0");
            tuplet->parent = outer;
            outer = tuplet;
        }
        // Tested so that an absent list keeps the tuplet found by id; when both are given, the
        // pairs win.
        if (outer != nullptr)
            nr.tuplet = outer;
        for (const auto& n : arrayOf (entry["notes"], "notes"))
            readNote (nr, n);
    }

    // tuplet := { "id", "left", "right", "unit", "parent": id }, a parent before those inside it.
    std::map<int, std::shared_ptr<FakeTuplet>> readTuplets (const juce::var& list, int barNumber)
    {
        // Filled while the list is read, which is why a parent must be listed before the tuplets
        // inside it: the search for a parent sees only earlier entries.
        std::map<int, std::shared_ptr<FakeTuplet>> tuplets;
        for (const auto& entry : arrayOf (list, "tuplets"))
        {
            auto tuplet = std::make_shared<FakeTuplet>();
            tuplet->left = intOf (entry, "left", 3);
            tuplet->right = intOf (entry, "right", 2);
            tuplet->unit = intOf (entry, "unit", 256);
            if (tuplet->left < 1 || tuplet->right < 1 || tuplet->unit < 1)
                fail ("a tuplet of bar " + juce::String (barNumber) + " needs numbers and a unit above 0");
            if (! entry["parent"].isVoid())
            {
                const auto parent = tuplets.find (intOf (entry, "parent", 0));
                if (parent == tuplets.end())
                    fail ("a tuplet of bar " + juce::String (barNumber) + " lies in a tuplet listed after it, or none");
                tuplet->parent = parent->second;
            }
            // emplace refuses an id that is already there, so a duplicate fails instead of
            // replacing the first. An entry without an id counts as 0, so a bar can hold only one
            // such tuplet.
            if (! tuplets.emplace (intOf (entry, "id", 0), tuplet).second)
                fail ("bar " + juce::String (barNumber) + " has two tuplets " + entry["id"].toString());
        }
        return tuplets;
    }

    // text := { "position", "text" (with its formatting codes), "styleId",
    //           "hidden", "unplayedPasses" (bit n - 1: silent on pass n) }
    void readText (FakeBar& bar, const juce::var& entry, const juce::String& defaultStyle)
    {
        // The default style depends on where the text lies, so the caller passes it in. It is used
        // only when "styleId" is absent; a style given as empty text is kept as it is.
        auto& text = bar.addText (intOf (entry, "position", 0), textOf (entry, "text"),
                                  entry["styleId"].isVoid() ? defaultStyle : textOf (entry, "styleId"));
        // A text may lie exactly at the end of the bar, where a note-rest or a chord symbol may
        // not.
        if (text.position < 0 || text.position > bar.length)
            fail ("a text lies outside bar " + juce::String (bar.number));
        text.hidden = intOf (entry, "hidden", 0) != 0;
        // For example, 5 is binary 101, so the text is silent on passes 1 and 3.
        text.unplayedPasses = intOf (entry, "unplayedPasses", 0);
    }

    void readChordSymbol (FakeBar& bar, const juce::var& entry)
    {
        auto& chord = bar.addGuitarFrame (intOf (entry, "position", 0));
        if (chord.position < 0 || chord.position >= bar.length)
            fail ("a chord symbol lies outside bar " + juce::String (bar.number));
        chord.name = textOf (entry, "name");
        // The roots must be read before the basses, because a missing bass falls back to the root.
        // A symbol with root 0 and no "bass" gets bass 0, and one with neither keeps -1 for both.
        chord.chromaticRoot = intOf (entry, "root", -1);
        chord.diatonicRoot = intOf (entry, "diatonicRoot", -1);
        chord.chromaticBass = intOf (entry, "bass", chord.chromaticRoot);
        chord.diatonicBass = intOf (entry, "diatonicBass", chord.diatonicRoot);
        for (const auto& suffix : arrayOf (entry["suffixes"], "suffixes"))
            chord.suffixes.add (suffix.toString());
        for (const auto& pitch : arrayOf (entry["pitches"], "pitches"))
            chord.closePitches.push_back (static_cast<int> (pitch));
    }

    void readLine (FakeBar& bar, const juce::var& entry)
    {
        const auto style = textOf (entry, "styleId");
        auto& line = bar.addLine (style, intOf (entry, "position", 0), intOf (entry, "duration", 0));
        line.voice = intOf (entry, "voice", 1);
        // An absent style is empty text and so fails the prefix test. A duration of 0 is allowed,
        // but the line must start before the end of the bar.
        if (! style.startsWith ("line.") || line.position < 0 || line.position >= bar.length || line.duration < 0)
            fail ("a line in bar " + juce::String (bar.number) + " needs a line style, a position in the bar and a duration");
    }

    // The text is written with its formatting codes, so reading it again gives the same codes. The
    // dy and magneticLayout fields go out only; readText does not take them.
    juce::var writeText (const FakeText& t)
    {
        return object ({ { "position", t.position }, { "text", t.withFormatting }, { "styleId", t.styleId }, { "dy", t.dy }, { "magneticLayout", t.magneticLayout }, { "hidden", t.hidden }, { "unplayedPasses", t.unplayedPasses } });
    }

    // The tuplets must be the list that is also given to writeTuplets for the same bar, because
    // both number a tuplet by its place in that list.
    juce::var writeNoteRest (const FakeNoteRest& nr, const std::vector<std::pair<int, std::shared_ptr<FakeTuplet>>>& tuplets)
    {
        juce::Array<juce::var> notes;
        for (const auto& n : nr.notes)
        {
            // Pitch 61 spelled as C sharp (35) gets no "diatonic", while the same pitch as D flat
            // (36) does.
            auto note = object ({ { "pitch", n->pitch } });
            // The letter only where it is not the sharp spelling the reader gives.
            setUnlessDefault (note, "diatonic", n->diatonicPitch, sharpDiatonicPitch (n->pitch));
            setUnlessDefault (note, "tied", n->tied, false);
            // These six are written even when they are 0 or false, unlike the spelling and the tie
            // above.
            for (const auto& [key, value] : { std::pair<const char*, juce::var> { "originalVelocity", n->originalVelocity },
                                              { "originalDuration", n->originalDuration },
                                              { "originalDeltaSr", n->originalDeltaSr },
                                              { "useOriginalVelocity", n->useOriginalVelocity },
                                              { "useOriginalDuration", n->useOriginalDuration },
                                              { "useOriginalDeltaSr", n->useOriginalDeltaSr } })
                note.getDynamicObject()->setProperty (key, value);
            notes.add (note);
        }
        auto written = object ({ { "position", nr.position }, { "duration", nr.duration } });
        setUnlessDefault (written, "voice", nr.voice, 1);
        if (nr.graceNote)
            written.getDynamicObject()->setProperty ("grace", nr.acciaccatura ? "acciaccatura" : "appoggiatura");
        // The id is the place in the list plus 1, not the id the score was read with, so ids can
        // change between reading and writing. The match is by object, and a note-rest outside any
        // tuplet gets no "tuplet" field.
        for (size_t i = 0; i < tuplets.size(); ++i)
            if (tuplets[i].second == nr.tuplet)
                written.getDynamicObject()->setProperty ("tuplet", (int) i + 1);
        written.getDynamicObject()->setProperty ("notes", notes);
        return written;
    }

    juce::Array<juce::var> writeTuplets (const std::vector<std::pair<int, std::shared_ptr<FakeTuplet>>>& tuplets)
    {
        juce::Array<juce::var> written;
        for (size_t i = 0; i < tuplets.size(); ++i)
        {
            const auto& t = *tuplets[i].second;
            auto entry = object ({ { "id", (int) i + 1 }, { "left", t.left }, { "right", t.right }, { "unit", t.unit } });
            // Only earlier entries are searched for the parent, which fits the rule of readTuplets
            // that a parent comes first. The ids count from 1 as in writeNoteRest, so the third
            // tuplet inside the first is written with id 3 and parent 1.
            for (size_t p = 0; p < i; ++p)
                if (tuplets[p].second == t.parent)
                    entry.getDynamicObject()->setProperty ("parent", (int) p + 1);
            written.add (entry);
        }
        return written;
    }

    // Root and bass are written even when they are -1, so the reader does not fall back from bass
    // to root for a symbol written here.
    juce::var writeChordSymbol (const FakeGuitarFrame& c)
    {
        juce::Array<juce::var> suffixes, pitches;
        for (const auto& s : c.suffixes)
            suffixes.add (s);
        for (const auto p : c.closePitches)
            pitches.add (p);
        return object ({ { "position", c.position }, { "name", c.name }, { "root", c.chromaticRoot }, { "diatonicRoot", c.diatonicRoot }, { "bass", c.chromaticBass }, { "diatonicBass", c.diatonicBass }, { "suffixes", suffixes }, { "pitches", pitches } });
    }
} // namespace

std::shared_ptr<FakeScore> FakeScoreJson::fromJson (const juce::var& json)
{
    if (! json.isObject())
        fail ("the score must be an object");

    // The score is built up in a shared pointer that is returned only at the end, so a failure
    // part way through leaves nothing behind.
    auto score = std::make_shared<FakeScore>();
    score->fileName = textOf (json, "fileName");
    score->title = textOf (json, "title");
    score->otherInformation = textOf (json, "otherInformation");
    score->tempo = intOf (json, "tempo", 120);
    if (score->tempo < 1)
        fail ("tempo must be above 0");

    std::vector<int> lengths;
    for (const auto& length : arrayOf (json["bars"], "bars"))
        lengths.push_back (static_cast<int> (length));
    // Without a "bars" list the score keeps the bars it was constructed with. Lengths are set
    // before anything else about bars, since barCount and the position checks below depend on
    // them.
    if (! lengths.empty())
    {
        if (std::any_of (lengths.begin(), lengths.end(), [] (int l)
                         { return l < 1; }))
            fail ("bar lengths must be above 0");
        score->setBarLengths (lengths);
    }
    const auto barCount = (int) score->systemStaff->bars.size();
    // Keys are bar numbers as text, so "3" is the third bar, at index 2. A key that is no number
    // reads as 0 and is passed over like one beyond the last bar; this list does not fail.
    if (auto* numbers = json["externalBarNumbers"].getDynamicObject())
        for (const auto& [bar, text] : numbers->getProperties())
            if (const auto n = bar.toString().getIntValue(); n >= 1 && n <= barCount)
                score->systemStaff->bars[(size_t) n - 1]->externalNumber = text.toString();

    for (const auto& ts : arrayOf (json["timeSignatures"], "timeSignatures"))
    {
        const auto bar = intOf (ts, "bar", 1);
        if (bar < 1 || bar > barCount)
            fail ("a time signature in bar " + juce::String (bar) + ", which the score does not have");
        // Changes are applied in the order they are listed. An entry without fields means 4/4 from
        // bar 1.
        score->setTimeSignature (bar, intOf (ts, "numerator", 4), intOf (ts, "denominator", 4));
    }
    if (json["key"].isObject())
        score->initialKey = readKey (json["key"], "the score's key");

    for (const auto& entry : arrayOf (json["staves"], "staves"))
    {
        auto& staff = score->addStaff();
        staff.fullName = textOf (entry, "name");
        staff.shortName = textOf (entry, "shortName");
        staff.initialInstrumentType->styleId = textOf (entry, "styleId");
        staff.initialInstrumentType->category = intOf (entry, "category", 0);
        // An absent "transposition" is an empty value, and looking up a key in it is empty again,
        // so both intervals become 0 without a separate test.
        staff.initialInstrumentType->chromaticTransposition = intOf (entry["transposition"], "chromatic", 0);
        staff.initialInstrumentType->diatonicTransposition = intOf (entry["transposition"], "diatonic", 0);
        staff.solo = intOf (entry, "solo", 0);
        staff.muteMode = intOf (entry, "muteMode", 2);
        staff.soundSet = textOf (entry, "soundSet");
        staff.numStavesInSameInstrument = intOf (entry, "instrumentStaves", 1);
        // Tested so that an absent clef keeps the one the new staff starts with, instead of
        // overwriting it with empty text.
        if (! entry["clef"].isVoid())
            staff.initialClefStyleId = textOf (entry, "clef");
        if (entry["key"].isObject())
            staff.initialKey = readKey (entry["key"], "staff " + juce::String (staff.staffNum) + "'s key");
        for (const auto& barEntry : arrayOf (entry["bars"], "staff bars"))
        {
            // The fallback 0 is no valid bar, so an entry that forgets its number fails here
            // instead of landing in bar 1.
            const auto number = intOf (barEntry, "bar", 0);
            if (number < 1 || number > (int) staff.bars.size())
                fail ("staff " + juce::String (staff.staffNum) + " has no bar " + juce::String (number));
            auto& bar = *staff.bars[(size_t) number - 1];
            // Read before the note-rests, which look their ids up in it. The map is made anew for
            // each bar entry, so the same id can be used again in another bar.
            const auto tuplets = readTuplets (barEntry["tuplets"], number);
            for (const auto& nr : arrayOf (barEntry["noteRests"], "noteRests"))
                readNoteRest (bar, nr, tuplets);
            for (const auto& text : arrayOf (barEntry["texts"], "texts"))
                readText (bar, text, "text.staff.expression");
            for (const auto& clef : arrayOf (barEntry["clefs"], "clefs"))
            {
                auto& change = bar.addObject ("Clef", intOf (clef, "position", 0));
                change.styleId = textOf (clef, "styleId");
                // A clef change may sit at the very end of the bar, so position equal to the
                // length passes.
                if (change.position < 0 || change.position > bar.length || ! change.styleId.startsWith ("clef."))
                    fail ("a clef change in bar " + juce::String (number) + " needs a position in the bar and a clef style");
            }
            for (const auto& k : arrayOf (barEntry["keySignatures"], "keySignatures"))
            {
                auto key = readKey (k, "a key of staff " + juce::String (staff.staffNum) + " bar " + juce::String (number));
                // Checked before the key is placed, and strictly inside the bar: a change at the
                // end of a bar has to be given as position 0 of the next.
                if (key->position < 0 || key->position >= bar.length)
                    fail ("a key signature lies outside bar " + juce::String (number));
                // Marks the key as belonging to this staff alone. It is set before
                // placeKeySignature receives the key; the score-wide keys further down are passed
                // without setting it.
                key->oneStaffOnly = true;
                placeKeySignature (*score, bar, key);
            }
            for (const auto& chord : arrayOf (barEntry["chordSymbols"], "chordSymbols"))
                readChordSymbol (bar, chord);
            for (const auto& line : arrayOf (barEntry["lines"], "lines"))
                readLine (bar, line);
            for (const auto& rest : arrayOf (barEntry["barRests"], "barRests"))
            {
                // A bar rest has no position of its own in the JSON; it is put at 0. The voice
                // decides which it is, and the range 1 to 4 is the same as for note-rests.
                auto& added = bar.addObject ("BarRest", 0);
                added.voice = intOf (rest, "voice", 1);
                added.hidden = boolOf (rest, "hidden", false);
                if (added.voice < 1 || added.voice > 4)
                    fail ("a bar rest of bar " + juce::String (number) + " is in voice " + juce::String (added.voice) + ", not 1 to 4");
            }
            for (const auto& lyric : arrayOf (barEntry["lyrics"], "lyrics"))
            {
                auto& added = bar.addObject ("LyricItem", intOf (lyric, "position", 0));
                added.text = textOf (lyric, "text");
                // A lyric without a style belongs to the first verse; other verses must name their
                // style.
                added.styleId = lyric["styleId"].isVoid() ? juce::String ("text.staff.lyrics.verse1") : textOf (lyric, "styleId");
                added.voice = intOf (lyric, "voice", 1);
                if (added.position < 0 || added.position >= bar.length)
                    fail ("a lyric lies outside bar " + juce::String (number));
            }
        }
    }

    // Keys of every staff after the staves, so that each takes the place of
    // a staff's own key at the same place, as a plug-in's would.
    for (const auto& k : arrayOf (json["keySignatures"], "keySignatures"))
    {
        const auto number = intOf (k, "bar", 1);
        if (number < 1 || number > barCount)
            fail ("a key signature in bar " + juce::String (number) + ", which the score does not have");
        // The key is placed through the system staff's bar of that number, where toJson also looks
        // when it writes the score's "keySignatures".
        auto& bar = *score->systemStaff->bars[(size_t) number - 1];
        auto key = readKey (k, "a key of bar " + juce::String (number));
        if (key->position < 0 || key->position >= bar.length)
            fail ("a key signature lies outside bar " + juce::String (number));
        placeKeySignature (*score, bar, key);
    }

    // Takes the same "texts" form as a staff bar, but a text without a style becomes a tempo text
    // here.
    for (const auto& barEntry : arrayOf (json["systemStaff"], "systemStaff"))
    {
        const auto number = intOf (barEntry, "bar", 0);
        if (number < 1 || number > barCount)
            fail ("the system staff has no bar " + juce::String (number));
        auto& bar = *score->systemStaff->bars[(size_t) number - 1];
        for (const auto& text : arrayOf (barEntry["texts"], "system texts"))
            readText (bar, text, "text.system.tempo");
        for (const auto& line : arrayOf (barEntry["ritardLines"], "ritardLines"))
        {
            // The end tempo is read as a double, so 72.5 keeps its fraction, which intOf would cut
            // off. It must come out above 0, while a duration of 0 is allowed.
            auto& added = bar.addRitardLine (intOf (line, "position", 0), intOf (line, "duration", 1024),
                                             line["endTempo"].isVoid() ? 60.0 : static_cast<double> (line["endTempo"]),
                                             line["style"].isVoid() ? juce::String ("rit.") : textOf (line, "style"));
            added.unplayedPasses = intOf (line, "unplayedPasses", 0);
            if (added.position < 0 || added.position > bar.length || added.duration < 0 || added.endTempo <= 0.0)
                fail ("a ritardando line in system bar " + juce::String (number) + " needs a position in the bar, a duration and a tempo above 0");
        }
        for (const auto& mark : arrayOf (barEntry["rehearsalMarks"], "rehearsalMarks"))
        {
            auto& added = bar.addObject ("RehearsalMark", intOf (mark, "position", 0));
            added.text = textOf (mark, "text");
            if (added.position < 0 || added.position >= bar.length)
                fail ("a rehearsal mark lies outside system bar " + juce::String (number));
        }
        for (const auto& barline : arrayOf (barEntry["specialBarlines"], "specialBarlines"))
        {
            // The entries are plain names, not objects. specialBarlineType gives an empty optional
            // for a name it does not know, and that must be tested before *type is read.
            const auto type = specialBarlineType (barline.toString());
            if (! type.has_value())
                fail ("'" + barline.toString() + "' is no special barline");
            // The barline goes at the end of its bar, so the JSON needs no position and toJson
            // writes only the name.
            bar.addObject ("SpecialBarline", bar.length).barlineType = *type;
        }
    }

    for (const auto& hp : arrayOf (json["hitPoints"], "hitPoints"))
        score->addHitPoint (intOf (hp, "time", 0), textOf (hp, "label"));

    const auto selection = json["selection"];
    if (selection["passage"].isArray())
    {
        const auto& p = *selection["passage"].getArray();
        // The short form leaves firstSr and lastSr at 0. Other sizes are refused before any
        // element is read.
        if (p.size() != 4 && p.size() != 6)
            fail ("a passage is [firstBar, lastBar, topStaff, bottomStaff] or [firstBar, lastBar, topStaff, bottomStaff, firstSr, lastSr]");
        score->selection->selectPassage (p[0], p[1], p[2], p[3], p.size() == 6 ? (int) p[4] : 0, p.size() == 6 ? (int) p[5] : 0);
    }
    std::vector<std::shared_ptr<FakeNoteRest>> selected;
    for (const auto& at : arrayOf (selection["noteRests"], "selected noteRests"))
    {
        // Staff and bar count from 1 but the note-rest from 0: [1, 2, 0] is the first note-rest in
        // bar 2 of the top staff. This can only run after the staves are filled, since it points
        // at note-rests that exist.
        const int staff = at[0], bar = at[1], index = at[2];
        if (staff < 1 || staff > (int) score->staves.size() || bar < 1 || bar > (int) score->staves[(size_t) staff - 1]->bars.size())
            fail ("no staff " + juce::String (staff) + " bar " + juce::String (bar) + " to select in");
        const auto& list = score->staves[(size_t) staff - 1]->bars[(size_t) bar - 1]->noteRests;
        if (index < 0 || index >= (int) list.size())
            fail ("no NoteRest " + juce::String (index) + " to select");
        selected.push_back (list[(size_t) index]);
    }
    // All of them are handed over in one call. The test keeps a passage selected above when no
    // note-rests are listed.
    if (! selected.empty())
        score->selection->selectNoteRests (selected);

    score->playback.bar = intOf (json["playback"], "bar", 1);
    score->playback.position = intOf (json["playback"], "position", 0);
    return score;
}

// Bars are walked twice through the system staff: first for lengths, external numbers and keys,
// which stand at the top level of the JSON, and later for the texts, lines, marks and barlines
// under "systemStaff". The score is only read.
juce::var FakeScoreJson::toJson (const FakeScore& score)
{
    juce::Array<juce::var> bars, signatures, staves, hitPoints, keys;
    // Held as a plain pointer while the bars are walked; the var made from it at the end takes
    // over ownership. It is written even when no bar has an external number.
    auto* external = new juce::DynamicObject();
    for (const auto& bar : score.systemStaff->bars)
    {
        bars.add (bar->length);
        if (bar->externalNumber.isNotEmpty())
            external->setProperty (juce::String (bar->number), bar->externalNumber);
        for (const auto& k : bar->keySignatures)
        {
            // writeKey gives only tonic and mode, so the bar and position that fromJson needs to
            // place the change are added here.
            auto key = writeKey (*k);
            key.getDynamicObject()->setProperty ("bar", bar->number);
            key.getDynamicObject()->setProperty ("position", k->position);
            keys.add (key);
        }
    }
    for (const auto& [bar, signature] : score.timeSignatureChanges())
        signatures.add (object ({ { "bar", bar }, { "numerator", signature.first }, { "denominator", signature.second } }));

    for (const auto& staff : score.staves)
    {
        juce::Array<juce::var> staffBars;
        for (const auto& bar : staff->bars)
        {
            // These lists are fetched once, both for the test below and for writing.
            const auto clefChanges = bar->objectsOfType ("Clef");
            const auto lines = bar->lines();
            const auto barRests = bar->objectsOfType ("BarRest");
            const auto lyrics = bar->objectsOfType ("LyricItem");
            // Bars with nothing in them are left out, and "bar" tells where the others belong. A
            // new kind of content must be added to this test as well as to the writing below, or a
            // bar that holds only that kind would be dropped.
            if (bar->noteRests.empty() && bar->texts.empty() && clefChanges.empty() && bar->keySignatures.empty() && bar->guitarFrames.empty() && lines.empty()
                && barRests.empty() && lyrics.empty())
                continue;
            // One list serves both writeNoteRest and writeTuplets, so that the ids they write
            // agree.
            const auto tuplets = bar->tuplets();
            juce::Array<juce::var> noteRests, texts, clefs, barKeys, chords, barLines;
            for (const auto& nr : bar->noteRests)
                noteRests.add (writeNoteRest (*nr, tuplets));
            for (const auto& t : bar->texts)
                texts.add (writeText (*t));
            for (const auto& c : clefChanges)
                clefs.add (object ({ { "position", c->position }, { "styleId", c->styleId } }));
            for (const auto& k : bar->keySignatures)
            {
                auto key = writeKey (*k);
                key.getDynamicObject()->setProperty ("position", k->position);
                barKeys.add (key);
            }
            for (const auto& c : bar->guitarFrames)
                chords.add (writeChordSymbol (*c));
            for (const auto& l : lines)
            {
                auto line = object ({ { "styleId", l->styleId }, { "position", l->position }, { "duration", l->duration } });
                setUnlessDefault (line, "voice", l->voice, 1);
                barLines.add (line);
            }
            juce::Array<juce::var> writtenRests, writtenLyrics;
            for (const auto& r : barRests)
            {
                auto rest = object ({ { "voice", r->voice } });
                setUnlessDefault (rest, "hidden", r->hidden, false);
                writtenRests.add (rest);
            }
            for (const auto& l : lyrics)
                writtenLyrics.add (object ({ { "position", l->position }, { "text", l->text }, { "styleId", l->styleId }, { "voice", l->voice } }));
            // Note-rests, texts and clefs appear even when empty; the other lists only when they
            // hold something.
            auto written = object ({ { "bar", bar->number }, { "noteRests", noteRests }, { "texts", texts }, { "clefs", clefs } });
            setUnlessEmpty (written, "barRests", writtenRests);
            setUnlessEmpty (written, "lyrics", writtenLyrics);
            setUnlessEmpty (written, "keySignatures", barKeys);
            setUnlessEmpty (written, "chordSymbols", chords);
            setUnlessEmpty (written, "lines", barLines);
            setUnlessEmpty (written, "tuplets", writeTuplets (tuplets));
            staffBars.add (written);
        }
        const auto& instrument = *staff->initialInstrumentType;
        auto written = object ({ { "name", staff->fullName }, { "shortName", staff->shortName }, { "styleId", instrument.styleId }, { "clef", staff->initialClefStyleId }, { "solo", staff->solo }, { "muteMode", staff->muteMode }, { "soundSet", staff->soundSet } });
        setUnlessDefault (written, "category", instrument.category, 0);
        setUnlessDefault (written, "instrumentStaves", staff->numStavesInSameInstrument, 1);
        // One interval other than 0 is enough to write both, so the reader finds the pair
        // together.
        if (instrument.chromaticTransposition != 0 || instrument.diatonicTransposition != 0)
            written.getDynamicObject()->setProperty ("transposition", object ({ { "chromatic", instrument.chromaticTransposition }, { "diatonic", instrument.diatonicTransposition } }));
        // Null means that the staff has no opening key of its own, and then no "key" is written.
        if (staff->initialKey != nullptr)
            written.getDynamicObject()->setProperty ("key", writeKey (*staff->initialKey));
        written.getDynamicObject()->setProperty ("bars", staffBars);
        staves.add (written);
    }

    juce::Array<juce::var> systemBars;
    for (const auto& bar : score.systemStaff->bars)
    {
        const auto marks = bar->objectsOfType ("RehearsalMark");
        const auto barlines = bar->objectsOfType ("SpecialBarline");
        // The same rule as for staff bars: each kind written below must be named here. A bar with
        // only a key change is left out, because its key has already gone into "keySignatures".
        if (bar->texts.empty() && bar->ritardLines.empty() && marks.empty() && barlines.empty())
            continue;
        juce::Array<juce::var> texts, lines, writtenMarks, writtenBarlines;
        for (const auto& t : bar->texts)
            texts.add (writeText (*t));
        for (const auto& l : bar->ritardLines)
            lines.add (object ({ { "position", l->position }, { "duration", l->duration }, { "style", l->styleAsText }, { "endTempo", l->endTempo }, { "unplayedPasses", l->unplayedPasses } }));
        for (const auto& m : marks)
            writtenMarks.add (object ({ { "position", m->position }, { "text", m->text } }));
        for (const auto& b : barlines)
            writtenBarlines.add (specialBarlineName (b->barlineType));
        auto written = object ({ { "bar", bar->number }, { "texts", texts }, { "ritardLines", lines } });
        setUnlessEmpty (written, "rehearsalMarks", writtenMarks);
        setUnlessEmpty (written, "specialBarlines", writtenBarlines);
        systemBars.add (written);
    }
    for (const auto& hp : score.hitPoints)
        hitPoints.add (object ({ { "time", hp->time }, { "label", hp->label } }));

    // Notes selected one by one: where each lies (its NoteRest counted from 1
    // in its bar, the note from 0 in its NoteRest).
    juce::Array<juce::var> selectedNotes;
    // The selection holds notes weakly, so one that no longer exists is skipped. The others are
    // searched for by object through all staves; one that is no longer in a chord is not found and
    // adds nothing.
    for (const auto& weak : score.selection->notes)
        if (const auto note = weak.lock())
            for (const auto& staff : score.staves)
                for (const auto& bar : staff->bars)
                    for (size_t r = 0; r < bar->noteRests.size(); ++r)
                        for (size_t i = 0; i < bar->noteRests[r]->notes.size(); ++i)
                            if (bar->noteRests[r]->notes[i] == note)
                                selectedNotes.add (object ({ { "staff", staff->staffNum }, { "bar", bar->number }, { "noteRest", (int) r + 1 }, { "note", (int) i }, { "pitch", note->pitch } }));

    auto written = object ({ { "fileName", score.fileName }, { "title", score.title }, { "otherInformation", score.otherInformation }, { "tempo", score.tempo }, { "bars", bars }, { "externalBarNumbers", juce::var (external) }, { "timeSignatures", signatures } });
    // C major is left out as the key a score has without one. The comparison is by name, so A
    // minor is written although it has no sharps or flats either.
    if (score.initialKey->asText() != "C major")
        written.getDynamicObject()->setProperty ("key", writeKey (*score.initialKey));
    setUnlessEmpty (written, "keySignatures", keys);
    // These fields are always written, even when empty. "selectedNotes" and "viewMovesToSelection"
    // report state only: fromJson takes its selection from "selection" instead.
    for (const auto& [key, value] : { std::pair<const char*, juce::var> { "staves", staves }, { "systemStaff", systemBars }, { "hitPoints", hitPoints }, { "selectedNotes", selectedNotes }, { "viewMovesToSelection", score.viewMovesToSelection }, { "playback", object ({ { "bar", score.playback.bar }, { "position", score.playback.position } }) } })
        written.getDynamicObject()->setProperty (key, value);
    return written;
}
} // namespace manuscript
