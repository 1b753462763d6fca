/*
 * Checks the key editor's window as the user meets it: its keys, its place among other windows,
 * and how it comes back after closing. The Window tests build a KeyEditorWin on a small score,
 * call its key handler directly, then use xprop and xdotool to ask the X server the same things
 * from outside. The Placement tests let the tool open the window from a host reply and feed the
 * metadata stored at closing into the next opening. What comes through the display arrives late,
 * so those checks poll with a time limit.
 */
#include "FakeOxtera.h"
#include "OxtTestSupport.h"
#include "OxteraOnRecorder.h"
#include "tests/support/RunProgram.h"
#include "tools/oxt/window/KeyEditorWin.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace oxt::test
{
bool haveWindowManagerAtoms();
}

namespace
{
/** Runs an X tool to its end; its output, trimmed. */
juce::String runX (const juce::StringArray& command)
{
    const auto result = qvtest::runProgram (command, 5000);
    // A missing tool gives a sentence instead of failing here; the checks that print the returned
    // text then show why they failed.
    if (! result.started)
        return command[0] + " did not start";
    return result.all().trim();
}

juce::String windowId (juce::Component& window)
{
    auto* peer = window.getPeer();
    // The native handle of an X11 peer is the window's id, written here in decimal for xprop and
    // xdotool. A component that is not on the desktop has no peer and gives an empty string.
    return peer != nullptr ? juce::String (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (peer->getNativeHandle()))) : juce::String();
}

// Lets the window take in what the display server sent so far before the
// next step; nothing is asserted on it.
void settle()
{
    qvtest::runPostedMessages();
}

// What the window's keys ask of the tool, as words.
struct KeyTool : test::FakeOxtera
{
    void sendWsTransport (actions::Transport::Cmd cmd) override { said.add (cmd == actions::Transport::Play ? "play" : cmd == actions::Transport::Stop ? "stop" : "transport"); }
    void sendUndo() override { said.add ("undo"); }
    void sendRedo() override { said.add ("redo"); }

    juce::StringArray said;
};

// A key editor window on one staff and an audio track holding one clip.
struct Window : ::testing::Test
{
    Window()
    {
        // By now the members below are set up, so the window is built on a score that already has
        // its bars, staff, track and clip.
        win = std::make_unique<KeyEditorWin> (tools, KeyEditorContext (tools.score, styles));
        win->setBounds (100, 100, 600, 400);
        win->setVisible (true);
    }

    int clipCount()
    {
        int n = 0;
        audio.forEachClip ([&] (AudioClip) { ++n; });
        return n;
    }

    // Static because it runs while the fixture's members are still being initialised. It returns
    // the tool it was given, so it can stand inside the initialiser of `audio`.
    static KeyTool& withScore (KeyTool& t)
    {
        for (int id = 1; id <= 4; ++id)
        {
            t.score.getOrCreateBar (id);
            t.score.setBarLength (id, 1024);
        }
        t.score.getOrCreateStaff (1);
        return t;
    }

    KeyTool tools;
    TrackStyleSvc styles;
    // Members are initialised in the order declared: the tool first, then the bars and the staff
    // through withScore, then this track and the clip on it. Moving `audio` above `tools` would
    // use a tool that does not exist yet.
    Track audio { withScore (tools).score.addAudioTrack ("Audio") };
    AudioClip clip { audio.addClip ("m1", 0, 1024, 0, 48000, 1.0f) };
    std::unique_ptr<KeyEditorWin> win;
};

// Plain flags rather than ModifierKeys objects, so that the table can join them with |.
const auto shift = juce::ModifierKeys::shiftModifier;
const auto command = juce::ModifierKeys::ctrlModifier;
const auto control = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;
} // namespace

TEST_F (Window, TheKeyTableActsOnlyOnItsOwnKeysAndConsumesEveryKey)
{
    struct Case
    {
        const char* name;
        int code;
        int mods;
        bool playing;
        const char* said;
    };
    // An empty word means that the key is swallowed but asks nothing of the tool. Space needs no
    // modifier at all, while undo ignores an added Shift and the letter's case. Which word Space
    // gives depends on the transport, set anew for each case.
    const Case cases[] = {
        { "Space stopped", juce::KeyPress::spaceKey, 0, false, "play" },
        { "Space playing", juce::KeyPress::spaceKey, 0, true, "stop" },
        { "Shift+Space", juce::KeyPress::spaceKey, shift, false, "" },
        { "Command+Space", juce::KeyPress::spaceKey, command, false, "" },
        { "Control+Space", juce::KeyPress::spaceKey, control, true, "" },
        { "Control+Z", 'Z', control, false, "undo" },
        { "Control+z", 'z', control, false, "undo" },
        { "Control+Shift+Z", 'Z', control | shift, false, "undo" },
        { "Control+Y", 'Y', control, false, "redo" },
        { "Command+Z", 'Z', command, false, "" },
        { "Z", 'Z', 0, false, "" },
        { "Control+X", 'X', control, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tools.said.clear();
        if (c.playing)
            tools.transport.play();
        else
            tools.transport.stop();
        EXPECT_TRUE (win->keyPressed (juce::KeyPress (c.code, juce::ModifierKeys (c.mods), 0)));
        EXPECT_EQ (tools.said.joinIntoString (","), c.said);
    }
}

TEST_F (Window, EscapeClearsAndDeleteRemovesTheSelectedClipsWithoutModifiersOnly)
{
    tools.selection.selectOnly (clip);
    // Escape with Control held is consumed like any key but must leave the selection as it is.
    EXPECT_TRUE (win->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, control, 0)));
    EXPECT_TRUE (clip.isSelected());
    EXPECT_TRUE (win->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (clip.isSelected());

    // Nothing selected: nothing deleted, the key still taken.
    EXPECT_TRUE (win->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (clipCount(), 1);

    for (const int key : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
    {
        SCOPED_TRACE (key);
        // A second clip for each key, so the count goes 1, 2, 1 and the fixture's own clip stays.
        // Shift with the key must leave both.
        auto again = audio.addClip ("m1", 2048, 512, 0, 24000, 1.0f);
        tools.selection.selectOnly (again);
        EXPECT_TRUE (win->keyPressed (juce::KeyPress (key, shift, 0)));
        EXPECT_EQ (clipCount(), 2);
        EXPECT_TRUE (win->keyPressed (juce::KeyPress (key)));
        EXPECT_EQ (clipCount(), 1);
    }
    // Clearing and deleting go through none of the transport, undo or redo requests.
    EXPECT_TRUE (tools.said.isEmpty());
}

TEST_F (Window, IsUndecoratedAboveTheOthersAndOffTheTaskBar)
{
    ASSERT_TRUE (test::haveWindowManagerAtoms());
    ASSERT_TRUE (win->isOnDesktop());
    EXPECT_EQ (win->getTitleBarHeight(), 0);
    EXPECT_FALSE (win->isOpaque());
    EXPECT_EQ (win->getContentComponent(), win->getKeyEditorHub());
    EXPECT_EQ (win->getKeyEditorHub()->getBounds(), juce::Rectangle<int> (0, 0, 600, 400)) << "no frame of its own";

    const auto id = windowId (*win);
    ASSERT_TRUE (id.isNotEmpty());
    const auto state = runX ({ "xprop", "-id", id, "_NET_WM_STATE" });
    EXPECT_TRUE (state.contains ("_NET_WM_STATE_ABOVE")) << state;
    EXPECT_TRUE (state.contains ("_NET_WM_STATE_SKIP_TASKBAR")) << state;
    // Flags 2 (decorations given), decorations 0.
    const auto motif = runX ({ "xprop", "-id", id, "_MOTIF_WM_HINTS" });
    EXPECT_TRUE (motif.contains ("= 0x2, 0x0, 0x0")) << motif;

    // The tool lowers it while its preferences show; the mouse coming in
    // raises it again.
    win->setAlwaysOnTop (false);
    EXPECT_FALSE (win->isAlwaysOnTop());
    // The window covers 100 to 700 across and 100 to 500 down. Moving to 5, 5 first takes the
    // mouse outside, so that the move to 400, 300 is an entry and not just a move within the
    // window.
    runX ({ "xdotool", "mousemove", "5", "5" });
    settle();
    runX ({ "xdotool", "mousemove", "400", "300" });
    EXPECT_TRUE (qvtest::runUntil ([this] { return win->isAlwaysOnTop(); }, 3000));
}

TEST_F (Window, KeysTypedOnTheDisplayReachTheKeyTable)
{
    win->toFront (true);
    win->grabKeyboardFocus();
    const auto id = windowId (*win);
    // xdotool types to the window that has the focus, so this waits until the display server has
    // really given it.
    runX ({ "xdotool", "windowfocus", "--sync", id });
    settle();

    runX ({ "xdotool", "key", "space" });
    runX ({ "xdotool", "key", "ctrl+alt+z" });
    runX ({ "xdotool", "key", "ctrl+alt+y" });
    runX ({ "xdotool", "key", "ctrl+z" });
    runX ({ "xdotool", "key", "space" }); // comes after whatever Control-Z said
    // The last Space marks the end: once four words are there, anything Ctrl+Z had said would
    // already stand among them and spoil the comparison.
    EXPECT_TRUE (qvtest::runUntil ([this] { return tools.said.size() >= 4; }, 3000));
    EXPECT_EQ (tools.said.joinIntoString (","), "play,undo,redo,play");

    tools.selection.selectOnly (clip);
    runX ({ "xdotool", "key", "Delete" });
    EXPECT_TRUE (qvtest::runUntil ([this] { return clipCount() == 0; }, 3000));
}

//==============================================================================
namespace
{
// The tool itself, its host replies given by the test.
struct Placement : test::OxteraOnRecorder
{
    Placement() { writeState (R"(<OXT_STATE welcomeWizardFinished="1"/>)"); }

    /** Opens the window as the host answers with the fixture score and that
        score metadata. */
    KeyEditorWin* open (const juce::var& metadata)
    {
        // Emptied so that index 0 below is the first request this opening sends. The metadata
        // given replaces the fixture's own, and the window returned belongs to the tool: the
        // pointer is of no use after close().
        sender.clear();
        tool->openInterface ({});
        auto reply = test::loadFixture ("two-staves-full-score.json");
        reply.getDynamicObject()->setProperty ("scoreMetadata", metadata);
        sender.reply (0, reply);
        return tool->getKeyEditorWin();
    }

    /** Closes it by its own close button; the score metadata it stored. */
    juce::var close()
    {
        sender.clear();
        // JUCE delivers a triggered click later through the message queue, so the window is still
        // there when this returns and has to be waited for. The result is void if closing sent
        // nothing.
        tool->getKeyEditorWin()->getKeyEditorHub()->getCloseButton().triggerClick();
        qvtest::runUntil ([this] { return tool->getKeyEditorWin() == nullptr; }, 2000);
        return sender.getSent().empty() ? juce::var() : sender.getSent()[0].arg["payload"];
    }
};
} // namespace

// The window puts itself on the desktop with its own style: the tool opening
// it adds no second native window and changes none of its flags.
TEST_F (Placement, IsOnTheDesktopOnceWithItsOwnStyle)
{
    const auto peersBefore = juce::ComponentPeer::getNumPeers();
    auto* win = open ("");
    ASSERT_NE (win, nullptr);
    ASSERT_TRUE (win->isOnDesktop());
    EXPECT_EQ (juce::ComponentPeer::getNumPeers(), peersBefore + 1);
    auto* peer = juce::ComponentPeer::getPeerFor (win);
    ASSERT_NE (peer, nullptr);
    // JUCE makes the native window of a window that is not opaque
    // semi-transparent itself.
    EXPECT_EQ (peer->getStyleFlags() & ~juce::ComponentPeer::windowIsSemiTransparent, win->getDesktopWindowStyleFlags());
    EXPECT_EQ (peer->getStyleFlags() & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
}

TEST_F (Placement, FirstOpensAtTheMouseThenWhereAndHowItWasClosed)
{
    runX ({ "xdotool", "mousemove", "321", "234" });
    settle();
    auto* win = open ("");
    ASSERT_NE (win, nullptr);
    // With empty metadata the mouse gives the top left corner, and the size is 600 x 400.
    EXPECT_EQ (win->getBounds(), juce::Rectangle<int> (321, 234, 600, 400));
    EXPECT_TRUE (win->isAlwaysOnTop());

    win->setBounds (150, 120, 700, 450);
    auto stored = close();
    // The old window has to be gone, or the next opening could pass by finding it still in place.
    ASSERT_EQ (tool->getKeyEditorWin(), nullptr);
    win = open (stored);
    ASSERT_NE (win, nullptr);
    EXPECT_EQ (win->getBounds(), juce::Rectangle<int> (150, 120, 700, 450));
    EXPECT_FALSE (win->isFullScreen());

    // Full screen through its own button: the button shows the way back.
    auto& maximize = win->getKeyEditorHub()->getMaximizeButton();
    // Sent straight to the button as a press with no release, so the button has to act on the
    // press. An image 21 pixels wide is the one for the way back.
    maximize.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &maximize, &maximize, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_TRUE (win->isFullScreen());
    EXPECT_EQ (maximize.currentImage().getWidth(), 21);
    stored = close();
    win = open (stored);
    ASSERT_NE (win, nullptr);
    EXPECT_TRUE (win->isFullScreen());
    // Fetched again, since `maximize` referred to a button of the window closed above.
    EXPECT_EQ (win->getKeyEditorHub()->getMaximizeButton().currentImage().getWidth(), 21);
}
