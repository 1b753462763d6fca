// The Sibelius object's members beyond files, messages, playback and open
// scores: closing windows and scores, new scores, command and style names,
// folders, stop watches on the stand-in's own clock, random numbers, choosers
// (answered with the file the test picks), chords by name, the view, the
// screen reader, printing and Live Tempo (recorded); and files, folders and
// plug-ins as objects.

#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Builtins.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/HostMembers.h"
#include "tests/hosts/manuscript/ModelMembers.h"
#include "tests/hosts/manuscript/SibeliusTypes.h"
#include "tests/hosts/manuscript/SparseArray.h"
#include "tests/hosts/manuscript/TextFileIO.h"

#include <algorithm>

namespace manuscript
{
namespace
{
    using Args = std::vector<Value>;

    // Notes a call in the record's actions so that a test can see it was made. Arguments are
    // joined by commas inside parentheses; a call without any is noted by its bare name,
    // "Sibelius.Print" and not "Sibelius.Print()".
    void record (Host& host, const juce::String& member, const Args& args)
    {
        juce::StringArray parts;
        for (const auto& a : args)
            parts.add (a.describe());
        host.getRecord().actions.push_back (member + (args.empty() ? juce::String() : "(" + parts.joinIntoString (", ") + ")"));
    }

    // Turns an argument into a file, refusing a relative path with a script error, since such a
    // path would otherwise depend on the directory the tests run in. The text in where is the
    // member's name, used for the message.
    juce::File fullPath (const Value& v, const juce::String& where)
    {
        const auto path = ops::toText (v, where);
        if (! juce::File::isAbsolutePath (path))
            throw ScriptError (where + " needs a full path, not '" + path + "'");
        return juce::File (path);
    }

    // Builds a new array at each call, so a plug-in that changes the list it was given does not
    // change the host's own names. No names give an empty array, not null.
    Value texts (Host& host, const juce::StringArray& names)
    {
        auto array = host.make<SparseArray>();
        for (const auto& name : names)
            array->push (Value::text (name));
        return Value::object (array);
    }

    Value pitches (Host& host, const std::vector<int>& values)
    {
        auto array = host.make<SparseArray>();
        for (const auto v : values)
            array->push (Value::integer (v));
        return Value::object (array);
    }

    // The path is stored as given: it may be relative or name nothing on disk. The members that
    // act on the disk go through fileOf and test for that themselves.
    Value fileValue (Host& host, const juce::String& path)
    {
        return host.getTypes().wrap ("File", std::make_shared<FileModel> (path));
    }

    Value folderValue (Host& host, const juce::File& folder)
    {
        return host.getTypes().wrap ("Folder", std::make_shared<FolderModel> (folder.getFullPathName()));
    }

    // Every open score, the active one first when nothing else opened it.
    std::vector<std::shared_ptr<FakeScore>> openScores (Host& host)
    {
        auto& open = host.openScores;
        // Works on the host's own list, dropping empty entries and scores closed by clearing
        // valid, so the list is put in order as a side effect of asking for it.
        open.erase (std::remove_if (open.begin(), open.end(), [] (const auto& s) { return s == nullptr || ! s->valid; }), open.end());
        // An active score that was set without being listed is added here, at the front; the test
        // of valid keeps a closed one from coming back.
        if (const auto& active = host.getActiveScore(); active != nullptr && active->valid && std::find (open.begin(), open.end(), active) == open.end())
            open.insert (open.begin(), active);
        // Returned as a copy, which lets a caller close scores while it goes through the result.
        return open;
    }

    // Closes a score without saving; the last one still open becomes active.
    void closeScore (Host& host, const std::shared_ptr<FakeScore>& score)
    {
        // With no active score, Close and CloseWindow arrive here with null and do nothing.
        if (score == nullptr)
            return;
        // Called for its effect on host.openScores: with closed and empty entries gone,
        // open.back() below can only be a score that is still open.
        openScores (host);
        // Values in a plug-in may still hold this score, so the object stays and is only marked;
        // later validity tests read this flag.
        score->valid = false;
        auto& open = host.openScores;
        open.erase (std::remove (open.begin(), open.end(), score), open.end());
        // With A, B and C open and C active, closing C makes B active, while closing A leaves C
        // active. The caller may have passed the host's active pointer itself, so score should not
        // be used after this step.
        if (host.getActiveScore() == score)
            host.setActiveScore (open.empty() ? nullptr : open.back());
    }

    // Reads a stop watch number and throws for anything outside 0 to 15, so -1 and 16 are script
    // errors and never become keys in host.stopWatches.
    int stopWatchArgument (const Value& v, const juce::String& where)
    {
        const auto n = (int) ops::toInteger (v, where);
        if (n < 0 || n > 15)
            throw ScriptError (where + ": there is no stop watch " + juce::String (n) + " (0 to 15)");
        return n;
    }

    // Milliseconds since the watch was last reset. With the clock at 2500, a watch reset at 1000
    // gives 1500; one never reset counts from the clock's zero and gives 2500. The centisecond and
    // second members divide this as whole numbers, so 1999 becomes 199 and 1.
    int64_t elapsed (Host& host, const Value& v, const juce::String& where)
    {
        const auto n = stopWatchArgument (v, where);
        const auto started = host.stopWatches.find (n);
        return host.clockMilliseconds - (started != host.stopWatches.end() ? started->second : 0);
    }

    // The style ids of every vocabulary, by the name each shows (the last
    // part of its id): "Expression", or with its kind "text".
    juce::String styleNamed (const juce::String& name, const juce::String& kind)
    {
        // Both sides are compared in lower case without spaces, underscores and hyphens, so "Time
        // Signatures" and "time_signatures" are the same name.
        const auto wanted = name.toLowerCase().removeCharacters (" _-");
        for (const auto* slice : { "textStyles", "lineStyles", "clefStyles" })
        {
            // The kind is matched as the start of the vocabulary's name, ignoring case: "text"
            // leaves only textStyles. Without a kind all three are searched in this order and the
            // first match wins, so a name found in two of them gives the earlier one.
            if (kind.isNotEmpty() && ! juce::String (slice).startsWithIgnoreCase (kind))
                continue;
            for (const auto& id : HostMembers::get().nameSlice (slice))
                if (id.fromLastOccurrenceOf (".", false, false).toLowerCase().removeCharacters (" _-") == wanted)
                    return id;
        }
        // No match is empty text, which FindStyleId hands to the plug-in without raising an error.
        return {};
    }

    juce::String displayNameOf (Host& host, const juce::String& id)
    {
        // commandIds maps names to ids, so going from id to name takes a search through all of it.
        // If two names share an id, the first in the map's order is given; an unknown id gives
        // empty text.
        for (const auto& [name, held] : host.commandIds)
            if (held == id)
                return name;
        return {};
    }

    // Playback from a place, as Play starts it.
    Value playFrom (Host& host, int bar, int position)
    {
        // Without an active score nothing is changed and the plug-in gets false. Otherwise the
        // place is stored as given, with no check that the score has such a bar, and plays counts
        // how often playback was started.
        const auto& score = host.getActiveScore();
        if (score == nullptr)
            return Value::boolean (false);
        score->playback.bar = bar;
        score->playback.position = position;
        score->playback.playing = true;
        ++score->playback.plays;
        return Value::boolean (true);
    }

    // The folder a file or folder model names.
    juce::File fileOf (const FileModel& f) { return juce::File::isAbsolutePath (f.path) ? juce::File (f.path) : juce::File(); }

    juce::Array<juce::File> scoresIn (const juce::File& folder)
    {
        // Looks in the folder itself, not in those below it. The order in which files are found
        // depends on the file system, so they are sorted to give plug-ins and tests a stable one.
        auto found = folder.findChildFiles (juce::File::findFiles, false, "*.sib");
        found.sort();
        return found;
    }
} // namespace

// Adds the members to the registry, each with its name, its least and greatest number of arguments
// and the code to run. The bodies index args by those numbers: args[0] is read without a test
// where the least is 1, and tested first where it is 0. Change the numbers and the body together.
void registerSibeliusMethodTypes (TypeRegistry& types)
{
    auto& sibelius = types.add ("Sibelius");

    // Windows and scores.
    sibelius
        .method<SibeliusModel> ("Close", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                {
            // The optional argument is accepted and ignored.
            closeScore (host, host.getActiveScore());
            return Value(); })
        .method<SibeliusModel> ("CloseWindow", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                {
            // One window a score: closing its window closes the score.
            closeScore (host, host.getActiveScore());
            return Value(); })
        .method<SibeliusModel> ("CloseAllWindows", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                {
            // Goes through the copy that openScores returned, since closeScore removes entries
            // from the host's list. Each closing makes another score active until none is left.
            for (const auto& score : openScores (host))
                closeScore (host, score);
            return Value(); })
        .method<SibeliusModel> ("New", 0, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // ([manuscript paper]): an empty score of one bar, active and open;
            // the paper's name is kept as its title's source only.
            auto score = std::make_shared<FakeScore>();
            // The entry exists only when a paper was named, so its absence tells that New was
            // called without one.
            if (! args.empty())
                score->remembered["ManuscriptPaper"] = Value::text (ops::toText (args[0], "Sibelius.New"));
            // Called before the active score changes, for what it does to host.openScores: a score
            // that was active but never listed is added now, and would otherwise drop out of the
            // open scores once the new one takes its place.
            auto open = openScores (host);
            host.openScores.push_back (score);
            host.setActiveScore (score);
            return Value(); })
        .method<SibeliusModel> ("IsValid", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // As the built-in IsValid: a closed score is no longer valid.
            const juce::String plugin;
            // Hands the work to the built-in function so that both forms give the same answer. The
            // table has to hold "IsValid", as at() throws for a name it lacks.
            BuiltinContext context { host, plugin };
            return Builtins::functions().at ("IsValid").call (context, args); })
        .method<SibeliusModel> ("IsDynamicPartOpen", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto object = args[0].as<HostObject>();
            // A value that is no host object and an object of another kind both leave part null,
            // so they share the error below. It is also raised when no score is active, since a
            // part's state is looked up there.
            const auto* part = object != nullptr ? dynamic_cast<FakeDynamicPart*> (&object->getModel()) : nullptr;
            const auto& score = host.getActiveScore();
            if (part == nullptr || score == nullptr)
                throw ScriptError ("Sibelius.IsDynamicPartOpen takes a part, not " + args[0].describe());
            // The part in view is compared as an object, the other shown parts by name.
            return Value::boolean (score->currentPart.get() == part || score->shownParts.contains (part->name)); });

    // Commands and styles by name.
    sibelius
        .method<SibeliusModel> ("CommandExists", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto name = ops::toText (args[0], "Sibelius.CommandExists");
            // Accepts either a name in the host's table or an id from the member list.
            // FindCommandId knows only the names, so a text can exist here and still give empty
            // text there.
            return Value::boolean (host.commandIds.count (name) != 0 || HostMembers::get().getCommandIds().contains (name)); })
        .method<SibeliusModel> ("FindCommandId", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto found = host.commandIds.find (ops::toText (args[0], "Sibelius.FindCommandId"));
            return Value::text (found != host.commandIds.end() ? found->second : juce::String()); })
        .method<SibeliusModel> ("FindCommandName", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return Value::text (displayNameOf (host, ops::toText (args[0], "Sibelius.FindCommandName"))); })
        .method<SibeliusModel> ("GetListOfCommandNamesInCategory", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto found = host.commandCategories.find (ops::toText (args[0], "Sibelius.GetListOfCommandNamesInCategory"));
            // An unknown category gives an empty list, so a plug-in can loop over the answer
            // without testing it.
            return texts (host, found != host.commandCategories.end() ? found->second : juce::StringArray()); })
        .property<SibeliusModel> (
            "CommandCategories", [] (Host& host, SibeliusModel& m)
            {
                // Once a plug-in has set this property, its value is returned in place of the
                // host's categories. GetListOfCommandNamesInCategory still reads the host's table
                // and is not affected.
                if (const auto set = m.remembered.find ("CommandCategories"); set != m.remembered.end())
                    return set->second;
                juce::StringArray names;
                for (const auto& [category, commands] : host.commandCategories)
                    names.add (category);
                return texts (host, names); },
            [] (Host&, SibeliusModel& m, const Value& v)
            { m.remembered["CommandCategories"] = v; })
        .method<SibeliusModel> ("FindStyleId", 1, 2, [] (Host&, SibeliusModel&, Args& args)
                                { return Value::text (styleNamed (ops::toText (args[0], "Sibelius.FindStyleId"), args.size() > 1 ? ops::toText (args[1], "Sibelius.FindStyleId") : juce::String())); })
        .method<SibeliusModel> ("EarlierVersionIdFromName", 1, 1, [] (Host&, SibeliusModel&, Args& args)
                                {
            const auto name = ops::toText (args[0], "Sibelius.EarlierVersionIdFromName");
            // The name has to match exactly, case included, and an unknown one gives empty text. A
            // list that a plug-in stored in EarlierVersionNames is not consulted here.
            for (const auto& [known, id] : earlierScoreVersions())
                if (known == name)
                    return Value::text (id);
            return Value::text ({}); })
        .property<SibeliusModel> (
            "EarlierVersionNames", [] (Host& host, SibeliusModel& m)
            {
                // Listed writable: a plug-in's list reads back as it set it.
                if (const auto set = m.remembered.find ("EarlierVersionNames"); set != m.remembered.end())
                    return set->second;
                juce::StringArray names;
                for (const auto& [name, id] : earlierScoreVersions())
                    names.add (name);
                return texts (host, names); },
            [] (Host&, SibeliusModel& m, const Value& v)
            { m.remembered["EarlierVersionNames"] = v; })
        .method<SibeliusModel> ("IsFontFamilyInstalled", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return Value::boolean (host.fontFamilies.contains (ops::toText (args[0], "Sibelius.IsFontFamilyInstalled"))); })
        .property<SibeliusModel> ("FontFamilies", [] (Host& host, SibeliusModel&)
                                  { return texts (host, host.fontFamilies); })
        .method<SibeliusModel> ("MakeSafeFileName", 1, 1, [] (Host&, SibeliusModel&, Args& args)
                                {
            // Characters a file name cannot hold become "_".
            auto name = ops::toText (args[0], "Sibelius.MakeSafeFileName");
            // Each character is replaced by one underscore, so the length stays the same: "a/b:c"
            // becomes "a_b_c". Dots and spaces are kept, and an empty name stays empty.
            for (const auto c : juce::String ("/\\:*?\"<>|"))
                name = name.replaceCharacter (c, '_');
            return Value::text (name); });

    // Folders and files the user picks.
    sibelius
        .method<SibeliusModel> ("GetDocumentsFolder", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                { return folderValue (host, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)); })
        .method<SibeliusModel> ("GetScoresFolder", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                { return folderValue (host, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Scores")); })
        .method<SibeliusModel> ("GetUserApplicationDataFolder", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            // The folder holding the application's own: the user's Sibelius folder's.
            return folderValue (host, host.getUserSibeliusFolder().getParentDirectory()); })
        .method<SibeliusModel> ("GetFile", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return fileValue (host, ops::toText (args[0], "Sibelius.GetFile")); })
        .method<SibeliusModel> ("SelectFileToOpen", 0, 6, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // Recorded before the answer is given, so a test sees that the chooser was asked for
            // even when it gives null. An empty pickedFile stands for no choice.
            record (host, "Sibelius.SelectFileToOpen", args);
            return host.pickedFile.isEmpty() ? Value() : fileValue (host, host.pickedFile); })
        .method<SibeliusModel> ("SelectFileToSave", 0, 6, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // The same pickedFile answers all three choosers; a test that wants different answers
            // has to change it between the calls.
            record (host, "Sibelius.SelectFileToSave", args);
            return host.pickedFile.isEmpty() ? Value() : fileValue (host, host.pickedFile); })
        .method<SibeliusModel> ("SelectFolder", 0, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            record (host, "Sibelius.SelectFolder", args);
            // Here the picked path is taken as the folder itself, not as a file inside the wanted
            // folder.
            return host.pickedFile.isEmpty() ? Value() : folderValue (host, juce::File (host.pickedFile)); })
        .method<SibeliusModel> ("CreateRTFFile", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto file = fullPath (args[0], "Sibelius.CreateRTFFile");
            const bool ok = TextFileIO::createEmpty (file);
            // Only a success is put in the record, which therefore lists files that were really
            // created; a failure reaches the plug-in as false.
            if (ok)
                host.touch (file, "created");
            return Value::boolean (ok); })
        .method<SibeliusModel> ("AppendLineToRTFFile", 2, 2, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto file = fullPath (args[0], "Sibelius.AppendLineToRTFFile");
            // The line is passed on as plain text with a newline at its end; no RTF codes are put
            // around it.
            const bool ok = TextFileIO::append (file, ops::toText (args[1], "Sibelius.AppendLineToRTFFile") + "\n", false);
            if (ok)
                host.touch (file, "appended");
            return Value::boolean (ok); });

    // Time on the stand-in's own clock, and random numbers.
    sibelius
        .method<SibeliusModel> ("ResetStopWatch", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // Stores the present clock time as the watch's start and leaves the clock alone, so
            // the other watches keep their own times.
            host.stopWatches[stopWatchArgument (args[0], "Sibelius.ResetStopWatch")] = host.clockMilliseconds;
            return Value(); })
        .method<SibeliusModel> ("GetElapsedMilliSeconds", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return Value::integer (elapsed (host, args[0], "Sibelius.GetElapsedMilliSeconds")); })
        .method<SibeliusModel> ("GetElapsedCentiSeconds", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return Value::integer (elapsed (host, args[0], "Sibelius.GetElapsedCentiSeconds") / 10); })
        .method<SibeliusModel> ("GetElapsedSeconds", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                { return Value::integer (elapsed (host, args[0], "Sibelius.GetElapsedSeconds") / 1000); })
        .method<SibeliusModel> ("RandomSeed", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // The seed is cut to 32 bits without sign, so negative numbers are accepted too: -1
            // becomes 4294967295.
            host.randomState = (uint32_t) ops::toInteger (args[0], "Sibelius.RandomSeed");
            return Value(); })
        .method<SibeliusModel> ("RandomSeedTime", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            host.randomState = (uint32_t) host.clockMilliseconds;
            return Value(); })
        .method<SibeliusModel> ("RandomNumber", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                {
            // A whole number from 0 to 32767, the same run for the same seed.
            host.randomState = host.randomState * 1103515245u + 12345u;
            // The state wraps at 32 bits, which unsigned arithmetic defines. The result is taken
            // from the higher bits because the lowest bits of such a generator repeat in short
            // cycles. From seed 1 the state becomes 1103527590, and shifting it by 16 gives 16838.
            return Value::integer ((host.randomState >> 16) & 0x7FFF); });

    // Chords by name.
    sibelius
        .method<SibeliusModel> ("GetNotesForChord", 1, 3, [] (Host& host, SibeliusModel&, Args& args)
                                { return pitches (host, chordPitchesOf (ops::toText (args[0], "Sibelius.GetNotesForChord"))); })
        .method<SibeliusModel> ("GetNotesForGuitarChord", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            const auto object = args[0].as<HostObject>();
            const auto* frame = object != nullptr ? dynamic_cast<FakeGuitarFrame*> (&object->getModel()) : nullptr;
            if (frame == nullptr)
                throw ScriptError ("Sibelius.GetNotesForGuitarChord takes a chord symbol, not " + args[0].describe());
            // Gives the pitches stored with the chord symbol, where GetNotesForChord works them
            // out from a name.
            return pitches (host, frame->closePitches); })
        .method<SibeliusModel> ("GetSyllabifier", 0, 0, [] (Host&, SibeliusModel&, Args&)
                                {
            // The stand-in has no syllabifier to hand out.
            return Value(); });

    // Playback, the view, printing, the screen reader and Live Tempo.
    sibelius
        .method<SibeliusModel> ("PlayFromStart", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                { return playFrom (host, 1, 0); })
        .method<SibeliusModel> ("PlayFromSelection", 0, 1, [] (Host& host, SibeliusModel&, Args&)
                                {
            const auto& score = host.getActiveScore();
            // The conditional yields a pointer of its own, whose life this reference extends, so
            // the selection is held while it is read below.
            const auto& s = score != nullptr ? score->selection : nullptr;
            // Only a passage has a first bar and position to start from. With any other selection,
            // or none, playback goes on from where it last stood.
            if (s != nullptr && s->isPassage)
                return playFrom (host, s->firstBarNumber, s->firstBarSr);
            return score != nullptr ? playFrom (host, score->playback.bar, score->playback.position) : Value::boolean (false); })
        .method<SibeliusModel> ("MoveActiveViewToBar", 1, 2, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // The call is only recorded: no view moves, and the bar is not checked against the
            // score.
            record (host, "Sibelius.MoveActiveViewToBar", args);
            return Value(); })
        .method<SibeliusModel> ("GetCurrentScoreViewType", 0, 0, [] (Host& host, SibeliusModel&, Args&)
                                { return Value::integer (host.viewType); })
        .method<SibeliusModel> ("SetCurrentScoreViewType", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // Any whole number is stored, and GetCurrentScoreViewType gives the same one back.
            host.viewType = (int) ops::toInteger (args[0], "Sibelius.SetCurrentScoreViewType");
            return Value(); })
        .method<SibeliusModel> ("ScreenreaderText", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            host.getRecord().spoken.push_back (ops::toText (args[0], "Sibelius.ScreenreaderText"));
            return Value(); })
        .method<SibeliusModel> ("PrependScreenreaderText", 1, 1, [] (Host& host, SibeliusModel&, Args& args)
                                {
            auto& spoken = host.getRecord().spoken;
            // Put at the front so that the list reads in speaking order. After "b" is spoken,
            // prepending "a" gives "a", "b"; several prepended texts end up in the reverse order
            // of their calls.
            spoken.insert (spoken.begin(), ops::toText (args[0], "Sibelius.PrependScreenreaderText"));
            return Value(); })
        .method<SibeliusModel> ("StartLiveTempoRecording", 0, 0, [] (Host& host, SibeliusModel&, Args& args)
                                {
            // The flag holds the present state, while the record keeps the history of calls.
            // Stopping clears the flag and is recorded whether or not a recording was running.
            host.liveTempoRecording = true;
            record (host, "Sibelius.StartLiveTempoRecording", args);
            return Value(); })
        .method<SibeliusModel> ("StopLiveTempoRecording", 0, 0, [] (Host& host, SibeliusModel&, Args& args)
                                {
            host.liveTempoRecording = false;
            record (host, "Sibelius.StopLiveTempoRecording", args);
            return Value(); });
    // For these members being recorded is the whole effect, so they share one body.
    for (const auto* recorded : { "Print", "PrintAllDynamicParts", "LiveTempoTap", "ShowTraceWindow" })
    {
        // The argument limits come from the host's member list, so they are not repeated here. A
        // name added to this loop has to be in that list, because the result is used at once.
        const auto* listed = HostMembers::get().findMethod ("Sibelius", recorded);
        // The full name is captured by value, as the registered code runs long after the loop has
        // ended.
        sibelius.method<SibeliusModel> (recorded, listed->minArguments, listed->maxArguments, [member = "Sibelius." + juce::String (recorded)] (Host& host, SibeliusModel&, Args& args)
                                        {
            record (host, member, args);
            return Value(); });
    }

    // Files and folders as objects: a File names a path (a plug-in's file,
    // its name); a Folder its path, walked for the Sibelius scores in it.
    types.add ("File")
        .property<FileModel> ("Name", [] (Host&, FileModel& f)
                              { return Value::text (f.path); })
        .property<FileModel> ("NameWithExt", [] (Host&, FileModel& f)
                              { return Value::text (f.path.fromLastOccurrenceOf ("/", false, false)); })
        .property<FileModel> ("NameNoPath", [] (Host&, FileModel& f)
                              {
            // The folder part is cut off first so that a dot in a folder's name is not taken for
            // the extension's. Only the last extension goes: "/a/Song.v2.sib" gives "Song.v2", and
            // a name without a dot stays whole.
            const auto name = f.path.fromLastOccurrenceOf ("/", false, false);
            return Value::text (name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name); })
        .property<FileModel> ("Path", [] (Host&, FileModel& f)
                              { return Value::text (f.path.containsChar ('/') ? f.path.upToLastOccurrenceOf ("/", false, false) : juce::String()); })
        .property<FileModel> ("Type", [] (Host&, FileModel& f)
                              {
            // As the extension is looked for in the name alone, "/v1.2/song" has an empty type,
            // while "/a/song.sib" gives "SIB".
            const auto name = f.path.fromLastOccurrenceOf ("/", false, false);
            return Value::text (name.containsChar ('.') ? name.fromLastOccurrenceOf (".", false, false).toUpperCase() : juce::String()); })
        .method<FileModel> ("Delete", 0, 0, [] (Host& host, FileModel& f, Args&)
                            {
            const auto file = fileOf (f);
            // fileOf gives an empty file for a relative path, which does not exist, so Delete then
            // answers false and nothing on the disk is touched.
            if (! file.existsAsFile() || ! file.deleteFile())
                return Value::boolean (false);
            host.touch (file, "deleted");
            return Value::boolean (true); })
        .method<FileModel> ("Rename", 1, 1, [] (Host& host, FileModel& f, Args& args)
                            {
            // A new name in the same folder; false for a name with a folder in it or one taken.
            const auto name = ops::toText (args[0], "File.Rename");
            const auto file = fileOf (f);
            const auto target = file.getSiblingFile (name);
            // The move comes last because it is the only step that changes the disk. The test for
            // an existing target is needed as moveFileTo would replace that file; it also makes
            // renaming a file to its present name false.
            if (name.containsAnyOf ("/\\") || ! file.existsAsFile() || target.exists() || ! file.moveFileTo (target))
                return Value::boolean (false);
            host.touch (target, "renamed");
            // The object follows its file, so a later Name or Delete uses the new path. Other File
            // objects made from the old path keep it.
            f.path = target.getFullPathName();
            return Value::boolean (true); });
    types.add ("Folder")
        .property<FolderModel> ("FileCount", [] (Host&, FolderModel& f)
                                { return Value::integer (scoresIn (juce::File (f.name)).size()); })
        .property<FolderModel> ("FileCountAllTypes", [] (Host&, FolderModel& f)
                                { return Value::integer (juce::File (f.name).getNumberOfChildFiles (juce::File::findFiles)); })
        .property<FolderModel> ("Type", [] (Host&, FolderModel&)
                                { return Value::text ("Folder"); })
        .walk<FolderModel> ([] (Host& host, FolderModel& f, const juce::String& type)
                            {
            std::vector<Value> found;
            // Asked for no type in particular or for "File", the folder gives its scores; any
            // other type gives nothing. The whole list is made before it is returned, so a plug-in
            // may delete or rename files as it loops over them.
            if (type.isEmpty() || type == "File")
                for (const auto& file : scoresIn (juce::File (f.name)))
                    found.push_back (fileValue (host, file.getFullPathName()));
            return found; });

    // An installed plug-in the session has loaded runs; the others answer
    // what a plug-in without the member does.
    types.add ("Plugin")
        .method<InstalledPluginModel> ("Run", 0, 1, [] (Host& host, InstalledPluginModel& p, Args& args)
                                       {
            // Plug-ins are looked up without their extension: "Tool.plg" becomes "Tool".
            const auto file = p.fileName.upToLastOccurrenceOf (".", false, false);
            // Noted before the run, so the record also holds a plug-in that fails or that no
            // runner is set for, and nested runs appear in the order they began.
            host.getRecord().pluginRuns.push_back (file);
            // Without a runner the answer is null; a call without an argument passes null on to
            // the plug-in.
            return host.runPlugin != nullptr ? host.runPlugin (file, args.empty() ? Value() : args[0]) : Value(); })
        .method<InstalledPluginModel> ("MethodExists", 1, 1, [] (Host& host, InstalledPluginModel& p, Args& args)
                                       {
            const auto file = p.fileName.upToLastOccurrenceOf (".", false, false);
            // The last argument chooses what is looked for, true for methods and false for data,
            // so MethodExists and DataExists share one callback. When none is set, both answer
            // false.
            return Value::boolean (host.pluginHas != nullptr && host.pluginHas (file, ops::toText (args[0], "Plugin.MethodExists"), true)); })
        .method<InstalledPluginModel> ("DataExists", 1, 1, [] (Host& host, InstalledPluginModel& p, Args& args)
                                       {
            const auto file = p.fileName.upToLastOccurrenceOf (".", false, false);
            return Value::boolean (host.pluginHas != nullptr && host.pluginHas (file, ops::toText (args[0], "Plugin.DataExists"), false)); });
}
} // namespace manuscript
