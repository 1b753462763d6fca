#include "tests/tools/cvt/plugin/NaturalScriptsFixture.h"
#include "tools/cvt/catalog/ObjectCatalog.h"

#include <gtest/gtest.h>

namespace
{
using cvttest::NaturalScripts;
using juce::String;
using juce::var;

/** Where a vocabulary teaches its constants to be used, as a script
    writes it: `$C` stands for the constant, `$D` for a degree that fits an
    interval quality. The place is met in a walk of the selection, so that a
    dry run, which calls nothing of the host, still reaches it; where the
    stand-in models the member the script also really runs. */
struct Place
{
    const char* vocab;
    const char* body; // on obj, a selected NoteRest
    bool modelled;
};

const Place places[] = {
    { "barlineTypes", "obj.ParentBar.AddSpecialBarline($C);", true },
    { "durations", "obj.ParentBar.AddNote(0, 60, $C);", true },
    { "accidentalStyles", "const note = obj[0];\n    note.AccidentalStyle = $C;", true },
    { "accidentals", "const note = obj[0];\n    if (note.Accidental == $C) {\n      print(\"the same\");\n    }", true },
    { "articulations", "obj.SetArticulation($C, true);", false },
    { "beams", "obj.Beam = $C;", true },
    { "noteheadStyles", "const note = obj[0];\n    note.NoteStyle = $C;", true },
    { "tupletStyles", "obj.ParentBar.AddTuplet(0, 1, 3, 2, 256, $C);", false },
    { "intervalTypes", "const note = obj[0];\n    note.Transpose($D, $C);", true },
    { "textStyles", "obj.ParentBar.AddText(0, \"Text\", $C);", true },
    { "lineStyles", "obj.ParentBar.AddLine(0, 256, $C);", true },
    { "clefStyles", "obj.ParentBar.AddClef(0, $C);", true },
    { "houseStyleElements", "Sibelius.ActiveScore.ApplyStyle(\"House.lib\", $C);", false },
    { "instrumentTypes", "Sibelius.ActiveScore.CreateInstrumentAtBottom($C);", true },
};

/** The source that uses the constant where its vocabulary teaches it, then
    prints the value the runner got for it; an interval quality, which joins
    no text, is only used. */
String scriptFor (const Place& place, const String& written, const String& name)
{
    // A degree on the scale of each quality: a third takes major and minor,
    // a fourth perfect, augmented and diminished.
    const auto degree = name == "IntervalMajor" || name == "IntervalMinor" ? "2" : "3";
    const auto body = String (place.body).replace ("$D", degree).replace ("$C", written);
    const auto use = "for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    " + body + "\n    break;\n  }\n}\n";
    return String (place.vocab) == "intervalTypes" ? use : use + "print(\"value \" + " + written + ");\n";
}

String printedValue (const cvt::VocabEntry* entry, const String& name)
{
    if (entry == nullptr)
        return name;
    const auto whole = (int) entry->value;
    return (double) whole == entry->value ? String (whole) : String (entry->value);
}
} // namespace

// Every constant a vocabulary of the teaching catalogue names, as the
// catalogue teaches it: a named number (SpecialBarlineDouble) written bare,
// an interval quality bare or as its name in quotes, a style or instrument id
// as a text. Each validates, reaches the host as the value it takes (3, not
// the name), and runs in the stand-in where it models the member. The named
// numbers used to be "undeclared variable", and their names in quotes passed
// the validator only to fail the whole run.
TEST (TaughtConstants, EveryConstantValidatesAndRunsWhereItIsTaught)
{
    const auto& vocabs = cvt::ObjectCatalog::tables().vocabs;
    int walked = 0;
    for (const auto& vocab : vocabs)
    {
        const auto place = std::find_if (std::begin (places), std::end (places), [&vocab] (const Place& p) { return vocab.id == p.vocab; });
        ASSERT_NE (place, std::end (places)) << "no place of use for the vocabulary " << vocab.id;

        // The named numbers, then the names (ids, interval qualities).
        std::vector<std::pair<String, const cvt::VocabEntry*>> constants;
        for (const auto& entry : vocab.entries)
            constants.emplace_back (String (entry.name), &entry);
        for (const auto& name : vocab.names)
            constants.emplace_back (String (name), nullptr);

        // A fresh score now and then keeps the score a run answers small.
        std::unique_ptr<NaturalScripts> host;
        for (size_t i = 0; i < constants.size(); ++i)
        {
            const auto& [name, entry] = constants[i];
            if (i % 40 == 0)
                host = std::make_unique<NaturalScripts>();
            const bool bare = entry != nullptr || vocab.id == "intervalTypes";
            juce::StringArray forms;
            if (bare)
                forms.add (name);
            if (entry == nullptr)
                forms.add ("\"" + name + "\"");
            for (const auto& written : forms)
            {
                const auto source = scriptFor (*place, written, name);
                SCOPED_TRACE (vocab.id + ": " + source.toStdString());
                ++walked;
                const auto prepared = host->prepare (source);
                ASSERT_TRUE (prepared.payload.ok()) << prepared.payload.errorText();
                const auto expected = vocab.id == "intervalTypes" ? String() : "value " + printedValue (entry, name);
                const auto dry = host->runPayload (prepared.payload.get(), true);
                EXPECT_TRUE (dry.endsWith (expected)) << dry;
                if (place->modelled)
                {
                    const auto real = host->runPayload (prepared.payload.get(), false);
                    EXPECT_TRUE (real.endsWith (expected)) << real;
                    EXPECT_FALSE (real.contains ("crashed") || real.contains ("error:")) << real;
                }
            }
        }
    }
    EXPECT_GT (walked, 900);
}

// A name the script declares is the script's own, in every scope, and a
// named number written as a text where the host takes its number is refused
// with the way to write it.
TEST (TaughtConstants, AScriptsOwnNameWinsAndAQuotedNumberConstantIsRefused)
{
    NaturalScripts host;
    EXPECT_EQ (host.run ("const Sharp = \"mine\";\nprint(Sharp);\nprint(\"then \" + Flat);"), "mine|then -1");
    EXPECT_EQ (host.run ("function quarter(Quarter: number) {\n  return Quarter + 1;\n}\nprint(\"\" + quarter(5));"), "6");

    const auto quoted = host.run ("const bar = Sibelius.ActiveScore.NthStaff(1).NthBar(1);\nbar.AddSpecialBarline(\"SpecialBarlineDouble\");");
    EXPECT_TRUE (quoted.startsWith ("refused: ")) << quoted;
    EXPECT_TRUE (quoted.contains ("write SpecialBarlineDouble without quotes (or its number, 3)")) << quoted;
    const auto property = host.run ("for (const obj of Sibelius.ActiveScore.Selection) {\n  if (obj.Type == \"NoteRest\") {\n    obj.Beam = \"NoBeam\";\n  }\n}");
    EXPECT_TRUE (property.contains ("write NoBeam without quotes (or its number, 1)")) << property;
}
