#include "tests/hosts/manuscript/TestPlugins.h"

using manuscript::Session;

namespace
{
juce::StringArray faultsOf (const Session& session)
{
    juce::StringArray found;
    for (const auto& error : session.check())
        found.add (error.toString());
    return found;
}

struct WriteCase
{
    const char* body; // of method Test of plug-in T, which starts on line 2
    const char* message;
    int line;
};

// A write the host refuses, on a value whose kind the text shows: each used
// to pass the checker and fail only when it ran.
const WriteCase refusedWrites[] = {
    { "() {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr[0].Pitch = 60;\n\t}\n\treturn 0;\n}",
      "Note.Pitch is read-only: the host refuses to set it", 4 },
    { "() {\n\tfor each NoteRest nr in Sibelius.ActiveScore.Selection {\n\t\tnr.NoteCount = 1;\n\t}\n\treturn 0;\n}",
      "NoteRest.NoteCount is read-only: the host refuses to set it", 4 },
    { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tbar.BarNumber = 2;\n\treturn bar;\n}",
      "Bar.BarNumber is read-only: the host refuses to set it", 4 },
    // a member only a kind extending the receiver's has
    { "() {\n\tfor each obj in Sibelius.ActiveScore.Selection {\n\t\tobj.NoteCount = 1;\n\t}\n\treturn 0;\n}",
      "NoteRest.NoteCount is read-only: the host refuses to set it (the value is a BarObject)", 4 },
    { "() {\n\tSibelius.ActiveScore = null;\n\treturn 0;\n}", "Sibelius.ActiveScore is read-only: the host refuses to set it", 3 },
    { "() {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tbar.NthBarObject = 2;\n\treturn bar;\n}",
      "Bar.NthBarObject is a method, which cannot be set", 4 },
};

TEST (CheckerWrites, AReadOnlyPropertyOrAMethodSetOnAKnownKindIsRefused)
{
    for (const auto& c : refusedWrites)
    {
        SCOPED_TRACE (c.body);
        Session session;
        mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", c.body } }));
        mstest::expectOneError (session.check(), "T", "Test", c.line, c.message);
    }
}

// Writable properties pass, a BarObject's Duration among them (a line's is
// writable, a note-rest's not), and so does any write where the text shows
// no kind: a dictionary's key, a parameter the kit passes.
TEST (CheckerWrites, WritablePropertiesAndValuesOfNoKnownKindPass)
{
    Session session;
    mstest::loadOk (session, "T", mstest::pluginText ({ { "Test", "(fromKit) {\n\tbar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\n\tbar.BreakType = 1;\n"
                                                                   "\tfor each obj in bar {\n\t\tobj.Hidden = true;\n\t\tobj.Duration = 256;\n\t}\n"
                                                                   "\tfor each Text t in bar {\n\t\tt.Text = 'x';\n\t}\n"
                                                                   "\td = CreateDictionary();\n\td.Pitch = 60;\n\tfromKit.Pitch = 60;\n\treturn d;\n}" } }));
    const auto found = faultsOf (session);
    EXPECT_TRUE (found.isEmpty()) << found.joinIntoString ("\n");
}

// A SetMethod whose name a text computes (writer.SetMethod(name, Self,
// 'W_' & name)) used to switch off, for every text checked with it, the
// kinds of attached methods' parameters and the check of lower-case calls.
// Now only the methods it can attach (W_...) lose their parameters' kinds,
// and only its own text its lower-case calls' check.
TEST (CheckerAttachments, AComputedAttachmentWeakensOnlyWhatItCanAttach)
{
    Session session;
    mstest::loadOk (session, "A", mstest::pluginText ({
                                      { "Make", "() {\n\td = CreateDictionary();\n\tfor each name in CreateSparseArray('go') {\n"
                                                "\t\td.SetMethod(name, Self, 'W_' & name);\n\t}\n\td.SetMethod('count', Self, 'Count');\n\treturn d;\n}" },
                                      { "W_go", "(this, bar) {\n\treturn bar.StaffNum;\n}" },
                                      { "Count", "(this, staff) {\n\treturn staff.BarObjectCount;\n}" },
                                      { "Use", "() {\n\td = Make();\n\td.go(Sibelius.ActiveScore.NthStaff(1).NthBar(1));\n\td.anything();\n"
                                               "\treturn d.count(Sibelius.ActiveScore.NthStaff(1));\n}" },
                                  }));
    mstest::loadOk (session, "B", mstest::pluginText ({
                                      { "Test", "() {\n\td = CreateDictionary();\n\td.SetMethod('size', Self, 'Size');\n\td.sizes();\n"
                                                "\treturn d.size(Sibelius.ActiveScore.NthStaff(1).NthBar(1));\n}" },
                                      { "Size", "(this, bar) {\n\treturn bar.Duration;\n}" },
                                  }));
    const auto errors = session.check();
    juce::StringArray found;
    for (const auto& error : errors)
        found.add (error.toString());
    ASSERT_EQ (errors.size(), 3u) << found.joinIntoString ("\n");
    mstest::expectError (errors[0], "A", "Count", 14, "Staff has no member 'BarObjectCount' (the nearest it has is 'BarCount')");
    mstest::expectError (errors[1], "B", "Test", 5, "call to .sizes(), which no loaded plug-in attaches with SetMethod");
    mstest::expectError (errors[2], "B", "Size", 9, "Bar has no member 'Duration'");
}
} // namespace
