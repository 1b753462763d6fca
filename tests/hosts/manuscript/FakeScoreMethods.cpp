// The score's members beyond its music: saving in Sibelius's earlier formats
// and copies, exporting, its styles by name, new instruments at the top, its
// versions, empty staves, the staves that show system objects; the
// selection's transposition and staves left out; the parts and instrument
// types. What only lays the score out or changes the view is recorded in
// the host's actions.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/ModelMembers.h"

#include <algorithm>
#include <limits>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // The member's name goes along as where, so that a conversion error can say which call it came
    // from.
    int whole (const Value& v, const juce::String& where) { return (int) ops::toInteger (v, where); }

    // Notes a call as text in the host's actions: the member, then its arguments as describe()
    // shows them, in brackets and parted by commas. A call without arguments is noted as the bare
    // name, without brackets.
    void record (Host& host, const juce::String& member, const Args& args)
    {
        juce::StringArray parts;
        for (const auto& a : args)
            parts.add (a.describe());
        host.getRecord().actions.push_back (member + (args.empty() ? juce::String() : "(" + parts.joinIntoString (", ") + ")"));
    }

    // Passed as the folder index by members that take no folder. No argument count is greater than
    // this value, so fileArgument never looks for one.
    constexpr size_t noFolder = std::numeric_limits<size_t>::max();

    // A file a save or an export names: a full path, or a name in the
    // folder given after it.
    juce::File fileArgument (const Args& args, size_t folderIndex, const juce::String& where)
    {
        auto path = ops::toText (args[0], where);
        // Slashes at the folder's end are trimmed before one is put back, so "/tmp/out/" and
        // "a.sib" give "/tmp/out/a.sib".
        if (args.size() > folderIndex)
            path = ops::toText (args[folderIndex], where).trimCharactersAtEnd ("/") + "/" + path;
        // Checked after the folder is joined on, so a bare name passes when its folder is a full
        // path. juce::File expects an absolute path, so a relative one has to be refused before
        // the next line.
        if (! juce::File::isAbsolutePath (path))
            throw ScriptError (where + " needs a full path, not '" + path + "'");
        return juce::File (path);
    }

    // A one-line marker in place of the file Sibelius writes; false where
    // the folder is not there.
    bool writeMarker (Host& host, const FakeScore& s, const juce::File& file, const juce::String& what)
    {
        // Folders are not created for the script: a missing one is an ordinary false, not an
        // error, and nothing is written.
        if (! file.getParentDirectory().isDirectory())
            return false;
        juce::String marker;
        marker << what << " (stand-in): " << (int) s.staves.size() << " staves, " << (int) s.systemStaff->bars.size() << " bars\n";
        if (! file.replaceWithText (marker))
            return false;
        // The host hears of the file only once the text is on disk, so a failed write leaves no
        // "saved" entry.
        host.touch (file, "saved");
        return true;
    }

    // A style's id by the name it shows: the last part of its id
    // ("Expression": text.staff.expression), or the name a text style was
    // renamed to; empty for a name no style of the vocabulary has.
    juce::String styleIdNamed (const juce::String& slice, const juce::String& name, const FakeScore* score)
    {
        // Renamed styles are tried first and must match exactly, capitals included. Only the text
        // styles have such names; for another slice, or without a score, the search goes straight
        // to the vocabulary.
        if (score != nullptr)
            for (const auto& [id, shown] : score->renamedTextStyles)
                if (slice == "textStyles" && shown == name)
                    return id;
        // Capitals, spaces, hyphens and underscores are dropped on both sides: "Chord Symbol"
        // becomes "chordsymbol" and fits an id whose last part is "chord_symbol". If several ids
        // fit, the first in the slice is returned.
        const auto wanted = name.toLowerCase().removeCharacters (" ");
        for (const auto& id : HostMembers::get().nameSlice (slice))
            if (id.fromLastOccurrenceOf (".", false, false).toLowerCase().removeCharacters (" _-") == wanted.removeCharacters ("_-"))
                return id;
        return {};
    }

    // Turns the reference a handler gets into an owning pointer, which wrapping and the version
    // history need. The score must already be held by a shared_ptr, or shared_from_this throws.
    std::shared_ptr<FakeScore> lockedScore (FakeScore& s) { return s.shared_from_this(); }

    // createInstrument hands back a plain reference, while wrap takes the shared pointer, so the
    // staff is looked up by address among the score's own. A staff not found there gives an empty
    // value.
    Value wrapStaff (Host& host, FakeScore& score, const FakeStaff& staff)
    {
        for (const auto& held : score.staves)
            if (held.get() == &staff)
                return host.getTypes().wrap ("Staff", held);
        return {};
    }

    int staffNumberOf (const Value& v, const FakeScore& score, const juce::String& where)
    {
        // A staff, or its number.
        int n = 0;
        // An object that is not a staff leaves n at 0, which the range check below turns into the
        // same error as a wrong number.
        if (const auto object = v.as<HostObject>())
        {
            if (auto* staff = dynamic_cast<FakeStaff*> (&object->getModel()))
                n = staff->staffNum;
        }
        else
            n = whole (v, where);
        // After this check n lies between 1 and the number of staves, so callers may use n - 1 as
        // an index.
        if (n < 1 || n > (int) score.staves.size())
            throw ScriptError (where + " takes a staff of the score, not " + v.describe());
        return n;
    }

    // Finds the part by identity, not by name, so a part of another score is refused even if it
    // looks the same. A value that is no part at all leaves the pointer null and ends in the same
    // error. The reference returned belongs to the score's list.
    FakeDynamicPart& partArgument (const Value& v, FakeScore& score, const juce::String& where)
    {
        const auto object = v.as<HostObject>();
        auto* part = object != nullptr ? dynamic_cast<FakeDynamicPart*> (&object->getModel()) : nullptr;
        for (const auto& held : score.parts)
            if (held.get() == part)
                return *held;
        throw ScriptError (where + " takes a part of the score, not " + v.describe());
    }

    // A rest is a note-rest whose notes are empty, so a bar of rests counts as empty, as does a
    // bar with no note-rests.
    bool holdsNotes (const FakeBar& bar)
    {
        return std::any_of (bar.noteRests.begin(), bar.noteRests.end(), [] (const auto& nr) { return ! nr->notes.empty(); });
    }

    // The open strings of an instrument: its own, else those its style names.
    std::vector<int> stringsOf (const FakeInstrumentType& t)
    {
        // Strings set on the type itself win over those guessed from its style id. The lists below
        // run from the lowest string up, the order PitchOfNthString counts in.
        if (! t.strings.empty())
            return t.strings;
        const auto style = t.styleId.toLowerCase();
        if (style.contains ("violin"))
            return { 55, 62, 69, 76 };
        if (style.contains ("viola"))
            return { 48, 55, 62, 69 };
        if (style.contains ("violoncello") || style.contains ("cello"))
            return { 36, 43, 50, 57 };
        // The basses have to be tested before the guitar: "bass.guitar" also contains "guitar" and
        // would otherwise get six strings instead of four.
        if (style.contains ("double.bass") || style.contains ("contrabass") || style.contains ("bass.guitar") || style.contains ("electric.bass"))
            return { 28, 33, 38, 43 };
        if (style.contains ("guitar"))
            return { 40, 45, 50, 55, 59, 64 };
        // For other instruments the list is empty: NumStrings answers 0 and PitchOfNthString
        // refuses any number.
        return {};
    }

    // What a VersionHistory object holds. The pointer is weak, so a history a plug-in keeps does
    // not keep the score alive; the versions themselves live in the score.
    struct VersionsModel : HostModel
    {
        std::weak_ptr<FakeScore> score;
    };

    // Each VersionHistory member goes through here, so one used after its score is gone raises a
    // script error instead of reading a null pointer.
    std::shared_ptr<FakeScore> scoreOf (const VersionsModel& m)
    {
        auto score = m.score.lock();
        if (score == nullptr)
            throw ScriptError ("the score of this version history is closed");
        return score;
    }

    // Picks an element by a script's index, counted from 0: in a list of 2, 0 and 1 are taken
    // while -1 and 2 throw. It returns the element, not the shared pointer that holds it, so
    // callers that wrap it look the pointer up again.
    template <typename T>
    T& nth (std::vector<std::shared_ptr<T>>& list, const Value& v, const juce::String& where)
    {
        const auto n = whole (v, where);
        if (n < 0 || n >= (int) list.size())
            throw ScriptError (where + ": there is no " + juce::String (n) + " of " + juce::String ((int) list.size()) + " (counted from 0)");
        return *list[(size_t) n];
    }
} // namespace

// Pairs of the name shown and the id. The id uses an underscore for the dot because it also ends a
// method name, as in SaveAsSibelius7_5.
const std::vector<std::pair<juce::String, juce::String>>& earlierScoreVersions()
{
    // The SaveAsSibelius methods and SaveAsEarlierVersion both read this table, so a new row
    // reaches both. The name goes into the marker text as well.
    static const std::vector<std::pair<juce::String, juce::String>> versions {
        { "Sibelius 2", "2" },     { "Sibelius 3", "3" },       { "Sibelius 4", "4" },     { "Sibelius 5", "5" },
        { "Sibelius 6", "6" },     { "Sibelius 7", "7" },       { "Sibelius 7.5", "7_5" }, { "Sibelius 8", "8" },
        { "Sibelius 8.5", "8_5" }, { "Sibelius 8.6", "8_6" },   { "Sibelius 2020.1", "2020_1" },
    };
    return versions;
}

// Registers the handlers that run when a script calls a member. The two numbers after a method's
// name are the fewest and the most arguments it takes. Handlers read the required ones from args
// without looking at its size, so a lower minimum needs a size check in the handler too.
void registerScoreMethodTypes (TypeRegistry& types)
{
    // This reference is used again after other types have been added further down, so the registry
    // has to keep its entries where they are.
    auto& scoreType = types.add ("Score");

    // Saving and exporting: a marker file where Sibelius writes its own.
    for (const auto& [name, id] : earlierScoreVersions())
        scoreType.method<FakeScore> ("SaveAsSibelius" + id, 1, 2, [member = "Score.SaveAsSibelius" + id, name = name] (Host& host, FakeScore& s, Args& args)
                                 { return Value::boolean (writeMarker (host, s, fileArgument (args, 1, member), name + " score")); });
    scoreType
        .method<FakeScore> ("SaveAsEarlierVersion", 2, 3, [] (Host& host, FakeScore& s, Args& args)
                            {
            // (file, version id [, folder]): the id as EarlierVersionIdFromName gives it.
            const auto id = ops::toText (args[1], "Score.SaveAsEarlierVersion");
            // Only the id is compared, and exactly: "7_5" is known, "Sibelius 7.5" is not. An
            // unknown id answers false before the file argument is looked at, so a bad path raises
            // no error in that case.
            for (const auto& [name, known] : earlierScoreVersions())
                if (known == id)
                    return Value::boolean (writeMarker (host, s, fileArgument (args, 2, "Score.SaveAsEarlierVersion"), name + " score"));
            return Value::boolean (false); })
        .method<FakeScore> ("SaveCopyAs", 1, 2, [] (Host& host, FakeScore& s, Args& args)
                            {
            // A copy: the score keeps its own file name.
            const auto file = fileArgument (args, 1, "Score.SaveCopyAs");
            const bool ok = writeMarker (host, s, file, "Sibelius score");
            // Only a copy that was really written is listed, and fileName is left alone.
            if (ok)
                s.savedFiles.add (file.getFullPathName());
            return Value::boolean (ok); })
        .method<FakeScore> ("ExportHouseStyle", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            { return Value::boolean (writeMarker (host, s, fileArgument (args, noFolder, "Score.ExportHouseStyle"), "house style")); })
        .method<FakeScore> ("ExportScoreAsPDF", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            {
            // The PDF the test gives, as SaveAs with 'PDF' writes it.
            const auto file = fileArgument (args, noFolder, "Score.ExportScoreAsPDF");
            // Noted before the export is tried, so the list also holds attempts that answer false.
            s.pdfExports.add ("ExportScoreAsPDF " + file.getFullPathName());
            // The order of the tests matters: the data is read only once it is known to be there,
            // and the write is tried only in a folder that exists. Without a PDF given by the test
            // the export fails.
            if (! s.pdfToWrite.has_value() || ! file.getParentDirectory().isDirectory() || ! file.replaceWithData (s.pdfToWrite->getData(), s.pdfToWrite->getSize()))
                return Value::boolean (false);
            host.touch (file, "saved");
            return Value::boolean (true); })
        .method<FakeScore> ("ExtractParts", 0, 2, [] (Host& host, FakeScore& s, Args& args)
                            {
            // ([show options [, folder]]): a marker file for each part but the
            // full score, in the folder given, else beside the score's file.
            record (host, "Score.ExtractParts", args);
            // A folder argument wins over the score's own place. A score with no file name and no
            // folder argument ends up with an empty File, which the next test catches.
            auto folder = args.size() > 1 ? juce::File (ops::toText (args[1], "Score.ExtractParts"))
                                          : (s.fileName.isNotEmpty() ? juce::File (s.fileName).getParentDirectory() : juce::File());
            // With nowhere to write, the call ends quietly; it has been recorded already, so the
            // attempt can still be seen in the actions.
            if (folder == juce::File() || ! folder.isDirectory())
                return Value();
            // Part names may hold characters a file name cannot, so each is cleaned first; a part
            // "Violin 1" becomes "Violin 1.sib". The result of a single write is not passed on.
            for (const auto& part : s.parts)
                if (! part->isFullScore)
                    writeMarker (host, s, folder.getChildFile (juce::File::createLegalFileName (part->name) + ".sib"), "part " + part->name);
            return Value(); })
        .method<FakeScore> ("ApplyStyle", 2, 8, [] (Host& host, FakeScore& s, Args& args)
                            {
            // (house style file, element [, element ...]): each element one
            // the house style vocabulary names; the file must be there.
            const auto file = fileArgument (args, noFolder, "Score.ApplyStyle");
            // Unlike the exports, which answer false when they cannot write, a missing house style
            // stops the script with an error.
            if (! file.existsAsFile())
                throw ScriptError ("Score.ApplyStyle: there is no house style file " + file.getFullPathName());
            juce::StringArray elements;
            // Starts at 1 because argument 0 is the file; the minimum of two arguments means at
            // least one element follows.
            for (size_t i = 1; i < args.size(); ++i)
            {
                const auto element = ops::toText (args[i], "Score.ApplyStyle");
                // Every element is checked before anything is noted, so one wrong name leaves
                // neither a "read" entry nor an applied style behind.
                if (! HostMembers::get().nameSlice ("houseStyleElements").contains (element))
                    throw ScriptError ("Score.ApplyStyle: " + element + " is not a house style element");
                elements.add (element);
            }
            host.touch (file, "read");
            // One entry per call: the full path, then the elements, all parted by spaces.
            s.appliedStyles.add (file.getFullPathName() + " " + elements.joinIntoString (" "));
            return Value(); });

    // Styles, notehead styles and symbols by name.
    for (const auto& [member, slice] : { std::pair { "ClefStyleId", "clefStyles" }, { "LineStyleId", "lineStyles" }, { "TextStyleId", "textStyles" } })
        scoreType.method<FakeScore> (member, 1, 1, [member = juce::String ("Score.") + member, slice = juce::String (slice)] (Host&, FakeScore& s, Args& args)
                                 { return Value::text (styleIdNamed (slice, ops::toText (args[0], member), &s)); });
    scoreType
        .method<FakeScore> ("StaveTypeId", 1, 1, [] (Host&, FakeScore&, Args& args)
                            {
            // The stand-in knows no staff types by name.
            (void) ops::toText (args[0], "Score.StaveTypeId");
            // Empty text is also what the other style lookups answer for a name they do not know.
            return Value::text ({}); })
        .method<FakeScore> ("RenameTextStyle", 2, 2, [] (Host&, FakeScore& s, Args& args)
                            {
            // The lookup knows earlier renamings, so a style renamed from "Expression" to "Loud"
            // can be renamed again by asking for "Loud".
            const auto id = styleIdNamed ("textStyles", ops::toText (args[0], "Score.RenameTextStyle"), &s);
            // Without this check an unknown name would store its new name under an empty id.
            if (id.isEmpty())
                throw ScriptError ("Score.RenameTextStyle: no text style is named " + args[0].describe());
            // Keyed by id, so a second renaming replaces the first and does not add another entry.
            s.renamedTextStyles[id] = ops::toText (args[1], "Score.RenameTextStyle");
            return Value(); })
        .method<FakeScore> ("NoteStyleIndex", 1, 1, [] (Host&, FakeScore&, Args& args)
                            {
            // "Cross" or "CrossNoteStyle": the notehead styles' vocabulary; -1 for another name.
            const auto name = ops::toText (args[0], "Score.NoteStyleIndex").removeCharacters (" ");
            // Spaces are gone from the name by now and capitals do not count, so "cross note
            // style" finds CrossNoteStyle too.
            for (const auto& [constant, value] : HostMembers::get().valueSlice ("noteheadStyles"))
                if (constant.equalsIgnoreCase (name) || constant.equalsIgnoreCase (name + "NoteStyle"))
                    return Value::integer ((int) value);
            return Value::integer (-1); })
        .method<FakeScore> ("SymbolExists", 1, 1, [] (Host& host, FakeScore&, Args& args)
                            { return Value::boolean (host.symbols.count (ops::toText (args[0], "Score.SymbolExists")) != 0); })
        .method<FakeScore> ("SymbolIndex", 1, 1, [] (Host& host, FakeScore&, Args& args)
                            {
            const auto found = host.symbols.find (ops::toText (args[0], "Score.SymbolIndex"));
            // Reads the same map as SymbolExists, so -1 comes back exactly when that answers
            // false.
            return Value::integer (found != host.symbols.end() ? found->second : -1); })
        .method<FakeScore> ("InternalPageNumToExternalPageNum", 1, 1, [] (Host&, FakeScore& s, Args& args)
                            {
            // A page's number as printed: counted on from the last page number
            // change at or before it.
            const auto page = whole (args[0], "Score.InternalPageNumToExternalPageNum");
            // Without a page number change at or before it, a page prints as its own number.
            int number = page;
            // Bar pages count from 0 and the argument from 1, hence the + 1. A change to 10 in a
            // bar with page 2, the third page, makes page 5 print as 10 + 5 - 3 = 12. Each later
            // change overwrites the one before, which gives the last one as long as the bars run
            // in page order. The bar count test passes over staves shorter than the system staff.
            for (const auto& bar : s.systemStaff->bars)
                if (bar->page + 1 <= page)
                    for (const auto& staff : s.stavesSystemFirst())
                        if (bar->number <= (int) staff->bars.size())
                            if (const auto& change = staff->bars[(size_t) bar->number - 1]->pageNumberChange)
                                number = change->pageNumber + page - (bar->page + 1);
            return Value::text (juce::String (number)); })
        .method<FakeScore> ("IsScoreSubset", 0, 1, [] (Host&, FakeScore& s, Args& args)
                            {
            // No argument means no part is asked about, and the answer is false; an argument that
            // is not a part of this score throws.
            if (args.empty())
                return Value::boolean (false);
            return Value::boolean (partArgument (args[0], s, "Score.IsScoreSubset").isScoreSubset); })
        .property<FakeScore> ("SystemCount", [] (Host&, FakeScore& s)
                              {
            // Systems count from 0 in the bars, so the highest plus one is the count; a score
            // without bars has 0.
            int systems = 0;
            for (const auto& bar : s.systemStaff->bars)
                systems = std::max (systems, bar->system + 1);
            return Value::integer (systems); });

    // New instruments at the top.
    scoreType
        .method<FakeScore> ("CreateInstrument", 1, 4, [] (Host&, FakeScore& s, Args& args)
                            {
            // The flag chooses the place: true for the top, false otherwise. The staff
            // createInstrument returns is dropped here and only handed to the script by
            // CreateInstrumentAtTopReturnStave.
            createInstrument (s, args, false, "Score.CreateInstrument");
            return Value::boolean (true); })
        .method<FakeScore> ("CreateInstrumentAtTop", 1, 4, [] (Host&, FakeScore& s, Args& args)
                            {
            createInstrument (s, args, true, "Score.CreateInstrumentAtTop");
            return Value::boolean (true); })
        .method<FakeScore> ("CreateInstrumentAtTopReturnStave", 1, 4, [] (Host& host, FakeScore& s, Args& args)
                            { return wrapStaff (host, s, createInstrument (s, args, true, "Score.CreateInstrumentAtTopReturnStave")); });

    // Empty staves: a bar of a staff with no note in it is hidden or shown
    // again (Bar.OnHiddenStave reads it).
    for (const auto& [member, hide] : { std::pair { "HideEmptyStaves", true }, { "ShowEmptyStaves", false } })
        scoreType.method<FakeScore> (member, 4, 4, [member = juce::String ("Score.") + member, hide = hide] (Host&, FakeScore& s, Args& args)
                                 {
            // (top staff, bottom staff, first bar, last bar).
            const auto top = whole (args[0], member), bottom = whole (args[1], member);
            const auto first = whole (args[2], member), last = whole (args[3], member);
            // Both ranges include their ends, and numbers beyond the score simply match nothing.
            // Hiding is decided bar by bar: one with notes is passed over and keeps what it had,
            // while its empty neighbours on the same staff are hidden. Showing again sets every
            // bar in range, with notes or without.
            for (const auto& staff : s.staves)
                if (staff->staffNum >= top && staff->staffNum <= bottom)
                    for (const auto& bar : staff->bars)
                        if (bar->number >= first && bar->number <= last && (! hide || ! holdsNotes (*bar)))
                            bar->remembered["OnHiddenStave"] = Value::boolean (hide);
            return Value(); });

    // These have no effect on the model; a call only leaves its trace in the host's actions.
    for (const auto* layout : { "FreezeMagneticLayoutPositions", "OptimizeStaffSpacing", "RemoveAllHighlights", "RemoveVideo", "PlayLiveTempo", "ViewLiveTempo" })
    {
        // The argument counts come from the vocabulary of host members instead of being repeated
        // here. The result is used at once, so a name added to the list above has to be one the
        // vocabulary knows for Score.
        const auto* listed = HostMembers::get().findMethod ("Score", layout);
        scoreType.method<FakeScore> (layout, listed->minArguments, listed->maxArguments, [member = "Score." + juce::String (layout)] (Host& host, FakeScore&, Args& args)
                                 {
            // member is the handler's own copy, because the loop variable it was built from is
            // gone by the time a script calls it.
            record (host, member, args);
            return Value(); });
    }

    // The score's versions.
    scoreType.method<FakeScore> ("GetVersions", 0, 0, [] (Host& host, FakeScore& s, Args&)
                             {
        // Each call makes a new history object, but all of them reach the one list in the score,
        // so a version added through one is seen through the others.
        auto history = std::make_shared<VersionsModel>();
        history->score = lockedScore (s);
        return host.getTypes().wrap ("VersionHistory", history); });
    types.add ("VersionHistory")
        .property<VersionsModel> ("NumChildren", [] (Host&, VersionsModel& m)
                                  { return Value::integer ((int64_t) scoreOf (m)->versions.size()); })
        .method<VersionsModel> ("AddVersion", 0, 2, [] (Host& host, VersionsModel& m, Args& args)
                                {
            // ([name [, comment]]): the score as it stands now.
            const auto score = scoreOf (m);
            auto version = std::make_shared<FakeVersion>();
            // The default name counts on from the versions there are: with two in the list the
            // next is "Version 3".
            version->name = args.empty() ? "Version " + juce::String ((int) score->versions.size() + 1) : ops::toText (args[0], "VersionHistory.AddVersion");
            // Writing the score to JSON and reading it back gives a separate copy, so later edits
            // to the score do not reach the version. It carries only what FakeScoreJson writes.
            // The new version is not in the list yet, so it cannot be part of its own snapshot.
            version->snapshot = FakeScoreJson::fromJson (FakeScoreJson::toJson (*score));
            if (args.size() > 1)
            {
                auto comment = std::make_shared<FakeVersionComment>();
                comment->text = ops::toText (args[1], "VersionHistory.AddVersion");
                version->comments.push_back (comment);
            }
            // Added last, after every argument has been converted, so an argument that throws
            // leaves the list as it was.
            score->versions.push_back (version);
            return host.getTypes().wrap ("Version", version); })
        .method<VersionsModel> ("GetNthVersion", 1, 1, [] (Host& host, VersionsModel& m, Args& args)
                                {
            auto& versions = scoreOf (m)->versions;
            auto& version = nth (versions, args[0], "VersionHistory.GetNthVersion");
            // nth has given the version itself, and wrap needs the pointer that holds it. The
            // search runs over the same list, so it finds it; the return after the loop only
            // completes the function.
            for (const auto& held : versions)
                if (held.get() == &version)
                    return host.getTypes().wrap ("Version", held);
            return Value(); })
        .method<VersionsModel> ("DeleteNthVersion", 1, 1, [] (Host&, VersionsModel& m, Args& args)
                                {
            auto& versions = scoreOf (m)->versions;
            auto& version = nth (versions, args[0], "VersionHistory.DeleteNthVersion");
            // Only addresses are compared. The version must not be read in here, since remove_if
            // may already have freed it by moving a later entry over it.
            versions.erase (std::remove_if (versions.begin(), versions.end(), [&version] (const auto& v) { return v.get() == &version; }), versions.end());
            return Value(); });
    types.add ("Version")
        .property<FakeVersion> (
            "Name", [] (Host&, FakeVersion& v)
            { return Value::text (v.name); },
            [] (Host&, FakeVersion& v, const Value& value)
            { v.name = ops::toText (value, "Version.Name"); })
        .property<FakeVersion> ("NumComments", [] (Host&, FakeVersion& v)
                                { return Value::integer ((int64_t) v.comments.size()); })
        .property<FakeVersion> ("IsOpen", [] (Host&, FakeVersion& v)
                                { return Value::boolean (v.isOpen); })
        .method<FakeVersion> ("AddComment", 1, 1, [] (Host& host, FakeVersion& v, Args& args)
                              {
            auto comment = std::make_shared<FakeVersionComment>();
            comment->text = ops::toText (args[0], "Version.AddComment");
            // A new comment goes to the end, so its index for GetNthComment is the old number of
            // comments. The script gets the same object the list holds.
            v.comments.push_back (comment);
            return host.getTypes().wrap ("VersionComment", comment); })
        .method<FakeVersion> ("GetNthComment", 1, 1, [] (Host& host, FakeVersion& v, Args& args)
                              {
            // Same two steps as GetNthVersion: nth checks the index, then the loop finds the
            // pointer to wrap.
            auto& comment = nth (v.comments, args[0], "Version.GetNthComment");
            for (const auto& held : v.comments)
                if (held.get() == &comment)
                    return host.getTypes().wrap ("VersionComment", held);
            return Value(); })
        .method<FakeVersion> ("DeleteNthComment", 1, 1, [] (Host&, FakeVersion& v, Args& args)
                              {
            auto& comment = nth (v.comments, args[0], "Version.DeleteNthComment");
            // Later comments move up by one, so a script that deletes several by index should go
            // from the last to the first. As with versions, the comparison is by address alone.
            v.comments.erase (std::remove_if (v.comments.begin(), v.comments.end(), [&comment] (const auto& c) { return c.get() == &comment; }), v.comments.end());
            return Value(); })
        .method<FakeVersion> ("OpenAndReturnScore", 0, 0, [] (Host& host, FakeVersion& v, Args&)
                              {
            // In a window of its own, among the open scores; the active score stays.
            v.isOpen = true;
            // Close clears this flag, so it has to be set again when a version is reopened.
            v.snapshot->valid = true;
            auto& open = host.openScores;
            // Opening a version that is open already adds no second entry; the script just gets
            // the same score again.
            if (std::find (open.begin(), open.end(), v.snapshot) == open.end())
            {
                // The active score may not be in the list yet. It is put in front before the
                // version is added, so that the list does not name the version alone while another
                // score is active.
                if (host.getActiveScore() != nullptr && std::find (open.begin(), open.end(), host.getActiveScore()) == open.end())
                    open.insert (open.begin(), host.getActiveScore());
                open.push_back (v.snapshot);
            }
            return host.getTypes().wrap ("Score", v.snapshot); })
        .method<FakeVersion> ("Close", 0, 0, [] (Host& host, FakeVersion& v, Args&)
                              {
            v.isOpen = false;
            // The version keeps its snapshot; it is only marked as no longer valid. Opening it
            // again therefore returns the same score object, with any edits made while it was
            // open.
            v.snapshot->valid = false;
            auto& open = host.openScores;
            // Closing a version that was never opened finds nothing to remove and does no harm to
            // the list.
            open.erase (std::remove (open.begin(), open.end(), v.snapshot), open.end());
            return Value(); });
    // Only Text can be set by a script; the user name and the time have no setter.
    types.add ("VersionComment")
        .property<FakeVersionComment> (
            "Text", [] (Host&, FakeVersionComment& c)
            { return Value::text (c.text); },
            [] (Host&, FakeVersionComment& c, const Value& v)
            { c.text = ops::toText (v, "VersionComment.Text"); })
        .property<FakeVersionComment> ("UserName", [] (Host&, FakeVersionComment& c)
                                       { return Value::text (c.userName); })
        .property<FakeVersionComment> ("TimeStamp", [] (Host&, FakeVersionComment& c)
                                       { return Value::text (c.timeStamp); });

    // The staves that show the system's objects (the top staff always does).
    scoreType.property<FakeScore> ("SystemObjectPositions", [] (Host& host, FakeScore& s)
                               { return host.getTypes().wrap ("SystemObjectPositions", lockedScore (s)); });
    // Shared by the two methods below, which capture a copy because this local is gone when they
    // run. It reads a number only, without the look at staff objects that staffNumberOf has.
    const auto staffNumber = [] (const FakeScore& s, const Value& v, const juce::String& where)
    {
        const auto n = whole (v, where);
        if (n < 1 || n > (int) s.staves.size())
            throw ScriptError (where + ": the score has no staff " + juce::String (n));
        return n;
    };
    // The model behind this type is the score itself, so its members read and write the score's
    // own fields and there is no second state to keep in step.
    types.add ("SystemObjectPositions")
        .property<FakeScore> ("NumStavesShowingSystemObjects", [] (Host&, FakeScore& s)
                              { return Value::integer ((int64_t) s.stavesShowingSystemObjects.size()); })
        .property<FakeScore> (
            "ShowSystemObjectsBelowBottomStaff", [] (Host&, FakeScore& s)
            { return Value::boolean (s.systemObjectsBelowBottomStaff); },
            [] (Host&, FakeScore& s, const Value& v)
            { s.systemObjectsBelowBottomStaff = ops::isTrue (v, "SystemObjectPositions.ShowSystemObjectsBelowBottomStaff"); })
        .method<FakeScore> ("GetNthStaffShowsSystemObjects", 1, 1, [staffNumber] (Host&, FakeScore& s, Args& args)
                            {
            const auto n = staffNumber (s, args[0], "SystemObjectPositions.GetNthStaffShowsSystemObjects");
            const auto& shown = s.stavesShowingSystemObjects;
            return Value::boolean (std::find (shown.begin(), shown.end(), n) != shown.end()); })
        .method<FakeScore> ("SetNthStaffShowsSystemObjects", 2, 2, [staffNumber] (Host&, FakeScore& s, Args& args)
                            {
            const auto n = staffNumber (s, args[0], "SystemObjectPositions.SetNthStaffShowsSystemObjects");
            auto& shown = s.stavesShowingSystemObjects;
            // Taken out first in either case, so that setting a staff twice does not list it twice
            // and NumStavesShowingSystemObjects stays right.
            shown.erase (std::remove (shown.begin(), shown.end(), n), shown.end());
            // Staff 1 is put back even when the script asks for false. From { 1, 4 }, setting 3 to
            // true gives { 1, 3, 4 } after the sort, while setting 1 to false changes nothing.
            if (ops::isTrue (args[1], "SystemObjectPositions.SetNthStaffShowsSystemObjects") || n == 1)
                shown.push_back (n);
            std::sort (shown.begin(), shown.end());
            return Value(); })
        .method<FakeScore> ("Clear", 0, 1, [] (Host&, FakeScore& s, Args&)
                            {
            // Back to the top staff alone, not to an empty list, in keeping with the rule in
            // SetNthStaffShowsSystemObjects.
            s.stavesShowingSystemObjects = { 1 };
            s.systemObjectsBelowBottomStaff = false;
            return Value(); });

    // The selection.
    types.add ("Selection")
        .method<FakeSelection> ("ClipboardContainsData", 0, 1, [] (Host& host, FakeSelection&, Args& args)
                                {
            // Only 0, or no argument, asks about the host's clipboard; for any other number the
            // answer is false.
            if (! args.empty() && whole (args[0], "Selection.ClipboardContainsData") != 0)
                return Value::boolean (false);
            return Value::boolean (! host.clipboard.empty()); })
        .method<FakeSelection> ("ExcludeStaff", 1, 1, [] (Host&, FakeSelection& s, Args& args)
                                {
            // The reverse of IncludeStaff; a staff at an edge of the passage
            // narrows it; one inside it is not modelled.
            const auto n = whole (args[0], "Selection.ExcludeStaff");
            // The staff leaves the list of included staves first, whether or not the selection is
            // a passage; the lines after this deal only with the passage's own range.
            auto& included = s.includedStaves;
            included.erase (std::remove (included.begin(), included.end(), n), included.end());
            if (! s.isPassage || n < s.topStaff || n > s.bottomStaff)
                return Value();
            // This case has to come first: narrowing a passage of one staff would push the top
            // past the bottom, so the selection is cleared instead. A passage of staves 2 to 4
            // becomes 3 to 4 without staff 2, and 2 to 3 without staff 4.
            if (s.topStaff == s.bottomStaff)
                s.clear();
            else if (n == s.topStaff)
                ++s.topStaff;
            else if (n == s.bottomStaff)
                --s.bottomStaff;
            else
                throw ScriptError ("Selection.ExcludeStaff: leaving out staff " + juce::String (n) + " from inside the passage is not modelled");
            return Value(); })
        .method<FakeSelection> ("Transpose", 2, 4, [] (Host& host, FakeSelection& s, Args& args)
                                {
            // (degree, interval type [, keep double accidentals [, ...]]): every
            // note-rest of the passage, as NoteRest.Transpose moves one.
            const auto score = host.getActiveScore();
            if (score == nullptr)
                return Value::boolean (false);
            // Runs the method registered for NoteRest, so both ways of transposing give the same
            // result. It is looked up when the script calls, so the order in which the types are
            // registered does not matter.
            const auto* transpose = host.getTypes().find ("NoteRest")->findMethod ("Transpose");
            // The note-rest's method is given at most three arguments, so a fourth is cut off;
            // with two, both are passed on.
            Args three (args.begin(), args.begin() + (int) std::min<size_t> (args.size(), 3));
            for (const auto& nr : passageNoteRests (*score, s))
                transpose->call (host, *nr, three);
            return Value::boolean (true); });
    for (const auto* layout : { "HideSelectedEmptyStaves", "Respace", "RespaceIgnoreHiddenNotes", "RespaceIncludeHiddenNotes" })
        types.add ("Selection").method<FakeSelection> (layout, 0, 0, [member = "Selection." + juce::String (layout)] (Host& host, FakeSelection&, Args& args)
                                                       {
            // These take no arguments, so each call is noted as its bare name, such as
            // "Selection.Respace".
            record (host, member, args);
            return Value(); });

    // Parts.
    types.add ("DynamicPart")
        .property<FakeDynamicPart> ("StaveCount", [] (Host& host, FakeDynamicPart& p)
                                    {
            // The count is taken against the active score: each of its staves is put to
            // partIncludes. With no score open the answer is 0.
            const auto score = host.getActiveScore();
            int count = 0;
            if (score != nullptr)
                for (const auto& staff : score->staves)
                    count += score->partIncludes (p, staff->staffNum) ? 1 : 0;
            return Value::integer (count); })
        .method<FakeDynamicPart> ("IncludesStaff", 1, 1, [] (Host& host, FakeDynamicPart& p, Args& args)
                                  {
            const auto score = host.getActiveScore();
            // Asking is allowed without a score and answers false; the two methods that change a
            // part throw in that case.
            if (score == nullptr)
                return Value::boolean (false);
            return Value::boolean (score->partIncludes (p, staffNumberOf (args[0], *score, "DynamicPart.IncludesStaff"))); });
    for (const auto& [member, add] : { std::pair { "AddStaffToPart", true }, { "DeleteStaffFromPart", false } })
        types.add ("DynamicPart").method<FakeDynamicPart> (member, 1, 1, [member = "DynamicPart." + juce::String (member), add = add] (Host& host, FakeDynamicPart& p, Args& args)
                                                           {
            const auto score = host.getActiveScore();
            if (score == nullptr)
                throw ScriptError (member + ": no score is open");
            const auto n = staffNumberOf (args[0], *score, member);
            // The full score cannot be changed in either direction, so adding a staff to it is
            // refused as well as taking one away.
            if (p.isFullScore)
                throw ScriptError (member + ": the full score holds every staff");
            auto& nums = p.staffNums;
            // Deleting ends with this step, and a staff that was not in the part is no error. For
            // adding, it keeps the number from being listed twice.
            nums.erase (std::remove (nums.begin(), nums.end(), n), nums.end());
            if (add)
            {
                nums.push_back (n);
                // The order matters: CreateDefaultParts compares whole lists, and { 4, 3 } would
                // not equal its { 3, 4 }.
                std::sort (nums.begin(), nums.end());
            }
            return Value(); });
    types.add ("DynamicPartCollection")
        .property<FakeScore> ("NumChildren", [] (Host&, FakeScore& s)
                              { return Value::integer ((int64_t) s.parts.size()); })
        .method<FakeScore> ("CreatePartFromStaff", 1, 1, [] (Host& host, FakeScore& s, Args& args)
                            {
            const auto n = staffNumberOf (args[0], s, "DynamicPartCollection.CreatePartFromStaff");
            // The part takes the staff's full name and holds that staff alone, even if its
            // instrument has more. The next line relies on addPart putting the new part last.
            s.addPart (s.staves[(size_t) n - 1]->fullName, { n });
            return host.getTypes().wrap ("DynamicPart", s.parts.back()); })
        .method<FakeScore> ("CreateDefaultParts", 0, 0, [] (Host&, FakeScore& s, Args&)
                            {
            // A part for each instrument that has none holding it alone.
            for (int top = 1; top <= (int) s.staves.size();)
            {
                // Taken as at least 1, because the loop moves on by this count and would never end
                // on 0.
                const auto count = std::max (1, s.staves[(size_t) top - 1]->numStavesInSameInstrument);
                std::vector<int> nums;
                // A two-staff instrument whose first staff is 3 gives { 3, 4 }, and the loop goes
                // on at 5. The second bound stops a count that reaches past the last staff.
                for (int n = top; n < top + count && n <= (int) s.staves.size(); ++n)
                    nums.push_back (n);
                // The lists have to be equal: a part that holds these staves and others too does
                // not count, nor does the full score. A second call therefore adds nothing new.
                const bool has = std::any_of (s.parts.begin(), s.parts.end(), [&nums] (const auto& p) { return ! p->isFullScore && p->staffNums == nums; });
                if (! has)
                    s.addPart (s.staves[(size_t) top - 1]->fullName, nums);
                top += count;
            }
            return Value(); })
        .method<FakeScore> ("DeletePart", 1, 1, [] (Host&, FakeScore& s, Args& args)
                            {
            auto& part = partArgument (args[0], s, "DynamicPartCollection.DeletePart");
            if (part.isFullScore)
                throw ScriptError ("DynamicPartCollection.DeletePart: the full score is no part to delete");
            // Done before the part is erased, so the score does not go on showing one that is no
            // longer in its list; the first part takes its place.
            if (s.currentPart.get() == &part)
                s.currentPart = s.parts.front();
            // part refers into the list being changed, so it is compared by address only and not
            // read again after this.
            s.parts.erase (std::remove_if (s.parts.begin(), s.parts.end(), [&part] (const auto& p) { return p.get() == &part; }), s.parts.end());
            return Value(); });

    // Instrument types.
    types.add ("InstrumentType")
        .property<FakeInstrumentType> ("NumStrings", [] (Host&, FakeInstrumentType& t)
                                       { return Value::integer ((int64_t) stringsOf (t).size()); })
        .method<FakeInstrumentType> ("PitchOfNthString", 1, 1, [] (Host&, FakeInstrumentType& t, Args& args)
                                     {
            // Strings counted from 1, the lowest.
            const auto strings = stringsOf (t);
            const auto n = whole (args[0], "InstrumentType.PitchOfNthString");
            // Tested before the subtraction below, so neither 0 nor a number too high reaches the
            // list. A violin without strings of its own answers 55 for string 1 and 76 for string
            // 4, and throws for 5.
            if (n < 1 || n > (int) strings.size())
                throw ScriptError ("InstrumentType.PitchOfNthString: the instrument has no string " + juce::String (n) + " of " + juce::String ((int) strings.size()));
            return Value::integer (strings[(size_t) n - 1]); })
        .method<FakeInstrumentType> ("Clone", 0, 0, [] (Host& host, FakeInstrumentType& t, Args&)
                                     { return host.getTypes().wrap ("InstrumentType", std::make_shared<FakeInstrumentType> (t)); });
}
} // namespace manuscript
