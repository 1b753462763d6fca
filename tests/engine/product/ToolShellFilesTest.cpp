// The files a tool declares to its shell (read once, in place or replacing,
// a tree of another type kept out, written only once read and at the
// moments each file's saving rule names) and its further windows (shown,
// placed, closed and released later, deleted when the tool goes with one
// open). Stand-in windows: no display.

#include "engine/product/ToolShell.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
const juce::Identifier stateType ("FILES_STATE");
const juce::Identifier prefsType ("FILES_PREFS");
const juce::Identifier colour ("colour");
const juce::Identifier clip ("clip");

// Copies of this state share one tree. The tests hold such a handle across an opening to tell a
// tree filled in place from one that was replaced.
struct FilesState
{
    FilesState() = default;
    explicit FilesState (juce::ValueTree t) : tree (std::move (t)) {}
    juce::ValueTree tree { stateType };
    juce::ValueTree getTree() const { return tree; }
};

using qvtest::StandInWindow;

/** A tool with a state file and a preferences file, each declared as the
    test asks. */
class FilesTool : public ToolShell<FilesState, StandInWindow>
{
public:
    FilesTool (StateFile stateFile, StateFile prefsFile) : ToolShell (std::move (stateFile))
    {
        // Called in the constructor's body because prefs, a member of this class, does not exist
        // yet while the base class is being constructed.
        declareFile (std::move (prefsFile), prefs);
    }

    static constexpr ToolFacts facts { .code = "FILES", .internalName = "Files", .displayName = "Files" };
    const ToolFacts& getFacts() const override { return facts; }

    void onOpenInterface (const Summons&) override
    {
        showPlacedOnce (std::nullopt, [] { return std::make_unique<StandInWindow>(); });
    }

    using ToolShell::closeWindow;
    using ToolShell::saveNow;
    using ToolShell::writeState;

    juce::ValueTree prefs { prefsType };
    // Declared after prefs and therefore destroyed before it, so a dialog still held at that point
    // goes while the preferences exist.
    SecondaryWindow<StandInWindow> dialog;
};

// Home comes before services, which copies its places on construction. Tools are locals of the
// test bodies, so they are gone before TearDown and before these members. Every tool made in one
// test shares the same home, and files left by one pass of a loop are there for the next.
struct ToolShellFilesTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };

    static StateFile stateFile (StateReading reading = StateReading::fillInPlace, StateSaving saving = StateSaving::onClose)
    {
        return { .name = "state.xml", .type = stateType, .reading = reading, .saving = saving };
    }

    // No way of reading is named, so the default of StateFile applies; the first test shows that
    // it fills the declared tree in place.
    static StateFile prefsFile (StateSaving saving = StateSaving::onClose)
    {
        return { .name = "prefs.xml", .folder = StateFolder::preferences, .type = prefsType, .saving = saving };
    }

    // The tool is adopted but not opened. Its folders can already be asked for, and a test can put
    // files there before the first opening reads them.
    std::unique_ptr<FilesTool> makeTool (StateFile state, StateFile prefs)
    {
        auto tool = std::make_unique<LiveTool<FilesTool>> (std::move (state), std::move (prefs));
        tool->adopt ({ .services = services.services() });
        return tool;
    }

    juce::File stateOf (FilesTool& tool) { return tool.getStateDir().getChildFile ("state.xml"); }
    juce::File prefsOf (FilesTool& tool) { return tool.getPreferencesDir().getChildFile ("prefs.xml"); }

    // The type becomes the name of the XML root element, which is how a test makes a file of
    // another type. The folder is created here because the tool has not been opened yet and may
    // not have made it.
    static void write (const juce::File& file, const juce::Identifier& type, const juce::String& value)
    {
        juce::ValueTree tree (type);
        tree.setProperty (colour, value, nullptr);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (tree.toXmlString()));
    }

    // A missing or unreadable file gives an empty string, which differs from every colour the
    // tests write.
    static juce::String colourIn (const juce::File& file)
    {
        return juce::ValueTree::fromXml (file.loadFileAsString())[colour].toString();
    }

    // Released windows are deleted by a posted message, so the messages run before the living are
    // counted. The count is static: a window left over here would also upset the tests that
    // follow.
    void TearDown() override
    {
        EXPECT_TRUE (qvtest::runPostedMessages());
        EXPECT_EQ (StandInWindow::living, 0) << "a released window was never deleted";
    }
};
} // namespace

TEST_F (ToolShellFilesTest, EachFileIsReadOnceInPlaceOrReplacingWithATreeOfAnotherTypeKeptOut)
{
    // `taken` says whether the colour on disk arrives, `sameTree` whether the state still is the
    // tree held before the opening. A tree of another type is not taken, so even a replacing file
    // then keeps the old tree.
    struct Case
    {
        const char* what;
        StateReading reading;
        juce::Identifier typeOnDisk;
        bool taken, sameTree;
    };
    const Case cases[] = {
        { "in place", StateReading::fillInPlace, stateType, true, true },
        { "replacing", StateReading::replace, stateType, true, false },
        { "in place, other type", StateReading::fillInPlace, "OTHER", false, true },
        { "replacing, other type", StateReading::replace, "OTHER", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto tool = makeTool (stateFile (c.reading), prefsFile());
        write (stateOf (*tool), c.typeOnDisk, "red");
        write (prefsOf (*tool), prefsType, "green");
        // These handles are taken before the files are read. Comparing ValueTrees with == asks
        // whether they are the same tree, not whether their contents match.
        auto shared = tool->getState().getTree();
        auto sharedPrefs = tool->prefs;

        tool->openInterface ({});
        EXPECT_EQ (tool->getState().getTree()[colour].toString(), c.taken ? "red" : "");
        EXPECT_EQ (tool->getState().getTree() == shared, c.sameTree);
        EXPECT_EQ (sharedPrefs[colour].toString(), "green") << "the second file is read with the first";

        // Read once: a second summons keeps what the user changed in memory.
        write (stateOf (*tool), stateType, "blue");
        // The disk now says "blue" and memory "edited", so a second reading would show up as
        // "blue".
        tool->getState().getTree().setProperty (colour, "edited", nullptr);
        tool->openInterface ({});
        EXPECT_EQ (tool->getState().getTree()[colour].toString(), "edited");
        tool->getWindow()->onClose();
    }
}

TEST_F (ToolShellFilesTest, ABrokenOrMissingFileLeavesTheDefaultsAndABrokenOneIsReported)
{
    auto tool = makeTool (stateFile (StateReading::replace), prefsFile());
    ASSERT_TRUE (stateOf (*tool).getParentDirectory().createDirectory());
    // The tag is never closed, so the text does not parse as XML and no part of it may be used,
    // not even the readable colour.
    ASSERT_TRUE (stateOf (*tool).replaceWithText ("<FILES_STATE colour=\"red\""));
    tool->openInterface ({});
    EXPECT_TRUE (tool->getState().getTree().hasType (stateType));
    EXPECT_FALSE (tool->getState().getTree().hasProperty (colour));
    EXPECT_TRUE (tool->prefs.hasType (prefsType));
    EXPECT_EQ (services.presenter->messages().size(), 1) << "the broken state file, not the missing preferences";
    tool->getWindow()->onClose();
}

TEST_F (ToolShellFilesTest, FilesAreWrittenAsCrLfXmlWithADeclarationInTheirFoldersAndReadBack)
{
    auto tool = makeTool (stateFile (StateReading::replace), prefsFile());
    tool->openInterface ({});
    EXPECT_TRUE (tool->getPreferencesDir().isDirectory()) << "reading the preferences makes their folder";
    auto tree = tool->getState().getTree();
    // XML holds only text, so 12 comes back as "12"; the comparison below still matches, as
    // juce::var treats a number and its text as equal. The child's quotes and angle brackets test
    // the escaping.
    tree.setProperty ("x", 12, nullptr);
    tree.appendChild (juce::ValueTree ("CHILD").setProperty ("name", "a \"b\" <c>", nullptr), nullptr);
    tool->prefs.setProperty ("zoom", 1.5, nullptr);
    // A deep copy, because `tree` is a handle to the live state and would follow any later change
    // to it.
    const auto written = tree.createCopy();
    tool->getWindow()->onClose();

    // State and preferences have separate roots, and below each the tool's folder is "Files", not
    // its code "FILES".
    EXPECT_EQ (stateOf (*tool), services.paths().getTempDirectory().getChildFile ("Files/state.xml"));
    EXPECT_EQ (prefsOf (*tool), services.paths().getKitRoot().getChildFile ("Preferences/Files/prefs.xml"));
    for (const auto& file : { stateOf (*tool), prefsOf (*tool) })
    {
        SCOPED_TRACE (file.getFileName());
        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml"));
        EXPECT_TRUE (text.contains ("\r\n"));
        // Once each CR LF pair is removed, any line feed left over was a bare one: "a\r\nb\nc"
        // would leave "ab\nc" and fail.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
        const auto lint = qvtest::runProgram ({ "xmllint", "--noout", file.getFullPathName() }, 10000);
        // Checked apart from the exit code, so a machine without xmllint is not mistaken for one
        // that found bad XML.
        ASSERT_TRUE (lint.started);
        EXPECT_EQ (lint.exitCode, 0) << lint.err;
    }

    auto next = makeTool (stateFile (StateReading::replace), prefsFile());
    next->openInterface ({});
    EXPECT_TRUE (next->getState().getTree().isEquivalentTo (written));
    EXPECT_DOUBLE_EQ ((double) next->prefs["zoom"], 1.5);
    next->getWindow()->onClose();
}

TEST_F (ToolShellFilesTest, AMissingEmptyOrBrokenFileLeavesTheDefaultsAndAnyTreeReplacesAnUntypedOne)
{
    struct Case
    {
        const char* what;
        const char* onDisk; // null: no file
        bool replaced;
    };
    // "missing" has to stay first. Each pass writes the state file when its window closes, and the
    // home is shared, so in a later place the case would find the file of the pass before.
    const Case cases[] = {
        { "missing", nullptr, false },
        { "empty", "", false },
        { "broken", "<STATE a=\"1", false },
        { "of another type", "<OTHER b=\"2\"/>", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto untyped = stateFile (StateReading::replace);
        // With no type declared there is nothing to compare the root element with, so OTHER is
        // accepted here, whereas the typed file in the first test keeps it out.
        untyped.type = {};
        auto tool = makeTool (untyped, prefsFile());
        // Marks the default tree. It is still there if that tree was kept and gone if the file's
        // tree took its place.
        tool->getState().getTree().setProperty ("kept", true, nullptr);
        if (c.onDisk != nullptr)
        {
            ASSERT_TRUE (stateOf (*tool).getParentDirectory().createDirectory());
            ASSERT_TRUE (stateOf (*tool).replaceWithText (c.onDisk));
        }
        tool->openInterface ({});
        const auto tree = tool->getState().getTree();
        EXPECT_EQ (tree.hasType ("OTHER"), c.replaced);
        EXPECT_EQ ((bool) tree["kept"], ! c.replaced);
        if (c.replaced)
        {
            EXPECT_EQ ((int) tree["b"], 2);
        }
        tool->getWindow()->onClose();
    }
}

TEST_F (ToolShellFilesTest, AnInvalidTreeWritesNoPreferencesFileAndNoStateToRead)
{
    auto untyped = stateFile (StateReading::replace, StateSaving::byTheTool);
    // Whatever tree is to be saved, an invalid one is handed to the writer. Saving is left to the
    // tool, so the saveNow calls below are the only writes.
    untyped.toWrite = [] (juce::ValueTree) { return juce::ValueTree(); };
    auto prefs = prefsFile (StateSaving::byTheTool);
    prefs.toWrite = untyped.toWrite;
    auto tool = makeTool (untyped, prefs);
    tool->openInterface ({});
    // The tree handed in decides which file is written: the state's tree here, the preferences' in
    // the next call.
    tool->saveNow (tool->getState().getTree());
    tool->saveNow (tool->prefs);
    EXPECT_TRUE (stateOf (*tool).existsAsFile()); // written, and empty
    EXPECT_EQ (stateOf (*tool).getSize(), 0);
    EXPECT_FALSE (prefsOf (*tool).exists());
    tool->getWindow()->onClose();
}

TEST_F (ToolShellFilesTest, AFileWithJsonThatDoesNotParseIsPutAside)
{
    auto state = stateFile();
    // The shell checks that the text of these properties parses as JSON. The XML written below is
    // well formed, so only this check can turn the file down.
    state.jsonFields = { clip };
    auto tool = makeTool (state, prefsFile());
    juce::ValueTree onDisk (stateType);
    onDisk.setProperty (colour, "red", nullptr);
    onDisk.setProperty (clip, "{\"notes\": [", nullptr);
    ASSERT_TRUE (stateOf (*tool).getParentDirectory().createDirectory());
    ASSERT_TRUE (stateOf (*tool).replaceWithText (onDisk.toXmlString()));

    tool->openInterface ({});
    // The colour itself was sound, but one bad field rejects the whole file and the defaults stay.
    EXPECT_FALSE (tool->getState().getTree().hasProperty (colour));
    EXPECT_FALSE (stateOf (*tool).existsAsFile()) << "put aside, so the next opening does not fail on it again";
    EXPECT_EQ (services.presenter->messages().size(), 1);
    tool->getWindow()->onClose();
}

TEST_F (ToolShellFilesTest, EachFileIsWrittenAtItsOwnMomentsAndOnlyOnceRead)
{
    // The flags follow the preferences through a pass that starts with "red" on disk. With onExit
    // the file still says "red" after the close and "exited" once the tool is gone; with onClose
    // it says "closed" both times. Only `never` also skips the reading.
    struct Case
    {
        StateSaving saving;
        bool writtenOnClose, writtenOnExit, read;
    };
    const Case cases[] = {
        { StateSaving::onClose, true, false, true },
        { StateSaving::onCloseAndOnExit, true, true, true },
        { StateSaving::onExit, false, true, true },
        { StateSaving::byTheTool, false, false, true },
        { StateSaving::never, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.saving);
        // The state is written on close only: the preferences follow their own rule.
        auto tool = makeTool (stateFile(), prefsFile (c.saving));
        // Written afresh in each pass, since the pass before may have left "closed" or "exited" in
        // the same file.
        write (prefsOf (*tool), prefsType, "red");
        tool->openInterface ({});
        EXPECT_EQ (tool->prefs[colour].toString(), c.read ? "red" : "");
        tool->prefs.setProperty (colour, "closed", nullptr);
        tool->getState().getTree().setProperty (colour, "closed", nullptr);
        tool->getWindow()->onClose();
        EXPECT_EQ (colourIn (stateOf (*tool)), "closed");
        EXPECT_EQ (colourIn (prefsOf (*tool)), c.writtenOnClose ? "closed" : "red");

        tool->prefs.setProperty (colour, "exited", nullptr);
        // The path is asked of the tool, so it has to be taken before the tool goes.
        const auto prefs = prefsOf (*tool);
        tool.reset();
        // The last write wins: the exit's over the close's, and the close's over what was there at
        // the start.
        EXPECT_EQ (colourIn (prefs), c.writtenOnExit ? "exited" : c.writtenOnClose ? "closed" : "red");
    }

    // Never opened: neither file is written, on close or on exit.
    auto tool = makeTool (stateFile (StateReading::fillInPlace, StateSaving::onCloseAndOnExit), prefsFile (StateSaving::onCloseAndOnExit));
    write (stateOf (*tool), stateType, "mine");
    write (prefsOf (*tool), prefsType, "mine");
    // Even a direct request to write must leave the disk alone, because the defaults in memory
    // would otherwise overwrite files that were never read.
    tool->writeState();
    const auto state = stateOf (*tool), prefs = prefsOf (*tool);
    tool.reset();
    EXPECT_EQ (colourIn (state), "mine");
    EXPECT_EQ (colourIn (prefs), "mine");
}

TEST_F (ToolShellFilesTest, ASecondaryWindowIsPlacedShownClosedAndReleasedLater)
{
    auto tool = makeTool (stateFile(), prefsFile());
    tool->openInterface ({});
    tool->getState().getTree().setProperty ("x", 40, nullptr);

    // Runs inside show() and reads the tree at that moment, so the x of 40 set above gives the
    // bounds (40, 10, 200, 100).
    const auto placeFromState = [&tool] (StandInWindow& w)
    {
        w.addToDesktop();
        w.setBounds ((int) tool->getState().getTree()["x"], 10, 200, 100);
    };
    auto& first = tool->dialog.show (std::make_unique<StandInWindow>(), placeFromState);
    EXPECT_TRUE (first.visible && first.onDesktop && first.onTop);
    EXPECT_EQ (first.bounds, juce::Rectangle<int> (40, 10, 200, 100));

    // A second one replaces it; the first leaves the screen at once and is
    // deleted once its handler has returned.
    auto& second = tool->dialog.show (std::make_unique<StandInWindow>(), placeFromState, false);
    EXPECT_FALSE (second.onTop) << "on top only when asked";
    EXPECT_FALSE (first.onDesktop);
    // Three are alive: the tool's main window, the replaced dialog and the new one. `first` may be
    // used only until the posted messages run, since they delete it.
    EXPECT_EQ (StandInWindow::living, 3);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (StandInWindow::living, 2);

    // Closed from inside its own handler: still alive while it unwinds.
    second.onClose = [&tool] { tool->dialog.close(); };
    // The callback being run is a member of the window it closes. Deleting the window at once
    // would destroy that function in the middle of its call.
    second.onClose();
    EXPECT_FALSE (tool->dialog.isShown());
    EXPECT_EQ (StandInWindow::living, 2);
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (StandInWindow::living, 1);
    tool->getWindow()->onClose();
}

TEST_F (ToolShellFilesTest, AToolThatGoesWithASecondaryWindowOpenDeletesItFirst)
{
    auto tool = makeTool (stateFile(), prefsFile());
    tool->openInterface ({});
    // A plain pointer, because unique_ptr::reset clears `tool` before it deletes the object; a
    // callback that went through `tool` during the destruction would find null.
    auto* raw = tool.get();
    auto& shown = tool->dialog.show (std::make_unique<StandInWindow>(), [] (StandInWindow& w) { w.addToDesktop(); });
    // The window's callback reaches into the tool, as the tools' dialogs do.
    shown.onClose = [raw] { raw->dialog.close(); };
    tool.reset();
    // No posted messages have been run since the reset, so this holds only if both windows are
    // deleted at once when the tool goes, not released for later as in an ordinary close.
    EXPECT_EQ (StandInWindow::living, 0);
}
