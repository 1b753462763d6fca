#include "tests/hosts/manuscript/FakeScoreJson.h"

#include <stdexcept>

namespace manuscript
{
namespace
{
    [[noreturn]] void fail (const juce::String& what) { throw std::runtime_error (("score JSON: " + what).toStdString()); }

    const juce::Array<juce::var>& arrayOf (const juce::var& value, const char* what)
    {
        static const juce::Array<juce::var> none;
        if (value.isVoid())
            return none;
        if (! value.isArray())
            fail (juce::String (what) + " must be an array");
        return *value.getArray();
    }

    int intOf (const juce::var& object, const char* key, int fallback)
    {
        const auto value = object[key];
        if (value.isVoid())
            return fallback;
        if (! (value.isInt() || value.isInt64() || value.isDouble() || value.isBool()))
            fail (juce::String (key) + " must be a number");
        return static_cast<int> (value);
    }

    juce::String textOf (const juce::var& object, const char* key) { return object[key].toString(); }

    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> fields)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [name, value] : fields)
            o->setProperty (name, value);
        return juce::var (o);
    }

    void readNoteRest (FakeBar& bar, const juce::var& entry)
    {
        auto& nr = bar.addNoteRest (intOf (entry, "position", 0), intOf (entry, "duration", 256));
        if (nr.position < 0 || nr.position >= bar.length || nr.duration < 1)
            fail ("a NoteRest lies outside bar " + juce::String (bar.number));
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
        nr.tuplet = outer;
        for (const auto& n : arrayOf (entry["notes"], "notes"))
        {
            auto& note = nr.addNote (intOf (n, "pitch", 60));
            if (note.pitch < 0 || note.pitch > 127)
                fail ("pitch " + juce::String (note.pitch) + " is out of range");
            note.originalVelocity = intOf (n, "originalVelocity", 0);
            note.originalDuration = intOf (n, "originalDuration", 0);
            note.originalDeltaSr = intOf (n, "originalDeltaSr", 0);
            note.useOriginalVelocity = intOf (n, "useOriginalVelocity", 0) != 0;
            note.useOriginalDuration = intOf (n, "useOriginalDuration", 0) != 0;
            note.useOriginalDeltaSr = intOf (n, "useOriginalDeltaSr", 0) != 0;
        }
    }

    // text := { "position", "text" (with its formatting codes), "styleId",
    //           "hidden", "unplayedPasses" (bit n - 1: silent on pass n) }
    void readText (FakeBar& bar, const juce::var& entry, const juce::String& defaultStyle)
    {
        auto& text = bar.addText (intOf (entry, "position", 0), textOf (entry, "text"),
                                  entry["styleId"].isVoid() ? defaultStyle : textOf (entry, "styleId"));
        if (text.position < 0 || text.position > bar.length)
            fail ("a text lies outside bar " + juce::String (bar.number));
        text.hidden = intOf (entry, "hidden", 0) != 0;
        text.unplayedPasses = intOf (entry, "unplayedPasses", 0);
    }

    juce::var writeText (const FakeText& t)
    {
        return object ({ { "position", t.position }, { "text", t.withFormatting }, { "styleId", t.styleId }, { "dy", t.dy }, { "magneticLayout", t.magneticLayout }, { "hidden", t.hidden }, { "unplayedPasses", t.unplayedPasses } });
    }

    juce::var writeNoteRest (const FakeNoteRest& nr)
    {
        juce::Array<juce::var> tuplets, notes;
        for (auto t = nr.tuplet; t != nullptr; t = t->parent)
            tuplets.insert (0, juce::Array<juce::var> { t->left, t->right });
        for (const auto& n : nr.notes)
            notes.add (object ({ { "pitch", n->pitch },
                                 { "originalVelocity", n->originalVelocity },
                                 { "originalDuration", n->originalDuration },
                                 { "originalDeltaSr", n->originalDeltaSr },
                                 { "useOriginalVelocity", n->useOriginalVelocity },
                                 { "useOriginalDuration", n->useOriginalDuration },
                                 { "useOriginalDeltaSr", n->useOriginalDeltaSr } }));
        return object ({ { "position", nr.position }, { "duration", nr.duration }, { "tuplets", tuplets }, { "notes", notes } });
    }
} // namespace

std::shared_ptr<FakeScore> FakeScoreJson::fromJson (const juce::var& json)
{
    if (! json.isObject())
        fail ("the score must be an object");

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
    if (! lengths.empty())
    {
        if (std::any_of (lengths.begin(), lengths.end(), [] (int l)
                         { return l < 1; }))
            fail ("bar lengths must be above 0");
        score->setBarLengths (lengths);
    }
    if (auto* numbers = json["externalBarNumbers"].getDynamicObject())
        for (const auto& [bar, text] : numbers->getProperties())
            if (const auto n = bar.toString().getIntValue(); n >= 1 && n <= (int) score->systemStaff->bars.size())
                score->systemStaff->bars[(size_t) n - 1]->externalNumber = text.toString();

    for (const auto& ts : arrayOf (json["timeSignatures"], "timeSignatures"))
    {
        const auto bar = intOf (ts, "bar", 1);
        if (bar < 1 || bar > (int) score->systemStaff->bars.size())
            fail ("a time signature in bar " + juce::String (bar) + ", which the score does not have");
        score->setTimeSignature (bar, intOf (ts, "numerator", 4), intOf (ts, "denominator", 4));
    }

    for (const auto& entry : arrayOf (json["staves"], "staves"))
    {
        auto& staff = score->addStaff();
        staff.fullName = textOf (entry, "name");
        staff.shortName = textOf (entry, "shortName");
        staff.initialInstrumentType->styleId = textOf (entry, "styleId");
        staff.solo = intOf (entry, "solo", 0);
        staff.muteMode = intOf (entry, "muteMode", 2);
        staff.soundSet = textOf (entry, "soundSet");
        if (! entry["clef"].isVoid())
            staff.initialClefStyleId = textOf (entry, "clef");
        for (const auto& barEntry : arrayOf (entry["bars"], "staff bars"))
        {
            const auto number = intOf (barEntry, "bar", 0);
            if (number < 1 || number > (int) staff.bars.size())
                fail ("staff " + juce::String (staff.staffNum) + " has no bar " + juce::String (number));
            auto& bar = *staff.bars[(size_t) number - 1];
            for (const auto& nr : arrayOf (barEntry["noteRests"], "noteRests"))
                readNoteRest (bar, nr);
            for (const auto& text : arrayOf (barEntry["texts"], "texts"))
                readText (bar, text, "text.staff.expression");
            for (const auto& clef : arrayOf (barEntry["clefs"], "clefs"))
            {
                auto& change = bar.addObject ("Clef", intOf (clef, "position", 0));
                change.styleId = textOf (clef, "styleId");
                if (change.position < 0 || change.position > bar.length || ! change.styleId.startsWith ("clef."))
                    fail ("a clef change in bar " + juce::String (number) + " needs a position in the bar and a clef style");
            }
        }
    }

    for (const auto& barEntry : arrayOf (json["systemStaff"], "systemStaff"))
    {
        const auto number = intOf (barEntry, "bar", 0);
        if (number < 1 || number > (int) score->systemStaff->bars.size())
            fail ("the system staff has no bar " + juce::String (number));
        auto& bar = *score->systemStaff->bars[(size_t) number - 1];
        for (const auto& text : arrayOf (barEntry["texts"], "system texts"))
            readText (bar, text, "text.system.tempo");
        for (const auto& line : arrayOf (barEntry["ritardLines"], "ritardLines"))
        {
            auto& added = bar.addRitardLine (intOf (line, "position", 0), intOf (line, "duration", 1024),
                                             line["endTempo"].isVoid() ? 60.0 : static_cast<double> (line["endTempo"]),
                                             line["style"].isVoid() ? juce::String ("rit.") : textOf (line, "style"));
            added.unplayedPasses = intOf (line, "unplayedPasses", 0);
            if (added.position < 0 || added.position > bar.length || added.duration < 0 || added.endTempo <= 0.0)
                fail ("a ritardando line in system bar " + juce::String (number) + " needs a position in the bar, a duration and a tempo above 0");
        }
    }

    for (const auto& hp : arrayOf (json["hitPoints"], "hitPoints"))
        score->addHitPoint (intOf (hp, "time", 0), textOf (hp, "label"));

    const auto selection = json["selection"];
    if (selection["passage"].isArray())
    {
        const auto& p = *selection["passage"].getArray();
        if (p.size() != 4)
            fail ("a passage is [firstBar, lastBar, topStaff, bottomStaff]");
        score->selection->selectPassage (p[0], p[1], p[2], p[3]);
    }
    std::vector<std::shared_ptr<FakeNoteRest>> selected;
    for (const auto& at : arrayOf (selection["noteRests"], "selected noteRests"))
    {
        const int staff = at[0], bar = at[1], index = at[2];
        if (staff < 1 || staff > (int) score->staves.size() || bar < 1 || bar > (int) score->staves[(size_t) staff - 1]->bars.size())
            fail ("no staff " + juce::String (staff) + " bar " + juce::String (bar) + " to select in");
        const auto& list = score->staves[(size_t) staff - 1]->bars[(size_t) bar - 1]->noteRests;
        if (index < 0 || index >= (int) list.size())
            fail ("no NoteRest " + juce::String (index) + " to select");
        selected.push_back (list[(size_t) index]);
    }
    if (! selected.empty())
        score->selection->selectNoteRests (selected);

    score->playback.bar = intOf (json["playback"], "bar", 1);
    score->playback.position = intOf (json["playback"], "position", 0);
    return score;
}

juce::var FakeScoreJson::toJson (const FakeScore& score)
{
    juce::Array<juce::var> bars, signatures, staves, hitPoints;
    auto* external = new juce::DynamicObject();
    for (const auto& bar : score.systemStaff->bars)
    {
        bars.add (bar->length);
        if (bar->externalNumber.isNotEmpty())
            external->setProperty (juce::String (bar->number), bar->externalNumber);
    }
    for (const auto& [bar, signature] : score.timeSignatureChanges())
        signatures.add (object ({ { "bar", bar }, { "numerator", signature.first }, { "denominator", signature.second } }));

    for (const auto& staff : score.staves)
    {
        juce::Array<juce::var> staffBars;
        for (const auto& bar : staff->bars)
        {
            const auto clefChanges = bar->objectsOfType ("Clef");
            if (bar->noteRests.empty() && bar->texts.empty() && clefChanges.empty())
                continue;
            juce::Array<juce::var> noteRests, texts, clefs;
            for (const auto& nr : bar->noteRests)
                noteRests.add (writeNoteRest (*nr));
            for (const auto& t : bar->texts)
                texts.add (writeText (*t));
            for (const auto& c : clefChanges)
                clefs.add (object ({ { "position", c->position }, { "styleId", c->styleId } }));
            staffBars.add (object ({ { "bar", bar->number }, { "noteRests", noteRests }, { "texts", texts }, { "clefs", clefs } }));
        }
        staves.add (object ({ { "name", staff->fullName }, { "shortName", staff->shortName }, { "styleId", staff->initialInstrumentType->styleId }, { "clef", staff->initialClefStyleId }, { "solo", staff->solo }, { "muteMode", staff->muteMode }, { "soundSet", staff->soundSet }, { "bars", staffBars } }));
    }

    juce::Array<juce::var> systemBars;
    for (const auto& bar : score.systemStaff->bars)
    {
        if (bar->texts.empty() && bar->ritardLines.empty())
            continue;
        juce::Array<juce::var> texts, lines;
        for (const auto& t : bar->texts)
            texts.add (writeText (*t));
        for (const auto& l : bar->ritardLines)
            lines.add (object ({ { "position", l->position }, { "duration", l->duration }, { "style", l->styleAsText }, { "endTempo", l->endTempo }, { "unplayedPasses", l->unplayedPasses } }));
        systemBars.add (object ({ { "bar", bar->number }, { "texts", texts }, { "ritardLines", lines } }));
    }
    for (const auto& hp : score.hitPoints)
        hitPoints.add (object ({ { "time", hp->time }, { "label", hp->label } }));

    // Notes selected one by one: where each lies (its NoteRest counted from 1
    // in its bar, the note from 0 in its NoteRest).
    juce::Array<juce::var> selectedNotes;
    for (const auto& weak : score.selection->notes)
        if (const auto note = weak.lock())
            for (const auto& staff : score.staves)
                for (const auto& bar : staff->bars)
                    for (size_t r = 0; r < bar->noteRests.size(); ++r)
                        for (size_t i = 0; i < bar->noteRests[r]->notes.size(); ++i)
                            if (bar->noteRests[r]->notes[i] == note)
                                selectedNotes.add (object ({ { "staff", staff->staffNum }, { "bar", bar->number }, { "noteRest", (int) r + 1 }, { "note", (int) i }, { "pitch", note->pitch } }));

    return object ({ { "fileName", score.fileName }, { "title", score.title }, { "otherInformation", score.otherInformation }, { "tempo", score.tempo }, { "bars", bars }, { "externalBarNumbers", juce::var (external) }, { "timeSignatures", signatures }, { "staves", staves }, { "systemStaff", systemBars }, { "hitPoints", hitPoints }, { "selectedNotes", selectedNotes }, { "viewMovesToSelection", score.viewMovesToSelection }, { "playback", object ({ { "bar", score.playback.bar }, { "position", score.playback.position } }) } });
}
} // namespace manuscript
