#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/TestPlugins.h"
#include "tests/hosts/manuscript/TextFileIO.h"
#include "tests/support/TestSupport.h"

using manuscript::Session;
using manuscript::Value;

namespace
{
// Passes one text argument and hands back the CallResult unchecked; a failed run shows only in its
// outcome and error, so callers test returned() before they rely on the value.
manuscript::CallResult callWithText (Session& session, const juce::String& plugin, const juce::String& method, const juce::String& argument)
{
    return session.call (plugin, method, { Value::text (argument) });
}

TEST (ManuScriptHost, WritesAppendsAndReadsUnicodeTextFiles)
{
    qvtest::TempFolder folder;
    Session session;
    // The doubled backslash leaves \n for ManuScript to turn into a line break. AppendTextFile
    // writes just the text it is given, so 'first' needs that break, while AppendLineToFile ends
    // its line itself.
    mstest::loadOk (session, "F", mstest::pluginText ({ { "Write", "(folder) {\n\tpath = folder & '/notes.txt';\n\tcreated = Sibelius.CreateTextFile(path);\n"
                                                                    "\ta = Sibelius.AppendTextFile(path, 'first' & '\\n', true);\n\tb = Sibelius.AppendLineToFile(path, 'second ' & Chr(233), true);\n"
                                                                    "\tlines = Sibelius.ReadTextFile(path, true);\n"
                                                                    "\treturn CreateSparseArray(created, a, b, lines.NumChildren, lines[0], lines[1], Sibelius.FileExists(path), "
                                                                    "Sibelius.FolderExists(folder), Sibelius.FileExists(folder));\n}" } }));

    const auto result = callWithText (session, "F", "Write", folder.get().getFullPathName());
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // The break at the end of the file closes the second line and starts no third, so NumChildren
    // is 2. The last false is FileExists asked about a folder.
    EXPECT_EQ (mstest::json (result.value), "[true, true, true, 2, \"first\", \"second \\u00e9\", true, true, false]");

    // A new file written with the Unicode flag is UTF-16 with its mark.
    juce::MemoryBlock bytes;
    ASSERT_TRUE ((folder / "notes.txt").loadFileAsData (bytes));
    ASSERT_GE (bytes.getSize(), 2u);
    EXPECT_EQ ((unsigned char) bytes[0], 0xff);
    EXPECT_EQ ((unsigned char) bytes[1], 0xfe);
    // JUCE picks the decoding from the mark at the start of the file, so this also shows that the
    // second append added no further mark in the middle of the text.
    EXPECT_EQ ((folder / "notes.txt").loadFileAsString(), juce::String::fromUTF8 ("first\nsecond \xc3\xa9\n"));

    const auto path = (folder / "notes.txt").getFullPathName();
    std::vector<juce::String> touched;
    for (const auto& touch : session.getRecord().files)
    {
        EXPECT_EQ (touch.path, path);
        touched.push_back (touch.action);
    }
    // Four entries for the whole run: FileExists and FolderExists only look, and leave nothing in
    // the record.
    EXPECT_EQ (touched, (std::vector<juce::String> { "created", "appended", "appended", "read" }));
}

TEST (ManuScriptHost, FileFunctionsAnswerFalseOrNullWithoutCreatingAnything)
{
    qvtest::TempFolder folder;
    Session session;
    mstest::loadOk (session, "F", mstest::pluginText ({ { "Try", "(folder) {\n\tmissing = folder & '/missing.txt';\n"
                                                                  "\treturn CreateSparseArray(Sibelius.AppendTextFile(missing, 'x', true), Sibelius.ReadTextFile(missing, true),"
                                                                  " Sibelius.CreateTextFile(folder & '/no/such/file.txt'), Sibelius.FileExists(missing));\n}" },
                                                      { "Relative", "() {\n\treturn Sibelius.CreateTextFile('notes.txt');\n}" } }));

    const auto result = callWithText (session, "F", "Try", folder.get().getFullPathName());
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // Appending does not create a missing file, and CreateTextFile does not create missing parent
    // folders. Both answer false, a missing file reads as null, and the script runs on.
    EXPECT_EQ (mstest::json (result.value), "[false, null, false, false]");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The record holds what was done, not what was tried, so failed attempts add no entry.
    EXPECT_TRUE (session.getRecord().files.empty());

    const auto relative = session.call ("F", "Relative");
    // A relative path ends the run with an error instead of answering false, unlike a full path
    // that cannot be created.
    ASSERT_EQ (relative.outcome, manuscript::CallResult::Outcome::failed);
    EXPECT_TRUE (relative.error.message.contains ("needs a full path"));
}

TEST (ManuScriptHost, EightBitFilesAndAppendsKeepTheFilesEncoding)
{
    qvtest::TempFolder folder;
    const auto kitFile = folder / "kit.txt";
    ASSERT_TRUE (kitFile.replaceWithText ("kit\r\n", false, false, "\r\n")); // UTF-8, as the kit writes

    Session session;
    mstest::loadOk (session, "F", mstest::pluginText ({ { "Plain", "(path) {\n\tSibelius.CreateTextFile(path);\n\tSibelius.AppendTextFile(path, Chr(233) & Chr(8364));\n"
                                                                    "\tlines = Sibelius.ReadTextFile(path);\n\treturn lines[0];\n}" },
                                                        { "Add", "(path) {\n\tSibelius.AppendTextFile(path, Chr(233), true);\n\tlines = Sibelius.ReadTextFile(path, true);\n"
                                                                 "\treturn JoinStrings(lines, '|');\n}" } }));

    const auto plain = callWithText (session, "F", "Plain", (folder / "plain.txt").getFullPathName());
    ASSERT_TRUE (plain.returned()) << plain.error.toString();
    // Without the Unicode flag each character takes one byte: 233 fits as 0xe9, but 8364 (the euro
    // sign) does not and is written as a question mark. The two bytes checked below are therefore
    // the whole file, with no mark and no added line break.
    EXPECT_EQ (plain.value.getText(), juce::String::fromUTF8 ("\xc3\xa9?"));
    juce::MemoryBlock bytes;
    (folder / "plain.txt").loadFileAsData (bytes);
    EXPECT_EQ (bytes.getSize(), 2u);
    EXPECT_EQ ((unsigned char) bytes[0], 0xe9);

    const auto added = callWithText (session, "F", "Add", kitFile.getFullPathName());
    ASSERT_TRUE (added.returned()) << added.error.toString();
    // The append asks for Unicode, yet é is written as UTF-8 because the file already holds
    // unmarked 8-bit text. Reading it back is what proves this: é as one UTF-16 unit would also
    // take two bytes and give the same file size.
    EXPECT_EQ (added.value.getText(), juce::String::fromUTF8 ("kit|\xc3\xa9"));
    EXPECT_EQ (kitFile.getSize(), 7); // "kit", CR LF, and é as two UTF-8 bytes
}

TEST (ManuScriptHost, ReadsLinesAcrossEveryKindOfLineBreak)
{
    qvtest::TempFolder folder;
    struct Case
    {
        const char* bytes;
        std::vector<juce::String> lines;
    };
    // CR LF counts as one break, and CR or LF alone as one each, so the two CRs after "two"
    // enclose an empty line. A break at the end adds no line, a UTF-8 mark is dropped, and the
    // cut-off sequence 0xc3 reads as the replacement character U+FFFD instead of failing the read.
    const Case cases[] = {
        { "", {} },
        { "one", { "one" } },
        { "one\r\ntwo\r\n", { "one", "two" } },
        { "one\ntwo", { "one", "two" } },
        { "one\rtwo\r\rfour", { "one", "two", "", "four" } },
        { "\xef\xbb\xbfmarked\n", { "marked" } },
        { "cut\xc3", { juce::String ("cut") + juce::juce_wchar (0xfffd) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (c.bytes).replace ("\r", "CR").replace ("\n", "LF"));
        const auto file = folder / "lines.txt";
        {
            // JUCE opens an existing file for appending, so the stream is moved to the start and
            // truncated, or each case would follow the bytes of the one before. The inner block
            // closes the stream, and so flushes it, before the file is read.
            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            out.write (c.bytes, std::strlen (c.bytes));
        }
        const auto lines = manuscript::TextFileIO::readLines (file, true, 1000);
        ASSERT_TRUE (lines.has_value());
        EXPECT_EQ (std::vector<juce::String> (lines->begin(), lines->end()), c.lines);
    }
    // The file still holds the last case, 4 bytes against a limit of 2. Too large a file gives no
    // value at all, which differs from the empty list an empty file gives.
    EXPECT_FALSE (manuscript::TextFileIO::readLines (folder / "lines.txt", true, 2).has_value()); // over the size limit
}

TEST (ManuScriptHost, CreatesOneFolderAtATime)
{
    qvtest::TempFolder folder;
    Session session;
    mstest::loadOk (session, "F", mstest::pluginText ({ { "Make", "(path) {\n\treturn Sibelius.CreateFolder(path);\n}" } }));

    // Has to run while "a" is still missing: the parent is not created on the way, so the call
    // answers false and leaves nothing.
    EXPECT_FALSE (callWithText (session, "F", "Make", (folder / "a/b").getFullPathName()).value.getBoolean());
    EXPECT_FALSE ((folder / "a").exists());
    EXPECT_TRUE (callWithText (session, "F", "Make", (folder / "a").getFullPathName()).value.getBoolean());
    // A folder that is already there counts as success but is not recorded again, hence the single
    // entry below.
    EXPECT_TRUE (callWithText (session, "F", "Make", (folder / "a").getFullPathName()).value.getBoolean());
    EXPECT_TRUE ((folder / "a").isDirectory());
    ASSERT_EQ (session.getRecord().files.size(), 1u);
    EXPECT_EQ (session.getRecord().files[0].action, "folder created");
}

TEST (ManuScriptHost, ReportsTheProgramAndTheUsersSibeliusFolder)
{
    qvtest::TempHome home;
    const auto text = mstest::pluginText ({ { "About", "() {\n\treturn CreateSparseArray(Sibelius.GetUserSibeliusFolder().Name, Sibelius.ProgramVersion,"
                                                       " Sibelius.OSVersionString, Sibelius.PathSeparator, Sibelius.GetFolder('/scores/a.sib').Name);\n}" } });

    Session standard;
    mstest::loadOk (standard, "A", text);
    const auto folder = home.getConfig().getChildFile ("Avid/Sibelius").getFullPathName();
    // GetFolder names the path it is given with a separator added, even one that looks like a
    // score file, while the user folder's Name comes without one.
    EXPECT_EQ (mstest::json (standard.call ("A", "About").value),
               "[\"" + folder + "\", 20250, \"Mac OS X 14.5\", \"/\", \"/scores/a.sib/\"]");

    manuscript::HostOptions options;
    options.userSibeliusFolder = home.getHome().getChildFile ("elsewhere");
    options.programVersion = 7510;
    options.osVersionString = "Windows 10";
    Session configured (options);
    mstest::loadOk (configured, "A", text);
    // The options replace the folder and the two version values only: the path separator stays "/"
    // even when the system calls itself Windows.
    EXPECT_EQ (mstest::json (configured.call ("A", "About").value),
               "[\"" + options.userSibeliusFolder.getFullPathName() + "\", 7510, \"Windows 10\", \"/\", \"/scores/a.sib/\"]");
}

TEST (ManuScriptHost, RecordsMessageBoxesAndLaunchesAndMayReallyLaunch)
{
    const auto text = mstest::pluginText ({ { "Show", "(path) {\n\tSibelius.MessageBox('Could not find: ' & path);\n\tTrace('tracing');\n"
                                                      "\tAddToPluginsMenu('Show it', 'Show');\n\treturn Sibelius.LaunchApplication(path);\n}" } });
    Session recording;
    mstest::loadOk (recording, "L", text);
    // With no launcher set, LaunchApplication starts nothing, records the path and answers true.
    EXPECT_TRUE (callWithText (recording, "L", "Show", "/opt/kit").value.getBoolean());
    EXPECT_EQ (recording.getRecord().messageBoxes, std::vector<juce::String> { "Could not find: /opt/kit" });
    EXPECT_EQ (recording.getRecord().launches, std::vector<juce::String> { "/opt/kit" });
    EXPECT_EQ (recording.getRecord().traces, std::vector<juce::String> { "tracing" });
    ASSERT_EQ (recording.getRecord().menuEntries.size(), 1u);
    EXPECT_EQ (recording.getRecord().menuEntries[0].plugin, "L");
    EXPECT_EQ (recording.getRecord().menuEntries[0].text, "Show it");

    juce::StringArray launched;
    manuscript::HostOptions options;
    // The launcher's answer becomes the script's result, so false here must come back as false,
    // and the launch is recorded all the same. The lambda holds launched by reference, so that
    // list has to outlive the session.
    options.launcher = [&launched] (const juce::String& path) {
        launched.add (path);
        return false;
    };
    Session launching (options);
    mstest::loadOk (launching, "L", text);
    EXPECT_FALSE (callWithText (launching, "L", "Show", "/opt/kit").value.getBoolean());
    EXPECT_EQ (launched, juce::StringArray ("/opt/kit"));
    EXPECT_EQ (launching.getRecord().launches.size(), 1u);
}

TEST (ManuScriptHost, TheScoreKeepsItsOtherInformationAndSelection)
{
    Session session;
    session.getScore()->otherInformation = "notes";
    session.getScore()->fileName = "/scores/Quartet.sib";
    // Bars 3 to 5 on staves 1 to 2, ending at position 512, are set on the model itself, so the
    // script's reads are checked apart from its writes.
    session.getScore()->selection->selectPassage (3, 5, 1, 2, 0, 512);
    mstest::loadOk (session, "S", mstest::pluginText ({ { "Edit", "() {\n\tscore = Sibelius.ActiveScore;\n\tsel = score.Selection;\n"
                                                                  "\tfound = CreateSparseArray(score.OtherInformation, score.FileName, sel.IsPassage, sel.FirstBarNumber, sel.LastBarNumber,"
                                                                  " sel.TopStaff, sel.BottomStaff, sel.LastBarSr);\n"
                                                                  "\tscore.OtherInformation = score.OtherInformation & '\\n[X:BEGIN]';\n\tscore.Redraw = false;\n\tsel.Clear();\n"
                                                                  "\tfound.Push(sel.IsPassage);\n\treturn found;\n}" },
                                                      { "Rename", "() {\n\tscore = Sibelius.ActiveScore;\n\tscore.FileName = 'x';\n\treturn 0;\n}" },
                                                      { "Title", "() {\n\treturn Sibelius.ActiveScore.Title;\n}" } }));

    const auto result = session.call ("S", "Edit");
    ASSERT_TRUE (result.returned()) << result.error.toString();
    // The first eight values were read before sel.Clear() and keep the old passage. The ninth,
    // pushed afterwards, is false because sel still refers to the score's live selection.
    EXPECT_EQ (mstest::json (result.value), "[\"notes\", \"/scores/Quartet.sib\", true, 3, 5, 1, 2, 512, false]");
    EXPECT_EQ (session.getScore()->otherInformation, "notes\n[X:BEGIN]");
    EXPECT_FALSE (session.getScore()->redraw);
    EXPECT_FALSE (session.getScore()->selection->isPassage);

    const auto rename = session.call ("S", "Rename");
    EXPECT_TRUE (rename.error.message.contains ("Score.FileName is read-only")) << rename.error.toString();

    // Comes last because getScore() is used above. With no score open, ActiveScore is null and the
    // fault arises in the script, where Title is read.
    session.setScore (nullptr);
    const auto noScore = session.call ("S", "Title");
    EXPECT_TRUE (noScore.error.message.contains ("reading 'Title' of null")) << noScore.error.toString();
}

TEST (ManuScriptHost, ConvertsJsonAsSibeliusConnectDoes)
{
    Session session;
    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (R"({"b": 1, "a": [1, 2.5, "x", true, null], "c": {"d": 2.0}})", json).wasOk());
    const auto value = manuscript::JsonBridge::fromJson (session.getHost(), json);
    EXPECT_EQ (value.getObject()->getTypeName(), "Dictionary");
    // Keys keep their order, b before a, and null keeps its place in the list. The whole number
    // 2.0 comes out as 2, while 2.5 keeps its fraction.
    EXPECT_EQ (mstest::json (value), R"({"b": 1, "a": [1, 2.5, "x", true, null], "c": {"d": 2}})");

    mstest::loadOk (session, "J", mstest::pluginText ({ { "Shape", "(arg) {\n\tlist = arg.a;\n\treturn CreateSparseArray(list.Length, list[1] * 2, arg.c.d, arg.PropertyExists('a'));\n}" },
                                                        { "Cycle", "() {\n\td = CreateDictionary();\n\td.self = d;\n\treturn d;\n}" },
                                                        { "Score", "() {\n\treturn Sibelius.ActiveScore;\n}" } }));
    // The length 5 counts the null. Indexes start at 0, so list[1] is 2.5, and doubled it stays a
    // floating value, written 5.0, unlike the 2 that came from the JSON.
    EXPECT_EQ (mstest::json (session.call ("J", "Shape", { value }).value), "[5, 5.0, 2, true]");

    // A dictionary that holds itself would never finish converting, and a score object has no JSON
    // form, so both are refused with a ScriptError.
    EXPECT_THROW (manuscript::JsonBridge::toJson (session.call ("J", "Cycle").value), manuscript::ScriptError);
    EXPECT_THROW (manuscript::JsonBridge::toJson (session.call ("J", "Score").value), manuscript::ScriptError);

    juce::String deep;
    for (int i = 0; i < 300; ++i)
        deep << "[";
    for (int i = 0; i < 300; ++i)
        deep << "]";
    ASSERT_TRUE (juce::JSON::parse (deep, json).wasOk());
    // JUCE parses the 300 nested lists without complaint, so the refusal comes from the bridge's
    // own limit on depth, which lies below 300.
    EXPECT_THROW (manuscript::JsonBridge::fromJson (session.getHost(), json), manuscript::ScriptError);
}
} // namespace
