#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/hosts/musicxml/RealScores.h"

#include <deque>
#include <set>

using manuscript::HostMembers;
using manuscript::Session;
using manuscript::Value;

namespace
{
/** Every object reachable from the Sibelius object of the session, through
    properties and the children for each walks, one per model. */
std::vector<Value> reachableObjects (Session& session)
{
    auto& host = session.getHost();
    std::deque<Value> queue { host.getTypes().wrap ("Sibelius", session.getSibeliusModel()) };
    std::set<const manuscript::HostModel*> seen;
    std::vector<Value> found;
    for (int steps = 0; ! queue.empty() && steps < 40000; ++steps)
    {
        const auto value = queue.front();
        queue.pop_front();
        const auto object = value.as<manuscript::HostObject>();
        if (object == nullptr || ! seen.insert (&object->getModel()).second)
            continue;
        found.push_back (value);
        for (const auto& [member, property] : object->getType().getProperties())
            try
            {
                if (auto got = property.get (host, object->getModel()); got.isObject())
                    queue.push_back (std::move (got));
            }
            catch (const manuscript::ScriptError&)
            {
            }
        if (const auto& walker = object->getType().getWalker(); walker != nullptr)
            try
            {
                for (auto& child : walker (host, object->getModel(), {}))
                    queue.push_back (std::move (child));
            }
            catch (const manuscript::ScriptError&)
            {
            }
    }
    return found;
}
} // namespace

// The stand-in's run answers every property the host model lists, as the
// checker and the assistant's validator take them from it: each read by name
// on an object of each kind a real score reaches, and each one listed
// writable written back with what it read. The stand-in refused 15 of a
// note's 26 writable properties ("Note.Tied is read-only", "a Note has no
// property 'ColorGreen' in this runner"), so a script colouring notes
// validated and then failed in the run.
TEST (HostModelAgreement, EveryListedPropertyReadsAndEveryWritableOneTakesAWrite)
{
    // Real scores (lyrics, tuplets, chord symbols, lines, keys) and the
    // tools' fixtures (hit points, tempo texts, layout, marks).
    std::vector<std::shared_ptr<manuscript::FakeScore>> scores;
    for (const auto& name : musicxml::RealScores::names())
        scores.push_back (musicxml::RealScores::open (name));
    const auto fixtures = juce::File (QV_SOURCE_DIR).getChildFile ("tests/tools");
    for (const auto* fixture : { "oxt/fixtures/host-two-staves.json", "oxt/fixtures/hit-points-only.json", "oxt/fixtures/host-tempo-texts.json",
                                 "zlt/fixtures/export-three-staves.json", "syv/fixtures/rast-like.json", "brv/fixtures/marks-and-spots.json", "kr/fixtures/three-pages.json" })
        scores.push_back (manuscript::FakeScoreJson::fromJson (juce::JSON::parse (fixtures.getChildFile (fixture))));

    const auto& model = HostMembers::get();
    juce::StringArray faults;
    std::set<juce::String> kindsRead, tried;
    int writes = 0;
    for (const auto& score : scores)
    {
        Session session;
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Read", "(o, name) {\n\treturn o.@name;\n}" },
                                                            { "Write", "(o, name, v) {\n\to.@name = v;\n\treturn o.@name;\n}" } }));
        score->selection->selectPassage (1, 1, 1, (int) score->staves.size());
        session.setScore (score);
        for (const auto& object : reachableObjects (session))
        {
            const auto& type = object.as<manuscript::HostObject>()->getType();
            for (const auto& kind : type.getKinds())
            {
                if (! model.hasKind (kind))
                    continue;
                kindsRead.insert (kind);
                for (const auto& ancestor : model.lineage (kind))
                    for (const auto& [member, listed] : model.getKinds().at (ancestor).properties)
                    {
                        const auto where = kind + "." + member;
                        if (! tried.insert (where).second)
                            continue;
                        const auto read = session.call ("T", "Read", { object, Value::text (member) });
                        if (! read.returned())
                        {
                            faults.add (where + " read: " + read.error.message);
                            continue;
                        }
                        if (! listed.writable)
                            continue;
                        ++writes;
                        const auto written = session.call ("T", "Write", { object, Value::text (member), read.value });
                        if (! written.returned())
                            faults.add (where + " write: " + written.error.message);
                        else if (mstest::json (written.value) != mstest::json (read.value))
                            faults.add (where + " reads " + mstest::json (written.value) + " once set to " + mstest::json (read.value));
                    }
            }
        }
    }
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    // The walk reaches the kinds a score's scripts work on.
    for (const auto* kind : { "Score", "Staff", "SystemStaff", "Bar", "NoteRest", "Note", "Selection", "TimeSignature", "KeySignature", "Tuplet", "LyricItem",
                              "GuitarFrame", "HitPoint", "SystemTextItem", "Text", "CrescendoLine" })
        EXPECT_TRUE (kindsRead.count (kind) != 0) << kind << " not reached";
    EXPECT_GT (writes, 150);
}
