// The shell's files port: the chooser's answer reaches the tool only while
// it lives, and only with a path; what a path names is asked of the disk
// for absolute paths alone; a file or folder is handed to the desktop only
// when it is there.

#include "engine/product/ToolShell.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/product/StandInWindow.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct FilesState
{
    juce::ValueTree tree { "FILES_STATE" };
    juce::ValueTree getTree() const { return tree; }
};

class FilesTool : public ToolShell<FilesState, qvtest::StandInWindow>
{
public:
    FilesTool() : ToolShell ("state.xml", StateSaving::never) {}

    static constexpr ToolFacts facts { .code = "FILES", .internalName = "Files", .displayName = "Files" };
    const ToolFacts& getFacts() const override { return facts; }
    void onOpenInterface (const Summons&) override { showWindow (std::make_unique<qvtest::StandInWindow>()); }

    using ToolShell::closeWindow;
    using ToolShell::files;
};

struct ShellFilesTest : ::testing::Test
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    std::shared_ptr<qvtest::ScriptedRunner> runner = std::make_shared<qvtest::ScriptedRunner>();
    std::unique_ptr<FilesTool> tool = std::make_unique<LiveTool<FilesTool>>();

    ShellFilesTest()
    {
        runner->answer ("xdg-open", qvtest::ScriptedRunner::exitCode (0));
        services.processes = runner;
        tool->adopt ({ .services = services.services() });
    }

    void TearDown() override { EXPECT_TRUE (qvtest::runPostedMessages()); }
};
} // namespace

TEST_F (ShellFilesTest, TheChoosersAnswerReachesTheToolOnlyWhileItLives)
{
    juce::StringArray picked;
    const FileChoice choice { .title = "Pick", .what = ChooseWhat::folder, .start = "/music", .pattern = "*.sib" };
    tool->files().chooseFile (choice, [&] (const juce::String& path) { picked.add (path); });
    ASSERT_EQ (services.chooser->asked.size(), 1u);
    EXPECT_EQ (services.chooser->asked[0].title, "Pick");
    EXPECT_EQ (services.chooser->asked[0].what, ChooseWhat::folder);
    EXPECT_EQ (services.chooser->asked[0].start, "/music");
    EXPECT_EQ (services.chooser->asked[0].pattern, "*.sib");

    services.chooser->later ("");          // cancelled
    services.chooser->later ("/music/a");  // picked
    EXPECT_EQ (picked, juce::StringArray ("/music/a"));

    // An answer that comes once the tool has gone is dropped.
    tool.reset();
    services.chooser->later ("/music/b");
    EXPECT_EQ (picked, juce::StringArray ("/music/a"));
}

TEST_F (ShellFilesTest, APathNamesAFileOrAFolderOnlyWhenAbsoluteAndThere)
{
    const auto folder = home.getHome().getChildFile ("scores");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("a.sib");
    ASSERT_TRUE (file.replaceWithText ("score"));

    struct Case
    {
        juce::String path;
        bool isFile, isFolder;
    };
    const Case cases[] = {
        { file.getFullPathName(), true, false },
        { folder.getFullPathName(), false, true },
        { folder.getChildFile ("gone.sib").getFullPathName(), false, false },
        { "scores/a.sib", false, false }, // relative: names nothing, whatever the working folder holds
        { "", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.toStdString());
        EXPECT_EQ (tool->files().isFile (c.path), c.isFile);
        EXPECT_EQ (tool->files().isFolder (c.path), c.isFolder);
    }

    // Only what is there goes to the desktop.
    tool->files().openFile (folder.getChildFile ("gone.sib").getFullPathName());
    tool->files().showFolder (file.getFullPathName());
    EXPECT_TRUE (runner->callsOf ("xdg-open").empty());
    tool->files().openFile (file.getFullPathName());
    ASSERT_EQ (runner->callsOf ("xdg-open").size(), 1u);
    EXPECT_EQ (runner->callsOf ("xdg-open")[0].joinIntoString ("|"), "xdg-open|" + file.getFullPathName());
}
