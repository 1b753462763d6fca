#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
struct KindCase
{
    const char* body; // of method Test of plug-in T, which starts on line 2
    const char* message;
    int line;
};

// A member the receiver's kind lacks, where the text shows the kind: each used
// to pass the checker, since some other kind has a member of that name, and
// failed only when it ran.
const KindCase wrongKind[] = {
    // a variable assigned from a host call, then a method its kind lacks
    { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\treturn bar.NthBar(2);\n}", "Bar has no method 'NthBar' (the nearest it has is 'NthBarObject')", 4 },
    { "() {\n\tstaff = Sibelius.ActiveScore.NthStaff(1);\n\treturn staff.NthBarObject(0);\n}", "Staff has no method 'NthBarObject' (the nearest it has is 'NthBar')", 4 },
    // a chain of typed members
    { "() {\n\tfor each NoteRest dest in Sibelius.ActiveScore.Selection {\n\t\treturn dest.ParentBar.StaffNum;\n\t}\n\treturn 0;\n}", "Bar has no member 'StaffNum'", 4 },
    // a for each over a typed collection, and case as the host spells it
    { "() {\n\tfor each src in Sibelius.ActiveScore.Selection {\n\t\treturn src.position;\n\t}\n\treturn 0;\n}", "BarObject has no member 'position' (the nearest it has is 'Position')", 4 },
    { "() {\n\tfor each obj in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\treturn obj.StaffNum;\n\t}\n\treturn 0;\n}", "BarObject has no member 'StaffNum'", 4 },
    // a parameter whose callers agree
    { "() {\n\treturn Count(Sibelius.ActiveScore.NthStaff(1));\n}\"\n\tCount \"(staff) {\n\treturn staff.BarObjectCount;\n}",
      "Staff has no member 'BarObjectCount' (the nearest it has is 'BarCount')", 6 },
    // ... and a method attached to a dictionary, whose callers pass the dictionary first
    { "() {\n\td = CreateDictionary();\n\td.SetMethod('count', Self, 'Count');\n\treturn d.count(Sibelius.ActiveScore.NthStaff(1));\n}\"\n\tCount \"(this, staff) {\n\treturn staff.BarObjectCount;\n}",
      "Staff has no member 'BarObjectCount' (the nearest it has is 'BarCount')", 8 },
    // an indexed note of a note-rest
    { "() {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\treturn nr[0].Position;\n\t}\n\treturn 0;\n}", "Note has no member 'Position'", 4 },
};

TEST (ReceiverKinds, AMemberTheKindLacksIsAnErrorNamingTheKind)
{
    for (const auto& c : wrongKind)
    {
        SCOPED_TRACE (c.body);
        Session session;
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", c.body } }));
        const auto errors = session.check();
        ASSERT_FALSE (errors.empty());
        mstest::expectError (errors[0], "T", errors[0].method, c.line, c.message);
    }
}

// Where the text does not show one kind, members of any kind pass as before:
// a bar object that its Type tells to be a note-rest, a variable holding
// values of two kinds, a parameter the kit calls, a value from a dictionary.
TEST (ReceiverKinds, WhereTheKindIsOpenAnyKindsMembersPass)
{
    Session session;
    mstest::loadOk (session, "T", mstest::pluginText ({
                                      { "Notes", "() {\n\tn = 0;\n\tfor each obj in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\tif (obj.Type = 'NoteRest') {\n"
                                                 "\t\t\tn = n + obj.NoteCount;\n\t\t}\n\t}\n\treturn n;\n}" },
                                      { "Either", "(system) {\n\tstaff = Sibelius.ActiveScore.NthStaff(1);\n\tif (system) {\n\t\tstaff = Sibelius.ActiveScore.SystemStaff;\n\t}\n"
                                                  "\treturn staff.InitialKeySignature;\n}" },
                                      { "FromKit", "(arg) {\n\treturn arg.StaffNum;\n}" },
                                      { "FromDictionary", "() {\n\td = CreateDictionary('bar', Sibelius.ActiveScore.NthStaff(1).NthBar(1));\n\treturn d.bar.BarNumber;\n}" },
                                      { "Walk", "() {\n\tscore = null;\n\tscore = Sibelius.ActiveScore;\n\tfor each staff in score {\n\t\tfor each bar in staff {\n"
                                                "\t\t\treturn bar.ParentStaff.StaffNum;\n\t\t}\n\t}\n\treturn 0;\n}" },
                                  }));
    for (const auto& error : session.check())
        ADD_FAILURE() << error.toString();
}

// A walk of the system staff finds the score's time signatures and key
// signatures, as the host's does: put there by the score, and by a plug-in
// with Bar.AddTimeSignature on a staff's bar. They used to live apart from
// the bars, found only through CurrentTimeSignature.
TEST (SystemStaff, AWalkFindsTheTimeAndKeySignatures)
{
    Session session;
    auto score = session.getScore();
    score->setBarLengths ({ 1024, 1024, 768, 768 });
    score->addStaff();
    score->setTimeSignature (3, 3, 4);
    score->systemStaff->bars[1]->keySignatures.push_back (std::make_shared<manuscript::FakeKeySignature> ("D", true));
    mstest::loadOk (session, "T", mstest::pluginText ({
                                      { "Walk", "() {\n\ts = '';\n\tsys = Sibelius.ActiveScore.SystemStaff;\n\tfor each bar in sys {\n\t\tfor each obj in bar {\n"
                                                "\t\t\tif (obj.Type = 'TimeSignature') {\n\t\t\t\ts = s & bar.BarNumber & ':' & obj.Numerator & '/' & obj.Denominator & ' ';\n\t\t\t}\n"
                                                "\t\t\tif (obj.Type = 'KeySignature') {\n\t\t\t\ts = s & bar.BarNumber & ':' & obj.AsText & ' ';\n\t\t\t}\n\t\t}\n\t}\n\treturn s;\n}" },
                                      { "ByIndex", "(n) {\n\tbar = Sibelius.ActiveScore.SystemStaff.NthBar(n);\n\tfor i = 0 to bar.BarObjectCount {\n"
                                                   "\t\tobj = bar.NthBarObject(i);\n\t\tif (obj.Type = 'TimeSignature') {\n\t\t\treturn obj.Numerator;\n\t\t}\n\t}\n\treturn 0;\n}" },
                                      { "Add", "() {\n\treturn Sibelius.ActiveScore.NthStaff(1).NthBar(4).AddTimeSignature(6, 8, true, false);\n}" },
                                  }));
    const auto answer = [&session] (const char* method, std::vector<manuscript::Value> args = {}) {
        const auto result = session.call ("T", method, args);
        return result.returned() ? mstest::json (result.value) : "fault: " + result.error.toString();
    };
    EXPECT_EQ (answer ("Walk"), "\"2:D major 3:3/4 \"");
    EXPECT_EQ (answer ("ByIndex", { manuscript::Value::integer (3) }), "3");
    EXPECT_EQ (answer ("Add"), "true");
    EXPECT_EQ (answer ("ByIndex", { manuscript::Value::integer (4) }), "6");
    EXPECT_EQ (score->timeSignatureAt (4), (std::pair<int, int> { 6, 8 }));
    EXPECT_EQ (answer ("Walk"), "\"2:D major 3:3/4 4:6/8 \"");
}
} // namespace
