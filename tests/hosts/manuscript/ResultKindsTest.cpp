#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
struct Case
{
    const char* body; // of method Test of plug-in T, which starts on line 2
    const char* message; // empty: the checker finds nothing
    int line = 0;
};

// The faults of one method's text, as the checker reports them.
std::vector<manuscript::Diagnostic> faultsOf (const char* body)
{
    Session session;
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", body } }));
    return session.check();
}

void expectCase (const Case& c)
{
    SCOPED_TRACE (c.body);
    const auto faults = faultsOf (c.body);
    if (juce::String (c.message).isEmpty())
    {
        for (const auto& fault : faults)
            ADD_FAILURE() << fault.toString();
        return;
    }
    ASSERT_FALSE (faults.empty());
    mstest::expectError (faults[0], "T", faults[0].method, c.line, c.message);
    EXPECT_GT (faults[0].column, 0) << faults[0].toString();
}
} // namespace

// What a member gives follows the value on: the checker used to lose the
// kind of a result whose receiver's kind the text does not show, so these
// passed msrun --check and failed only when they ran. NthBar gives a Bar on
// every kind that has it, and ParentBar a Bar; a BarObject's AddNote is a
// NoteRest's or a Tuplet's, whose counts are all it may take.
TEST (ResultKinds, AMemberOnTheWrongKindIsRefusedThroughWhatCallsReturn)
{
    const Case cases[] = {
        // a chain from a parameter the kit passes
        { "(staff) {\n\treturn staff.NthBar(1).Duration;\n}", "Bar has no member 'Duration'", 3 },
        { "(staff) {\n\tstaff.NthBar(1).BarNumber = 2;\n\treturn true;\n}", "Bar.BarNumber is read-only", 3 },
        // a parameter of an attached method, which no text shows a kind for
        { "() {\n\td = CreateDictionary();\n\td.SetMethod('up', Self, 'Up');\n\treturn d;\n}\"\n\tUp \"(this, src) {\n\treturn src.ParentBar.ParentBar;\n}",
          "Bar has no member 'ParentBar'", 8 },
        // a count on a base kind: the union of the kinds extending it
        { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\treturn bar.NthBarObject(0).AddNote(0, 60, 256, false, 1, 0, false);\n}",
          "AddNote is given 7 arguments, which no kind a BarObject may be allows: NoteRest.AddNote takes 1 to 4 arguments, Tuplet.AddNote takes 3 to 6 arguments", 4 },
        // a typed walk of a kind the receiver never yields
        { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tfor each Staff s in bar {\n\t\treturn s;\n\t}\n\treturn null;\n}",
          "for each Staff over a Bar walks nothing: a Bar never yields a Staff", 4 },
        { "(staff) {\n\tfor each Bar b in staff.NthBar(1) {\n\t\treturn b;\n\t}\n\treturn null;\n}", "for each Bar over a Bar walks nothing", 3 },
        // a method read as a property, a property called as a method
        { "() {\n\tfor each GuitarFrame gf in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\treturn gf.CopyOutSuffixes;\n\t}\n\treturn null;\n}",
          "GuitarFrame.CopyOutSuffixes is a method, read here as a property", 4 },
        { "() {\n\treturn Sibelius.ActiveScore.NthStaff(1).NthBar(1).BarNumber();\n}", "Bar.BarNumber is a property, called here as a method", 3 },
        { "(x) {\n\treturn x.NthBarObject;\n}", "no kind of the host model has a property 'NthBarObject': it is a method", 3 },
        { "(x) {\n\treturn x.BarObjectCount(0);\n}", "it is a property, called here as a method", 3 },
    };
    for (const auto& c : cases)
        expectCase (c);
}

// The same members on the kinds that have them pass, and so do members of a
// value the text's own dictionaries may hold.
TEST (ResultKinds, CorrectCallsAndWalksStillPass)
{
    const Case cases[] = {
        { "(staff) {\n\treturn staff.NthBar(1).Length + staff.NthBar(1).BarNumber;\n}", "" },
        { "() {\n\td = CreateDictionary();\n\td.SetMethod('up', Self, 'Up');\n\treturn d;\n}\"\n\tUp \"(this, src) {\n\treturn src.ParentBar.BarNumber;\n}", "" },
        { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tobj = bar.NthBarObject(0);\n\tif (obj.Type = 'NoteRest') {\n"
          "\t\tobj.AddNote(60);\n\t}\n\treturn obj.Highest.Pitch;\n}",
          "" },
        { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tn = 0;\n\tfor each Note note in bar {\n\t\tn = n + note.Pitch;\n\t}\n"
          "\tfor each Staff s in Sibelius.ActiveScore.Selection {\n\t\tn = n + s.StaffNum;\n\t}\n\tfor each NoteRest nr in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n"
          "\t\tn = n + nr.NoteCount;\n\t}\n\treturn n;\n}",
          "" },
        { "() {\n\tfor each GuitarFrame gf in Sibelius.ActiveScore.NthStaff(1).NthBar(1) {\n\t\treturn gf.CopyOutSuffixes();\n\t}\n\treturn null;\n}", "" },
        // a key the text gives its own dictionaries, read on a value of no kind
        { "(x) {\n\td = CreateDictionary('NthBar', 1);\n\treturn x.NthBar.Duration;\n}", "" },
    };
    for (const auto& c : cases)
        expectCase (c);
}
