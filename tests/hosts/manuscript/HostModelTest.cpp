#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/SparseArray.h"
#include "tests/hosts/manuscript/TestPlugins.h"

#include <deque>
#include <set>

using manuscript::HostMembers;
using manuscript::Session;

namespace
{
// The stand-in answers only what the host has: every member it models is one
// its kind lists, each method with exactly the listed argument range. A
// member the stand-in made up would let a plug-in read a value no real score
// gives; a range narrower than the host's failed a run on a call the checker
// and the validator accept (NoteRest.AddNote with 2 of its 1 to 4, Bar.AddText
// with 4, Bar.AddLine with 6 or 7: 24 methods).
TEST (HostModel, TheStandInModelsOnlyListedMembers)
{
    // A property the host model lists read-only is settable only where the
    // model gives the reason a plug-in sets it (Sayvel, a note's accidental).
    const auto& model = HostMembers::get();
    Session session;
    juce::StringArray unlisted;
    for (const auto& [name, type] : session.getHost().getTypes().getTypes())
    {
        auto find = [&] (auto lookup, const juce::String& member) {
            for (const auto& kind : type->getKinds())
                if (const auto* found = (model.*lookup) (kind, member))
                    return found;
            return decltype ((model.*lookup) (name, member)) (nullptr);
        };
        bool kinds = true;
        for (const auto& kind : type->getKinds())
            kinds &= model.hasKind (kind);
        if (! kinds)
        {
            unlisted.add ("the kind " + type->getKinds().joinIntoString (" or "));
            continue;
        }
        for (const auto& [member, property] : type->getProperties())
        {
            const auto* listed = find (&HostMembers::findProperty, member);
            if (listed == nullptr)
                unlisted.add (name + "." + member);
            else if (property.set != nullptr && ! listed->writable && ! listed->setByPlugins)
                unlisted.add (name + "." + member + " (settable, listed read-only)");
        }
        for (const auto& [member, method] : type->getMethods())
        {
            const auto* listed = find (&HostMembers::findMethod, member);
            if (listed == nullptr)
                unlisted.add (name + "." + member + "()");
            else if (method.minArguments != listed->minArguments || method.maxArguments != listed->maxArguments)
                unlisted.add (name + "." + member + "() takes " + juce::String (method.minArguments) + ".." + juce::String (method.maxArguments)
                              + ", listed " + juce::String (listed->minArguments) + ".." + juce::String (listed->maxArguments));
        }
    }
    EXPECT_TRUE (unlisted.isEmpty()) << unlisted.joinIntoString ("\n");
}

// Every property the stand-in models, read on every object reachable from the
// Sibelius object over a fixture score (through properties, and the children
// for each walks), gives a value of the type the host model lists for it.
TEST (HostModel, TheStandInsValuesHaveTheListedTypes)
{
    const auto fixtures = juce::File (QV_SOURCE_DIR).getChildFile ("tests/tools");
    juce::StringArray wrong;
    std::set<juce::String> read, kinds;
    for (const auto* fixture : { "oxt/fixtures/host-two-staves.json", "zlt/fixtures/export-three-staves.json", "syv/fixtures/rast-like.json", "brv/fixtures/marks-and-spots.json" })
    {
        SCOPED_TRACE (fixture);
        Session session;
        const auto json = juce::JSON::parse (fixtures.getChildFile (fixture));
        ASSERT_TRUE (json.isObject());
        session.setScore (manuscript::FakeScoreJson::fromJson (json));
        auto& host = session.getHost();

        std::deque<manuscript::Value> queue { host.getTypes().wrap ("Sibelius", session.getSibeliusModel()) };
        std::set<const manuscript::HostModel*> seen;
        // A model made for one read (a score's hit point list) is kept, so
        // that a later one made at its address is not taken for it.
        std::vector<manuscript::Value> walked;
        for (int steps = 0; ! queue.empty() && steps < 20000; ++steps)
        {
            const auto value = walked.emplace_back (queue.front());
            queue.pop_front();
            const auto object = value.as<manuscript::HostObject>();
            if (object == nullptr || ! seen.insert (&object->getModel()).second)
                continue;
            const auto& type = object->getType();
            kinds.insert (type.getName());
            for (const auto& [member, property] : type.getProperties())
            {
                manuscript::Value got;
                try
                {
                    got = property.get (host, object->getModel());
                }
                catch (const manuscript::ScriptError&)
                {
                    continue; // a read the stand-in refuses in this state
                }
                const HostMembers::Property* listed = nullptr;
                for (const auto& kind : type.getKinds())
                    if (listed == nullptr)
                        listed = HostMembers::get().findProperty (kind, member);
                if (listed == nullptr)
                    continue; // reported by TheStandInModelsOnlyListedMembers
                read.insert (type.getName() + "." + member);
                if (! mstest::hasListedType (got, listed->type))
                    wrong.addIfNotAlreadyThere (type.getName() + "." + member + " gives " + got.describe() + ", listed " + listed->type);
                if (got.isObject())
                    queue.push_back (got);
            }
            if (const auto& walker = type.getWalker(); walker != nullptr)
            {
                try
                {
                    for (auto& child : walker (host, object->getModel(), {}))
                        queue.push_back (std::move (child));
                }
                catch (const manuscript::ScriptError&)
                {
                }
            }
        }
    }
    EXPECT_TRUE (wrong.isEmpty()) << wrong.joinIntoString ("\n");
    // The walk reaches the score's main kinds, so a type fault there cannot hide.
    for (const auto* kind : { "Score", "Staff", "SystemStaff", "Bar", "NoteRest", "Note", "Text", "HitPoint", "Selection" })
        EXPECT_TRUE (kinds.count (kind) != 0) << kind << " not reached";
    EXPECT_GT (read.size(), 100u);
}

struct MemberCase
{
    const char* body; // of method Test, which starts on line 2
    const char* message;
    int line;
};

// Members and methods of score objects whose kind the text does not show (a
// parameter the kit passes) are checked against every kind of the host model;
// where it shows the kind, against that kind (ReceiverKindsTest.cpp).
const MemberCase memberCases[] = {
    { "(s) {\n\treturn s.NthStaf(1);\n}", "no kind of the host model has a method 'NthStaf' (the nearest listed is 'NthStaff')", 3 },
    { "(s) {\n\treturn s.NthStaff(1, 2);\n}", "NthStaff is given 2 arguments, which no kind allows: Score.NthStaff takes 1 argument", 3 },
    { "() {\n\ts = Sibelius.ActiveScore;\n\treturn s.PlaybackPosBarNumber;\n}", "Score has no member 'PlaybackPosBarNumber' (the nearest it has is 'CurrentPlaybackPosBar')", 4 },
    { "(staff) {\n\tfor each bar in staff {\n\t\tif (bar.InMultiRest) {\n\t\t\treturn 1;\n\t\t}\n\t}\n\treturn 0;\n}",
      "no kind of the host model has a member 'InMultiRest' (the nearest listed is 'InMultirest')", 4 },
    { "() {\n\tfor each bar in Sibelius.ActiveScore.NthStaff(1) {\n\t\tif (bar.InMultiRest) {\n\t\t\treturn 1;\n\t\t}\n\t}\n\treturn 0;\n}",
      "Bar has no member 'InMultiRest' (the nearest it has is 'InMultirest')", 4 },
    { "() {\n\tSibelius.MesageBox('x');\n\treturn 1;\n}", "Sibelius has no method 'MesageBox' (the nearest listed is 'MessageBox')", 3 },
    { "() {\n\treturn Sibelius.CreateTextFile();\n}", "Sibelius.CreateTextFile takes 1 argument but is given 0", 3 },
};

TEST (HostModel, TheCheckerRefusesWhatNoKindListsAndNamesTheNearest)
{
    for (const auto& c : memberCases)
    {
        SCOPED_TRACE (c.body);
        Session session;
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", c.body } }));
        mstest::expectOneError (session.check(), "T", "Test", c.line, c.message);
    }
}

// What the plug-in texts give names themselves counts as listed: their
// methods and data, dictionary keys they set or create, methods they attach,
// and any lower-case key (the kit's messages bring their own).
TEST (HostModel, TheCheckerTakesNamesThePluginsDefine)
{
    Session session;
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Limit", "4" },
                                                        { "Make", "() {\n\td = CreateDictionary('Width', 1);\n\td.Depth = 2;\n\td.SetMethod('Grow', Self, 'Grow');\n\treturn d;\n}" },
                                                        { "Grow", "(this, n) {\n\treturn this.Width + this.Depth + n;\n}" },
                                                        { "Test", "(message) {\n\td = Make();\n\treturn d.Grow(message.amount) + d.Width + message.anyKey.depth + Limit;\n}" } }));
    juce::StringArray found;
    for (const auto& error : session.check())
        found.add (error.toString());
    EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
}

// At run time a score object answers only what its kind lists, even where the
// stand-in could answer more: the fault names the kind.
TEST (HostModel, AScoreObjectAnswersOnlyWhatItsKindLists)
{
    Session session;
    auto hitPoint = std::make_shared<manuscript::FakeHitPoint>();
    hitPoint->time = 0;
    session.getScore()->hitPoints.push_back (hitPoint);
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Bar", "() {\n\tfor each hp in Sibelius.ActiveScore.HitPoints {\n\t\treturn hp.Bar;\n\t}\n\treturn 0;\n}" },
                                                        { "BarNumber", "() {\n\tfor each hp in Sibelius.ActiveScore.HitPoints {\n\t\treturn hp.BarNumber;\n\t}\n\treturn 0;\n}" } }));
    const auto good = session.call ("T", "Bar");
    ASSERT_TRUE (good.returned()) << good.error.toString();
    EXPECT_EQ (mstest::json (good.value), "1");

    const auto bad = session.call ("T", "BarNumber");
    ASSERT_EQ (bad.outcome, manuscript::CallResult::Outcome::failed);
    EXPECT_EQ (bad.error.message, "HitPoint has no member 'BarNumber': the host model lists none of that name");
    EXPECT_EQ (bad.error.line, 10);
}
} // namespace
