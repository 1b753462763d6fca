#include "tests/hosts/manuscript/Array.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/SparseArray.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/support/TestSupport.h"

#include <set>

using manuscript::HostMembers;
using manuscript::Session;
using manuscript::Value;

namespace
{
// The methods of a kind and the kinds it extends, as the host model lists
// them: each with the kind that lists it.
std::map<juce::String, const HostMembers::Method*> listedMethods (const juce::String& kind)
{
    std::map<juce::String, const HostMembers::Method*> methods;
    const auto& model = HostMembers::get();
    for (const auto& ancestor : model.lineage (kind))
        for (const auto& [name, method] : model.getKinds().at (ancestor).methods)
            methods.emplace (name, &method);
    return methods;
}

std::set<juce::String> listedProperties (const juce::String& kind)
{
    std::set<juce::String> properties;
    const auto& model = HostMembers::get();
    for (const auto& ancestor : model.lineage (kind))
        for (const auto& [name, property] : model.getKinds().at (ancestor).properties)
            properties.insert (name);
    return properties;
}
} // namespace

// The stand-in has every method the host model lists, on the type of each
// kind, and the model lists no name as a property and a method at once: 104
// of the 159 methods a script's kinds list (NoteRest.SetArticulation,
// Bar.AddTuplet, Staff.AddNote ...) validated and then ended the run in the
// stand-in, and Score.SystemCount was both.
TEST (HostModelMethods, EveryListedMethodIsModelledAndNoMemberIsListedTwice)
{
    const auto& model = HostMembers::get();
    Session session;
    std::map<juce::String, std::vector<const manuscript::ObjectType*>> typesOfKind;
    for (const auto& [name, type] : session.getHost().getTypes().getTypes())
        if (! type->getKinds().isEmpty())
            typesOfKind[type->getKinds()[0]].push_back (type.get());

    juce::StringArray faults;
    int checked = 0;
    for (const auto& [kind, listed] : model.getKinds())
    {
        const auto methods = listedMethods (kind);
        for (const auto& property : listedProperties (kind))
            if (methods.count (property) != 0)
                faults.add (kind + "." + property + " is listed as a property and as a method");
        // The containers of the language and the assistant's helpers are
        // no score objects (EveryListedMethodRunsOnARealScore runs the
        // containers' methods).
        if (! model.isHostKind (kind) || methods.empty())
            continue;
        // A kind others extend (BarObject) is met as one of them.
        if (typesOfKind[kind].empty() && ! model.descendants (kind).isEmpty())
            continue;
        if (typesOfKind[kind].empty())
            faults.add ("no type of the stand-in stands for a " + kind + ", which lists " + juce::String ((int) methods.size()) + " methods");
        for (const auto* type : typesOfKind[kind])
            for (const auto& [name, method] : methods)
            {
                ++checked;
                if (type->findMethod (name) == nullptr)
                    faults.add (kind + "." + name + " (listed by " + method->kind + ") has no method in the stand-in's " + type->getName());
            }
    }
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_GT (checked, 700);

    // The check itself finds a name listed twice.
    juce::String error;
    const auto twice = HostMembers::parse (R"({"kinds": [{"id": "Score", "extends": ""}], "members": {"Score": {"properties": [["SystemCount", false]], "methods": [["SystemCount", 0, 1]]}}})", error);
    ASSERT_TRUE (twice.has_value()) << error;
    EXPECT_TRUE (twice->findProperty ("Score", "SystemCount") != nullptr && twice->findMethod ("Score", "SystemCount") != nullptr);
}

namespace
{
// Where a script finds an object of each kind on the real score: a statement
// that sets o (score, staff, bar and system stand for the score, its first
// staff, that staff's second bar, the first whole one, and the system staff;
// First finds a bar's object by its Type).
const std::map<juce::String, const char*> objectOfKind = {
    { "Sibelius", "o = Sibelius;" },
    { "Score", "o = score;" },
    { "Selection", "o = score.Selection;" },
    { "Staff", "o = staff;" },
    { "SystemStaff", "o = system;" },
    { "Bar", "o = bar;" },
    { "NoteRest", "o = First(bar, 'NoteRest');" },
    { "Note", "o = First(bar, 'NoteRest')[0];" },
    { "Tuplet", "o = bar.AddTuplet(0, 2, 3, 2, 256);" },
    { "PageNumberChange", "o = bar.AddPageNumberAtStartOfBar();" },
    { "Barline", "score.Barlines.AddBarline(1, 2);\n\to = score.Barlines[0];" },
    { "Barlines", "o = score.Barlines;" },
    { "Bracket", "o = score.BracketsAndBraces.AddBracket(BracketBrace, 1, 2);" },
    { "BracketsAndBraces", "o = score.BracketsAndBraces;" },
    { "DynamicPart", "o = score.DynamicParts.CreatePartFromStaff(staff);" },
    { "DynamicPartCollection", "o = score.DynamicParts;" },
    { "InstrumentType", "o = staff.InitialInstrumentType;" },
    { "HitPointList", "o = score.HitPoints;" },
    { "VersionHistory", "o = score.GetVersions();\n\to.AddVersion('first');" },
    { "Version", "o = score.GetVersions().AddVersion('first');\n\to.AddComment('checked');" },
    { "SystemObjectPositions", "o = score.SystemObjectPositions;" },
    { "SoundInfo", "o = staff.SoundInfoAtPosition(1, 0);" },
    { "File", "o = Sibelius.GetFile(Dir & '/notes.txt');" },
    { "Folder", "o = Sibelius.GetFolder(Dir);" },
    { "Plugin", "o = Sibelius.Plugins[0];" },
    { "PluginList", "o = Sibelius.Plugins;" },
    { "SparseArray", "o = CreateSparseArray(3, 1, 2);" },
    { "Dictionary", "o = CreateDictionary('Width', 1);\n\to.SetMethod('Grow', Self, 'Grow');" },
};

// The bar objects the test puts in the first bar of the first staff and of
// the system staff beside the real score's own; First(bar, kind) finds each
// of the rest.
const std::set<juce::String> systemObjects = { "SystemTextItem", "SystemSymbolItem", "RitardLine", "RepeatTimeLine", "RehearsalMark", "TimeSignature", "KeySignature" };

// The fewest arguments of each method that takes any, by the kind that
// lists it; Dir is a folder the test fills.
const std::map<juce::String, const char*> fewestArguments = {
    { "Sibelius.Execute", "'flip'" },
    { "Sibelius.Cmd", "'Flip'" },
    { "Sibelius.IsValid", "score" },
    { "Sibelius.NthScore", "0" },
    { "Sibelius.ShowDynamicPart", "score.CurrentDynamicPart" },
    { "Sibelius.MoveActiveViewToBar", "2" },
    { "Sibelius.AppendLineToFile", "Dir & '/notes.txt', 'a line'" },
    { "Sibelius.AppendLineToRTFFile", "Dir & '/notes.txt', 'a line'" },
    { "Sibelius.AppendTextFile", "Dir & '/notes.txt', 'text'" },
    { "Sibelius.CalculateDegree", "'C', 'E', true" },
    { "Sibelius.CalculateInterval", "'C', 'E', true" },
    { "Sibelius.CloseAllWindowsForScore", "score, false" },
    { "Sibelius.CommandExists", "'flip'" },
    { "Sibelius.CreateFolder", "Dir & '/made'" },
    { "Sibelius.CreateRTFFile", "Dir & '/made.rtf'" },
    { "Sibelius.CreateTextFile", "Dir & '/made.txt'" },
    { "Sibelius.EarlierVersionIdFromName", "'Sibelius 7.5'" },
    { "Sibelius.FileExists", "Dir & '/notes.txt'" },
    { "Sibelius.FolderExists", "Dir" },
    { "Sibelius.FindCommandId", "'Flip'" },
    { "Sibelius.FindCommandName", "'flip'" },
    { "Sibelius.FindStyleId", "'Expression'" },
    { "Sibelius.GetElapsedCentiSeconds", "1" },
    { "Sibelius.GetElapsedMilliSeconds", "1" },
    { "Sibelius.GetElapsedSeconds", "1" },
    { "Sibelius.GetFile", "Dir & '/notes.txt'" },
    { "Sibelius.GetFolder", "Dir" },
    { "Sibelius.GetListOfCommandNamesInCategory", "'Notes'" },
    { "Sibelius.GetNotesForChord", "'Am7'" },
    { "Sibelius.GetNotesForGuitarChord", "First(bar, 'GuitarFrame')" },
    { "Sibelius.IsDynamicPartOpen", "score.CurrentDynamicPart" },
    { "Sibelius.IsFontFamilyInstalled", "'Arial'" },
    { "Sibelius.LaunchApplication", "'/opt/quorvia/quorvia-tools'" },
    { "Sibelius.MakeSafeFileName", "'a/b:c'" },
    { "Sibelius.Open", "Dir & '/missing.sib'" },
    { "Sibelius.PrependScreenreaderText", "'Bar 1'" },
    { "Sibelius.RandomSeed", "7" },
    { "Sibelius.ResetStopWatch", "1" },
    { "Sibelius.ReadTextFile", "Dir & '/notes.txt'" },
    { "Sibelius.ScreenreaderText", "'Bar 1'" },
    { "Sibelius.SetCurrentScoreViewType", "1" },
    { "Sibelius.MessageBox", "'hello'" },
    { "Score.NthStaff", "1" },
    { "Score.AddBars", "1" },
    { "Score.InsertBars", "1, 1" },
    { "Score.HideEmptyStaves", "1, 2, 1, 2" },
    { "Score.ShowEmptyStaves", "1, 2, 1, 2" },
    { "Score.CreateInstrument", "'instrument.wind.flute'" },
    { "Score.CreateInstrumentReturnStave", "'instrument.wind.flute'" },
    { "Score.CreateInstrumentAtTop", "'instrument.wind.flute'" },
    { "Score.CreateInstrumentAtTopReturnStave", "'instrument.wind.flute'" },
    { "Score.CreateInstrumentAtBottom", "'instrument.wind.flute'" },
    { "Score.CreateInstrumentAtBottomReturnStave", "'instrument.wind.flute'" },
    { "Score.ApplyStyle", "Dir & '/style.lib', 'TEXT'" },
    { "Score.Save", "Dir & '/saved.sib'" },
    { "Score.SaveAs", "Dir & '/saved.sib', 'SIBL'" },
    { "Score.SaveAsAudio", "Dir & '/saved.wav'" },
    { "Score.SaveAsCompressedAudio", "Dir & '/saved.mp3'" },
    { "Score.SaveAsEarlierVersion", "Dir & '/old.sib', '7_5'" },
    { "Score.SaveCopyAs", "Dir & '/copy.sib'" },
    { "Score.ExportHouseStyle", "Dir & '/style-out.lib'" },
    { "Score.ExportScoreAsPDF", "Dir & '/score.pdf'" },
    { "Score.ExportPartsAsPDF", "Dir & '/parts.pdf'" },
    { "Score.ClefStyleId", "'Bass'" },
    { "Score.GetLocationTime", "2, 0" },
    { "Score.InternalPageNumToExternalPageNum", "1" },
    { "Score.LineStyleId", "'Trill'" },
    { "Score.NoteStyleIndex", "'Cross'" },
    { "Score.RenameTextStyle", "'Expression', 'Expressive'" },
    { "Score.SetPlaybackPos", "2, 0" },
    { "Score.SaveAsSibelius2", "Dir & '/v2.sib'" },
    { "Score.SaveAsSibelius3", "Dir & '/v3.sib'" },
    { "Score.SaveAsSibelius4", "Dir & '/v4.sib'" },
    { "Score.SaveAsSibelius5", "Dir & '/v5.sib'" },
    { "Score.SaveAsSibelius6", "Dir & '/v6.sib'" },
    { "Score.SaveAsSibelius7", "Dir & '/v7.sib'" },
    { "Score.SaveAsSibelius7_5", "Dir & '/v75.sib'" },
    { "Score.SaveAsSibelius8", "Dir & '/v8.sib'" },
    { "Score.SaveAsSibelius8_5", "Dir & '/v85.sib'" },
    { "Score.SaveAsSibelius8_6", "Dir & '/v86.sib'" },
    { "Score.SaveAsSibelius2020_1", "Dir & '/v2020.sib'" },
    { "Score.StaveTypeId", "'Five lines'" },
    { "Score.SymbolExists", "'fermata'" },
    { "Score.SymbolIndex", "'fermata'" },
    { "Score.TextStyleId", "'Expression'" },
    { "Selection.SelectPassage", "1" },
    { "Selection.SelectSystemPassage", "1" },
    { "Selection.PasteToPosition", "1, 2, 0" },
    { "Selection.Transpose", "1, IntervalMajor" },
    { "Selection.ExcludeStaff", "2" },
    { "Selection.IncludeStaff", "3" },
    { "Staff.NthBar", "1" },
    { "Staff.AddNote", "256, 72, 128" },
    { "Staff.CurrentKeySignature", "1" },
    { "Staff.AddClef", "'clef.bass'" },
    { "Staff.AddLine", "0, 512, 'line.staff.slur.up'" },
    { "Staff.AddSymbol", "0, 1" },
    { "Staff.ResetSpaceAroundStaff", "true, true, 1, 2" },
    { "Staff.ScaleFactorChange", "75" },
    { "Staff.SetSound", "'woodwind.flutes.flute'" },
    { "Staff.SetSoundID", "'woodwind.flutes.flute'" },
    { "Staff.SoundIDAtPosition", "1, 0" },
    { "Staff.SoundInfoAtPosition", "1, 0" },
    { "SystemStaff.NthBar", "1" },
    { "SystemStaff.CurrentKeySignature", "1" },
    { "SystemStaff.CurrentTimeSignature", "1" },
    { "Bar.NthBarObject", "0" },
    { "Bar.AddNote", "0, 72, 256" },
    { "Bar.AddText", "0, 'dolce', 'text.staff.expression'" },
    { "Bar.AddLine", "0, 256, 'line.staff.hairpin.crescendo'" },
    { "Bar.AddTuplet", "0, 2, 3, 2, 256" },
    { "Bar.AddLyric", "0, 256, 'la'" },
    { "Bar.AddClef", "0, 'clef.bass'" },
    { "Bar.AddKeySignature", "0, 2, true" },
    { "Bar.AddKeySignatureFromText", "0, 'D', true" },
    { "Bar.AddTimeSignature", "3, 4, false, false" },
    { "Bar.AddTimeSignatureReturnObject", "3, 4, false, false" },
    { "Bar.AddGuitarFrame", "0, 'Dm7'" },
    { "Bar.AddSymbol", "0, 1" },
    { "Bar.AddInstrumentChange", "0, 'instrument.wind.flute'" },
    { "Bar.AddSpecialBarline", "SpecialBarlineDouble" },
    { "Bar.GetClefAt", "0" },
    { "Bar.GetKeySignatureAt", "0" },
    { "Bar.AddBarNumber", "10" },
    { "Bar.AddChordSymbolFromPitches", "0, CreateSparseArray(57, 60, 64, 67)" },
    { "Bar.AddComment", "0, 'check the tie'" },
    { "Bar.AddCommentWithName", "0, 'check the tie', 'Anna'" },
    { "Bar.AddGraphic", "Dir & '/picture.svg', 0" },
    { "Bar.AddGraphicToBlankPage", "Dir & '/picture.svg', 1, 10, 10" },
    { "Bar.AddLiveTempoTapPoint", "256" },
    { "Bar.AddTextToBlankPage", "10, 10, 'Preface', 'text.blankpage.plain'" },
    { "Bar.GetInstrumentTypeAt", "0" },
    { "Bar.InsertBarRest", "2" },
    { "BarObject.GetIsInVoice", "1" },
    { "BarObject.SetVoice", "2" },
    { "BarObject.RemoveVoice", "3" },
    { "BarObject.GetPlayedOnNthPass", "1" },
    { "BarObject.SetPlayedOnNthPass", "2, false" },
    { "BarObject.TimeOnNthPass", "1" },
    { "NoteRest.AddNote", "79" },
    { "NoteRest.RemoveNote", "o[0]" },
    { "NoteRest.GetArticulation", "AccentArtic" },
    { "NoteRest.SetArticulation", "AccentArtic, true" },
    { "NoteRest.AddAcciaccaturaBefore", "74" },
    { "NoteRest.Transpose", "1, IntervalMajor" },
    { "NoteRest.AddAppoggiaturaBefore", "74" },
    { "Note.Transpose", "1, IntervalMajor" },
    { "Tuplet.AddNote", "256, 72, 256" },
    { "Tuplet.AddNestedTuplet", "0, 3, 2, 128" },
    { "PageNumberChange.SetFormatChangeOnly", "true" },
    { "PageNumberChange.SetHideOrShow", "1" },
    { "PageNumberChange.SetPageNumber", "5" },
    { "PageNumberChange.SetPageNumberFormat", "0" },
    { "GuitarFrame.GetPitchOfNthString", "1" },
    { "GuitarFrame.GetPositionOfFingerOnNthString", "2" },
    { "GuitarFrame.GetEndStringForNthBarre", "0" },
    { "GuitarFrame.GetStartStringForNthBarre", "0" },
    { "GuitarFrame.GetPositionOfFingerForNthBarre", "0" },
    { "GuitarFrame.IsNthStringPartOfBarre", "1" },
    { "GuitarFrame.NthStringHasClosedMarkingAtNut", "6" },
    { "GuitarFrame.NthStringHasOpenMarkingAtNut", "1" },
    { "GuitarScaleDiagram.GetDotFingeringsOnNthString", "1" },
    { "GuitarScaleDiagram.GetDotSymbolsOnNthString", "1" },
    { "GuitarScaleDiagram.GetPitchesOfDotsOnNthString", "1" },
    { "GuitarScaleDiagram.GetPitchOfNthString", "1" },
    { "Barlines.AddBarline", "1, 3" },
    { "Barlines.DeleteNthBarline", "0" },
    { "DynamicPart.AddStaffToPart", "score.NthStaff(2)" },
    { "DynamicPart.DeleteStaffFromPart", "staff" },
    { "DynamicPart.IncludesStaff", "staff" },
    { "DynamicPartCollection.CreatePartFromStaff", "staff" },
    { "DynamicPartCollection.DeletePart", "o.CreatePartFromStaff(staff)" },
    { "InstrumentType.PitchOfNthString", "1" },
    { "HitPointList.CreateHitPoint", "1500, 'door'" },
    { "HitPointList.Remove", "0" },
    { "HitPointList.ShiftTimes", "250" },
    { "VersionHistory.DeleteNthVersion", "0" },
    { "VersionHistory.GetNthVersion", "0" },
    { "Version.AddComment", "'again'" },
    { "Version.GetNthComment", "0" },
    { "Version.DeleteNthComment", "0" },
    { "BracketsAndBraces.AddBracket", "BracketSub, 2, 3" },
    { "BracketsAndBraces.DeleteNthBracket", "0" },
    { "SystemObjectPositions.GetNthStaffShowsSystemObjects", "1" },
    { "SystemObjectPositions.SetNthStaffShowsSystemObjects", "3, true" },
    { "File.Rename", "'renamed.txt'" },
    { "Plugin.MethodExists", "'Run'" },
    { "Plugin.DataExists", "'Version'" },
    { "PluginList.Contains", "'Helper'" },
    { "SparseArray.Slice", "1" },
    { "SparseArray.push", "4" },
    { "SparseArray.includes", "4" },
    { "SparseArray.indexOf", "4" },
    { "Dictionary.PropertyExists", "'Width'" },
    { "Dictionary.MethodExists", "'Grow'" },
    { "Dictionary.CallMethod", "'Grow'" },
    { "Dictionary.SetMethod", "'Shrink', Self, 'Grow'" },
};

// What a call with its fewest arguments meets on this score that the host
// refuses too, by the kind that lists the method: a part must name a staff
// it does not hold yet, a hit point list must hold one to remove, and the
// like are set up above; these stay refusals.
const std::map<juce::String, const char*> refusedAsTheHostRefuses = {
    // A note-rest, and a tuplet with its note-rests, stand in one voice.
    { "NoteRest.SetAllVoices", "stands in one voice only" },
    { "Tuplet.SetAllVoices", "stands in one voice only" },
    // The lists are the assistant's own names for a script's list (its
    // runner carries them out); a plug-in's SparseArray has Push and the rest.
    { "SparseArray.push", "has no method 'push'" },
    { "SparseArray.includes", "has no method 'includes'" },
    { "SparseArray.indexOf", "has no method 'indexOf'" },
};

int topLevelCommas (const juce::String& text)
{
    int depth = 0, commas = 0;
    bool quoted = false;
    for (const auto c : text)
    {
        if (c == '\'')
            quoted = ! quoted;
        else if (! quoted && c == '(')
            ++depth;
        else if (! quoted && c == ')')
            --depth;
        else if (! quoted && depth == 0 && c == ',')
            ++commas;
    }
    return commas;
}

// A bar's first object of a kind, by its Type.
const juce::String first = "(container, kind) {\n\tfor each obj in container {\n\t\tif (obj.Type = kind) {\n\t\t\treturn obj;\n\t\t}\n\t}\n\treturn null;\n}";

// The real score with an object of every kind of bar object no chorale
// holds, a second and third staff to work on, an installed plug-in and a
// folder of files.
struct RealScoreHost
{
    qvtest::TempFolder folder;
    juce::var json = musicxml::RealScores::json ("bach_bwv66.6.mxl");

    std::shared_ptr<manuscript::FakeScore> fresh()
    {
        auto score = manuscript::FakeScoreJson::fromJson (json);
        auto& bar = *score->staves[0]->bars[1];
        auto& chord = bar.addGuitarFrame (0);
        chord.name = "C";
        chord.frets = { -1, 3, 2, 0, 1, 0 };
        chord.barres = { { 1, 2, 5 } };
        chord.closePitches = { 60, 64, 67 };
        for (const auto* kind : { "AnnotationItem", "Comment", "SymbolItem", "InstrumentChange", "LyricItem" })
            bar.addObject (kind, 0);
        bar.addObject ("Clef", 0).styleId = "clef.treble";
        bar.addObject ("BarRest", 0).voice = 2;
        auto diagram = std::make_shared<manuscript::FakeGuitarScaleDiagram>();
        diagram->bar = bar.weak_from_this();
        diagram->dots = { { { 3, 2, 0 }, { 5, 4, 0 } } };
        bar.objects.push_back (diagram);
        bar.addObject ("SpecialBarline", bar.length);
        bar.addGraphic (0, folder.get().getChildFile ("picture.svg").getFullPathName());
        bar.addText (0, "dolce");
        for (const auto* style : { "line.staff.plain", "line.staff.slur.up", "line.staff.hairpin.crescendo", "line.staff.hairpin.diminuendo", "line.staff.trill",
                                   "line.staff.octava.plus8", "line.staff.gliss.straight", "line.staff.pedal", "line.staff.arpeggio" })
            bar.addLine (style, 0, 256);
        auto& system = *score->systemStaff->bars[1];
        system.addText (0, "Allegro", "text.system.tempo");
        system.addObject ("SystemSymbolItem", 0);
        system.addObject ("RehearsalMark", 0).text = "A";
        system.addLine ("line.system.repeat.1st", 0, 1024);
        system.addRitardLine (0, 512, 60.0);
        system.keySignatures.push_back (std::make_shared<manuscript::FakeKeySignature> ("G", true));
        score->setTimeSignature (2, 4, 4);
        for (auto* groups : { &score->barlineGroups, &score->brackets })
        {
            groups->push_back (std::make_shared<manuscript::FakeStaffGroup>());
            groups->back()->bottomStaveNum = 4;
        }
        bar.numBlankPagesBefore = 1;
        score->staves[0]->initialInstrumentType->styleId = "instrument.strings.violin";
        score->selection->selectPassage (1, 2, 1, 2);
        score->hitPoints.push_back (std::make_shared<manuscript::FakeHitPoint>());
        return score;
    }

    void fillFolder()
    {
        for (const auto* name : { "notes.txt", "picture.svg", "style.lib", "first.sib" })
            folder.get().getChildFile (name).replaceWithText ("stand-in file\n");
    }

    /** The object a getter of objectOfKind gives on a fresh score, in the session. */
    Value object (Session& session, const juce::String& getter)
    {
        fillFolder();
        session.getHost().installedPlugins = { { "Helper", "Helper.plg" } };
        session.setScore (fresh());
        const auto text = mstest::pluginText ({ { "Dir", folder.get().getFullPathName() },
                                                { "First", first },
                                                { "Get", "() {\n\tscore = Sibelius.ActiveScore;\n\tstaff = score.NthStaff(1);\n\tbar = staff.NthBar(2);\n\tsystem = score.SystemStaff;\n\t"
                                                             + getter + "\n\treturn o;\n}" } });
        mstest::loadOk (session, "G", text);
        const auto got = session.call ("G", "Get");
        EXPECT_TRUE (got.returned()) << getter << ": " << got.error.toString();
        return got.value;
    }

    /** The call's outcome: "" for a value of the listed type, else what went wrong. */
    juce::String run (const juce::String& kind, const juce::String& getter, const juce::String& method, const juce::String& arguments, const juce::String& returns)
    {
        fillFolder();
        Session session;
        session.getHost().installedPlugins = { { "Helper", "Helper.plg" } };
        session.getHost().commandIds = { { "Flip", "flip" } };
        const auto helper = mstest::pluginText ({ { "Version", "2" }, { "Run", "() {\n\treturn 1;\n}" } });
        mstest::loadOk (session, "Helper", helper);
        session.setScore (fresh());
        const auto body = "() {\n\tscore = Sibelius.ActiveScore;\n\tstaff = score.NthStaff(1);\n\tbar = staff.NthBar(2);\n\tsystem = score.SystemStaff;\n\t" + getter
                          + "\n\tif (IsObject(o) = false) {\n\t\treturn 'no " + kind + "';\n\t}\n\treturn o." + method + "(" + arguments + ");\n}";
        const auto text = mstest::pluginText ({ { "Dir", folder.get().getFullPathName() },
                                                { "First", first },
                                                { "Grow", "(this) {\n\treturn this.Width + 1;\n}" },
                                                { "Test", body } });
        const auto errors = session.load ("T", text);
        if (! errors.empty())
            return "does not load: " + errors.front().toString();
        const auto call = session.call ("T", "Test");
        if (! call.returned())
            return call.error.message;
        if (call.value.isText() && call.value.getText() == "no " + kind)
            return "no " + kind + " found with " + getter;
        if (! mstest::hasListedType (call.value, returns))
            return "answers " + call.value.describe() + ", listed " + returns;
        return {};
    }
};
} // namespace

// Every method the host model lists, on an object of each kind that has it,
// runs in the stand-in on a real chorale with its fewest arguments and
// answers a value of the type the model lists; none ends the run for want
// of the method ("a NoteRest has no method 'SetArticulation' in this
// runner"), and where the host refuses a call the stand-in refuses it with
// the host's reason.
TEST (HostModelMethods, EveryListedMethodRunsOnARealScoreWithItsFewestArguments)
{
    const auto& model = HostMembers::get();
    RealScoreHost host;
    juce::StringArray faults;
    std::set<juce::String> argumentsUsed;
    int runs = 0;
    for (const auto& [kind, listed] : model.getKinds())
    {
        if (kind == "Helpers")
            continue; // the assistant's own, run through its plug-in (test_cvt_runner)
        const auto methods = listedMethods (kind);
        if (methods.empty())
            continue;
        juce::String getter;
        if (const auto found = objectOfKind.find (kind); found != objectOfKind.end())
            getter = found->second;
        else if (systemObjects.count (kind) != 0)
            getter = "o = First(system.NthBar(2), '" + kind + "');";
        else if (! model.descendants (kind).isEmpty())
            continue; // met as the kinds extending it
        else if (model.lineage (kind).contains ("BarObject"))
            getter = "o = First(bar, '" + kind + "');";
        else
        {
            faults.add ("no object of the kind " + kind + " to run its methods on");
            continue;
        }
        for (const auto& [name, method] : methods)
        {
            const auto listedAs = method->kind + "." + name;
            juce::String arguments;
            if (method->minArguments > 0)
            {
                const auto found = fewestArguments.find (listedAs);
                if (found == fewestArguments.end())
                {
                    faults.add (listedAs + ": the test gives no arguments for it");
                    continue;
                }
                arguments = found->second;
                argumentsUsed.insert (listedAs);
                if (topLevelCommas (arguments) + 1 != method->minArguments)
                    faults.add (listedAs + ": the test gives " + juce::String (topLevelCommas (arguments) + 1) + " arguments, not its fewest, " + juce::String (method->minArguments));
            }
            ++runs;
            const auto outcome = host.run (kind, getter, name, arguments, method->returns);
            auto refusal = refusedAsTheHostRefuses.find (kind + "." + name);
            if (refusal == refusedAsTheHostRefuses.end())
                refusal = refusedAsTheHostRefuses.find (listedAs);
            if (refusal != refusedAsTheHostRefuses.end())
            {
                if (! outcome.contains (refusal->second))
                    faults.add (kind + "." + name + ": expected the refusal \"" + refusal->second + "\", got \"" + outcome + "\"");
            }
            else if (outcome.isNotEmpty())
                faults.add (kind + "." + name + "(" + arguments + "): " + outcome);
        }
    }
    for (const auto& [member, arguments] : fewestArguments)
        if (argumentsUsed.count (member) == 0)
            faults.add (member + ": arguments given for a method the model does not list");
    EXPECT_TRUE (faults.isEmpty()) << faults.size() << " faults\n" << faults.joinIntoString ("\n");
    EXPECT_GT (runs, 700);
}

// A typed walk the checker lets through finds something in the stand-in:
// for every kind a real score's objects are walked as, each kind the host
// model says its typed walk finds is one the stand-in's walk takes (the
// checker refuses the rest: for each Bar over a Score walks nothing).
TEST (HostModelMethods, EveryTypedWalkTheCheckerPassesRunsInTheStandIn)
{
    const auto& model = HostMembers::get();
    RealScoreHost host;
    juce::StringArray faults;
    int walks = 0;
    for (const auto& [kind, getter] : objectOfKind)
    {
        if (! model.isHostKind (kind))
            continue;
        const auto finds = model.typedWalkFinds (kind);
        if (finds.empty())
            continue;
        Session session;
        const auto value = host.object (session, getter);
        const auto object = value.as<manuscript::HostObject>();
        if (object == nullptr || object->getType().getWalker() == nullptr)
        {
            faults.add (kind + ": the stand-in cannot walk it, and the host model says its walk finds " + juce::String ((int) finds.size()) + " kinds");
            continue;
        }
        for (const auto& found : finds)
        {
            ++walks;
            try
            {
                object->getType().getWalker() (session.getHost(), object->getModel(), found);
            }
            catch (const manuscript::ScriptError& e)
            {
                faults.add ("for each " + found + " over a " + kind + ": " + e.getDiagnostic().message);
            }
        }
    }
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    EXPECT_GT (walks, 40);
}
