#include "engine/product/Kit.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "engine/text/TextUtils.h"
#include "engine/comm/Action.h"
#include "engine/comm/Comm.h"
#include "engine/action/WebSocketAction.h"
#include "tests/engine/product/TestServices.h"
#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One dispatched host message, held by value. The defaulted equality lets a test compare a whole
// vector of them at once, order included.
struct Recorded
{
    juce::String code, message, payload;
    bool operator== (const Recorded&) const = default;
};

// Keeps messages in the order Comm dispatches them. Nothing empties the list between calls, so a
// test that runs several rounds has to clear it.
struct RecordingHandler : IProductMessageHandler
{
    std::vector<Recorded> messages;
    void processHostMessageStr (juce::String code, juce::String message, juce::String payload) override
    {
        messages.push_back ({ code, message, payload });
    }
};

// Turns text into the bytes of a file in the named encoding. A name other than "utf8", "utf8bom"
// or "utf16be" gives little-endian UTF-16.
juce::MemoryBlock encode (const juce::String& text, const juce::String& encoding)
{
    juce::MemoryOutputStream out;
    if (encoding == "utf8")
        out << text;
    else if (encoding == "utf8bom")
        out.writeText (text, false, true, nullptr);
    else
    {
        const bool big = encoding == "utf16be";
        // The byte-order mark goes first: FE FF for big-endian, FF FE for little-endian.
        out.writeByte (big ? (char) 0xfe : (char) 0xff);
        out.writeByte (big ? (char) 0xff : (char) 0xfe);
        // Each character is cut to one 16-bit unit and no surrogate pairs are made, so this holds
        // only for text up to U+FFFF. For example, U+00E9 becomes E9 00 in little-endian order.
        for (auto c : text)
            big ? out.writeShortBigEndian ((short) c) : out.writeShort ((short) c);
    }
    return out.getMemoryBlock();
}

// A Connect stand-in, and the services that point a link at it.
struct StandInServices
{
    // Declared before the services so that it is already listening when the constructor asks for
    // its port, and is destroyed after them.
    qvhosts::ConnectStandIn standIn;
    qvtest::TestServices services;

    explicit StandInServices (const qvtest::TempHome& home) : services (home) { services.link.port = standIn.getPort(); }

    // The mailbox folder passed here has to be the one the fixture's own paths name, or the tests
    // would write files that Comm does not read. Both come from the same home.
    comm::LinkServices link() const { return services.services().linkServices (services.paths().getTempDirectory()); }
};

struct CommTest : ::testing::Test
{
    qvtest::TempHome home;
    KitPaths paths { home.places() };
    StandInServices sibelius { home };
    RecordingHandler handler;
    std::unique_ptr<comm::Comm> comm;

    // This user has run Sibelius, whose engine plug-in made the mailbox.
    void SetUp() override
    {
        home.createSibeliusFolder();
        paths.getTempDirectory().createDirectory();
        comm = std::make_unique<comm::Comm> (sibelius.link(), handler);
    }

    void TearDown() override
    {
        comm->shutDown();
        comm.reset();
    }

    juce::StringArray errors() const { return sibelius.services.presenter->messages(); }

    std::vector<qvhosts::ConnectStandIn::Invocation> invocations() const { return sibelius.standIn.getInvocations(); }

    juce::File file (const char* name) const { return paths.getTempDirectory().getChildFile (name); }
    void write (const char* name, const juce::String& text) const { file (name).replaceWithText (text); }
    // A missing file reads as an empty string, so a test that must tell missing from empty asks
    // the file itself.
    juce::String read (const char* name) const { return file (name).loadFileAsString(); }
};
} // namespace

TEST_F (CommTest, OnlyLinesAboveTheLastTakenIdAreDispatched)
{
    // The stored counter is 2, so H1 and H2 count as taken and only H3 is above it. The G counter
    // has to come through the rewrite unchanged.
    write ("guestCommState.txt", "currentMessageId=G0\r\nlastReceived=H2");
    write ("hostOutbox.txt", "H1:OXT.USER_TRIGGER|{}\nH2:OXT.USER_TRIGGER|{}\nH3:ZLT.USER_TRIGGER|{\"a\":1}\n");

    EXPECT_EQ (comm->processHostOutbox(), 1);
    ASSERT_EQ (handler.messages.size(), 1u);
    EXPECT_EQ (handler.messages[0], (Recorded { "ZLT", "USER_TRIGGER", "{\"a\":1}" }));
    EXPECT_EQ (read ("guestCommState.txt"), "currentMessageId=G0\r\nlastReceived=H3");

    // The outbox still holds all three lines; the stored H3 alone keeps them from being dispatched
    // twice.
    EXPECT_EQ (comm->processHostOutbox(), 0); // the same outbox again
    EXPECT_EQ (handler.messages.size(), 1u);
}

TEST_F (CommTest, HostLineShapes)
{
    // In turn: a wrong id letter, a blank line, a payload with its own bar and colon (only the
    // first bar splits), a head without a dot, an id without a number, a line without a bar, and
    // an empty payload after the bar.
    write ("hostOutbox.txt", "x4:OXT.USER_TRIGGER|{}\n\n"
                             "H5:OXT.USER_TRIGGER|{\"t\":\"a|b:c\"}\n"
                             "H6:OXT|{}\n"
                             "Hx:OXT.USER_TRIGGER|{}\n"
                             "H7:KR.USER_TRIGGER\n"
                             "H8:VD.USER_TRIGGER|\n");

    EXPECT_EQ (comm->processHostOutbox(), 3); // 5, 6 (taken, not dispatched) and 8
    const std::vector<Recorded> expected {
        { "OXT", "USER_TRIGGER", "{\"t\":\"a|b:c\"}" },
        { "VD", "USER_TRIGGER", "" },
    };
    EXPECT_EQ (handler.messages, expected);
    // The counter ends at the highest id taken, 8, although H7 was not among the three counted.
    EXPECT_TRUE (read ("guestCommState.txt").endsWith ("lastReceived=H8"));
}

TEST_F (CommTest, ReadsEveryEncodingSibeliusWrites)
{
    // Non-ASCII letters show a wrong decoding at once, and the CRLF at the end must not reach the
    // payload.
    const auto line = juce::String::fromUTF8 ("H1:OXT.USER_TRIGGER|{\"title\":\"Sonate \xc3\xa0 Cr\xc3\xa9mone\"}\r\n");
    for (const char* encoding : { "utf8", "utf8bom", "utf16le", "utf16be" })
    {
        SCOPED_TRACE (encoding);
        handler.messages.clear();
        // Every round sends H1 again. With the counter left by the round before, it would count as
        // taken and nothing would be dispatched.
        file ("guestCommState.txt").deleteFile();
        const auto bytes = encode (line, encoding);
        file ("hostOutbox.txt").replaceWithData (bytes.getData(), bytes.getSize());
        EXPECT_EQ (comm->processHostOutbox(), 1);
        ASSERT_EQ (handler.messages.size(), 1u);
        EXPECT_EQ (handler.messages[0].payload, juce::String::fromUTF8 ("{\"title\":\"Sonate \xc3\xa0 Cr\xc3\xa9mone\"}"));
    }

    // The engine's own state file, as Sibelius writes it.
    const auto state = encode ("currentMessageId=H9\nlastReceived=G4\n", "utf16le");
    // Housekeeping must decode this UTF-16 file to learn that G4 was taken. Read as no state at
    // all, it would leave the G4 line in the outbox.
    file ("hostCommState.txt").replaceWithData (state.getData(), state.getSize());
    write ("guestOutbox.txt", "G4:KWE.StoreScoreState|a|b\r\nG5:KWE.StoreScoreState|c|d\r\n");
    comm->housekeepGuestOutbox();
    EXPECT_EQ (read ("guestOutbox.txt"), "G5:KWE.StoreScoreState|c|d\r\n");
}

TEST_F (CommTest, CounterFileReadingRule)
{
    // A line with an empty key is passed over, the keys may come in either order, and a number may
    // have a space before it and junk after it: "H 4junk" reads as 4. So H4 is already taken and
    // H5 is new.
    write ("guestCommState.txt", "=G9\nlastReceived=H 4junk\ncurrentMessageId=G7");
    write ("hostOutbox.txt", "H4:A.B|\nH5:A.B|\n");
    EXPECT_EQ (comm->processHostOutbox(), 1);
    EXPECT_EQ (read ("guestCommState.txt"), "currentMessageId=G7\r\nlastReceived=H5");
}

TEST_F (CommTest, HousekeepingKeepsFromTheFirstLineTheEngineHasNotTaken)
{
    struct Case
    {
        const char* name;
        const char* hostState; // null: no file
        const char* outbox;
        const char* expected;
    };
    // Lines go from the top until the first one whose id is above the engine's lastReceived; from
    // there on they stay, even "!b" without an id or a lower G4. Blank lines go wherever they
    // stand. With lastReceived=G4, the outbox G4, !b, G5 shrinks to G5, while G5, !b, G4 is left
    // whole. Without a state file nothing counts as taken, so G1 already stops the cut.
    const Case cases[] = {
        { "taken lines go", "currentMessageId=H1\nlastReceived=G4", "G4:a\r\n!b\r\nG5:c\r\n", "G5:c\r\n" },
        { "a later low id stays", "currentMessageId=H1\nlastReceived=G4", "G5:c\r\n!b\r\nG4:a\r\n", "G5:c\r\n!b\r\nG4:a\r\n" },
        { "no engine state keeps all with ids", nullptr, "G1:a\r\n\r\nG2:b\r\n", "G1:a\r\nG2:b\r\n" },
        { "leading lines without id go", nullptr, "!x\r\nnocolon\r\nG1:a\r\n", "G1:a\r\n" },
        { "everything taken", "lastReceived=G9", "G8:a\r\nG9:b\r\n", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removed first, so that a row without host state does not see the file of the row before.
        file ("hostCommState.txt").deleteFile();
        if (c.hostState != nullptr)
            write ("hostCommState.txt", c.hostState);
        write ("guestOutbox.txt", c.outbox);
        comm->housekeepGuestOutbox();
        EXPECT_EQ (read ("guestOutbox.txt"), c.expected);
    }
}

TEST_F (CommTest, SendMessageNumbersAppendsAndRestartsAfterTheEngineReset)
{
    ActionStoreScoreState action ("Vardex", juce::ValueTree ("STEMS").setProperty ("n", 2, nullptr));
    action.begin();
    action.commit (*comm);
    comm->sendMessage ("KWE.Other|x");

    // With no counter file the ids start from G0, so two sends end at G2. No host line was read,
    // hence H0.
    EXPECT_EQ (read ("guestCommState.txt"), "currentMessageId=G2\r\nlastReceived=H0");
    // The last line ending is trimmed so that it cannot add an empty third line to the count.
    const auto lines = juce::StringArray::fromLines (read ("guestOutbox.txt").trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].startsWith ("G1:KWE.StoreScoreState|Vardex|<?xml"));
    EXPECT_TRUE (lines[0].contains ("<STEMS n=\"2\"/>"));
    EXPECT_EQ (lines[1], "G2:KWE.Other|x");
    // A commit that goes through closes the action; the rolled-back one further down stays open.
    EXPECT_FALSE (action.isOpen());

    // Each guest line asks the engine plug-in to read the outbox.
    ASSERT_TRUE (qvtest::runUntil ([this] { return invocations().size() == 2; }));
    for (const auto& call : invocations())
    {
        EXPECT_EQ (call.pluginName, "KWE");
        EXPECT_EQ (call.methodName, "HandleGuestRequest");
        EXPECT_TRUE (call.arg.isVoid());
    }

    // A newly started Sibelius empties the files: numbering starts again.
    write ("guestCommState.txt", "");
    write ("guestOutbox.txt", "");
    comm->sendMessage ("KWE.Other|y");
    // The same Comm object had reached G2, so the next id must come from the file at each send and
    // not from memory.
    EXPECT_EQ (read ("guestCommState.txt"), "currentMessageId=G1\r\nlastReceived=H0");
    EXPECT_EQ (read ("guestOutbox.txt"), "G1:KWE.Other|y\r\n");
}

TEST_F (CommTest, AnUnwritableStateFileIsReportedAndNothingRepeatsOrIsLost)
{
    // A non-empty folder in the file's place makes every write of it fail,
    // even as root.
    file ("guestCommState.txt").getChildFile ("in-the-way").create();
    write ("hostOutbox.txt", "H1:FAKE.USER_TRIGGER|{}\nH2:FAKE.USER_TRIGGER|{}\n");

    // The new counter has to be on disk before anything is dispatched. Since that write fails,
    // neither line is taken and the count is 0.
    EXPECT_EQ (comm->processHostOutbox(), 0);
    EXPECT_TRUE (handler.messages.empty()); // dispatching would repeat it on the next read
    // One report for the whole attempt, though two lines were waiting.
    EXPECT_EQ (errors().size(), 1);

    comm->sendMessage ("KWE.Other|x");
    EXPECT_FALSE (file ("guestOutbox.txt").existsAsFile()); // no line with an id the engine may skip
    // The failed send is a second attempt and adds its own report.
    EXPECT_EQ (errors().size(), 2);
    // The sentence, then the system's words of why.
    EXPECT_TRUE (errors()[0].startsWith (juce::String (comm::Comm::stateWriteFailedMessage) + " (")) << errors()[0];
    EXPECT_TRUE (errors()[0].endsWith (")")) << errors()[0];
}

TEST_F (CommTest, HostVersionAndStateFile)
{
    write ("hostVersion.txt", "20240700\n");
    comm::Comm other (sibelius.link(), handler);
    EXPECT_EQ (other.readHostVersion(), 20240700);
    // Reading the version leaves the file in place.
    EXPECT_TRUE (file ("hostVersion.txt").existsAsFile());

    other.getStateTree().setProperty ("kept", 3, nullptr);
    // The state tree is on disk, as XML in a file named Comm, once shutDown has run; the next Comm
    // on the same folder loads it from there.
    other.shutDown();
    EXPECT_TRUE (read ("Comm").startsWith ("<?xml"));
    comm::Comm again (sibelius.link(), handler);
    EXPECT_EQ ((int) again.getStateTree()["kept"], 3);
}

TEST_F (CommTest, AStartedKitKeepsTheHostVersionInItsState)
{
    write ("hostVersion.txt", "20240700\n");
    Kit kit (KitShellKind::standalone, sibelius.services.services());
    kit.start();
    EXPECT_EQ ((int) kit.getAppState().getTree()[AppState::hostVersion], 20240700);
    kit.shutDown();
}

//==============================================================================
namespace
{
struct Named final : WebSocketAction
{
    juce::String getMethodName() const override { return "m"; }
};
} // namespace

TEST (WebSocketAction, ArgumentsAreCopiedOrSharedAsAsked)
{
    Named action;
    juce::DynamicObject object;
    object.setProperty ("a", 1);
    // setArgObj takes a copy, so the later change to 2 does not show. The object here lives on the
    // stack, and an action that kept a reference could outlast it.
    action.setArgObj (object);
    object.setProperty ("a", 2);
    EXPECT_EQ ((int) action.getArg()["a"], 1);

    juce::var shared (new juce::DynamicObject());
    // setArg keeps the var it is given, and copies of a var share one reference-counted object, so
    // a property set afterwards is visible through the action.
    action.setArg (shared);
    shared.getDynamicObject()->setProperty ("b", 3);
    EXPECT_EQ ((int) action.getArg()["b"], 3);
}

TEST (ActionStoreScoreState, OneLineWithDeclarationAndRollBack)
{
    juce::ValueTree tree ("STATE");
    // The outbox holds one message per line, so a line break inside a property must be escaped in
    // the XML and not written as it is.
    tree.setProperty ("title", "line1\nline2", nullptr);
    tree.appendChild (juce::ValueTree ("STEM").setProperty ("name", "Flute | 1", nullptr), nullptr);
    ActionStoreScoreState action ("Vardex", tree);

    const auto data = action.getDataString();
    EXPECT_TRUE (data.startsWith ("Vardex|<?xml"));
    EXPECT_FALSE (data.containsAnyOf ("\r\n"));
    EXPECT_EQ (action.toMessageString(), "KWE.StoreScoreState|" + data);
    // The web-socket form carries the same string as the mailbox line, without the type in front.
    EXPECT_EQ (action.buildWebSocketArg()["dataStr"].toString(), data);

    // Marks itself rolled back in onBeforeCommit, the last point at which commit can still be
    // stopped. Commit then skips onAfterCommit and leaves the action open.
    struct RolledBack final : public Action
    {
        bool after = false;
        juce::String getType() override { return "KWE.X"; }
        juce::String getDataString() override { return "y"; }
        void onBeforeCommit() override { setRolledBack (true); }
        void onAfterCommit() override { after = true; }
    } rolled;

    qvtest::TempHome home;
    struct Silent : IProductMessageHandler
    {
        void processHostMessageStr (juce::String, juce::String, juce::String) override {}
    } silent;
    qvtest::TestServices services (home);
    const auto paths = services.paths();
    comm::Comm comm (services.services().linkServices (paths.getTempDirectory()), silent);
    rolled.begin();
    rolled.commit (comm);
    EXPECT_FALSE (rolled.after);
    EXPECT_TRUE (rolled.isOpen());
    EXPECT_FALSE (paths.getTempDirectory().getChildFile ("guestOutbox.txt").exists());
}

TEST_F (CommTest, HostActionsAndConnectionRequestsTravelOverTheLink)
{
    // Answers a connection request with true and wraps any other argument in an object, so {"n":
    // 2} comes back as {"echo": {"n": 2}}. This shows that the argument made the trip both ways.
    sibelius.standIn.setInvokeHandler ([] (const qvhosts::ConnectStandIn::Invocation& call) -> juce::var {
        if (call.methodName == "connectRequest")
            return true;
        return juce::JSON::parse ("{\"echo\": " + juce::JSON::toString (call.arg, true) + "}");
    });

    juce::var reply;
    bool connected = false;
    comm->invokeHostScriptPluginViaWebSocket ("QV_Quellan", "getPresets", juce::JSON::parse ("{\"n\": 2}"),
                                              [&] (juce::var v) { reply = v; }, false);
    comm->invokeHostScriptConnectionRequest ([&] (juce::var v) { connected = (bool) v; });

    // Both callbacks write to locals of this test, so it waits for both before going on.
    ASSERT_TRUE (qvtest::runUntil ([&] { return reply.isObject() && connected; }));
    EXPECT_EQ ((int) reply["echo"]["n"], 2);
    const auto calls = invocations();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0].pluginName, "QV_Quellan");
    EXPECT_EQ (calls[0].methodName, "getPresets");
    // The caller named no plug-in for the connection request; Comm addresses it to KWE itself.
    EXPECT_EQ (calls[1].pluginName, "KWE");
    EXPECT_EQ (calls[1].methodName, "connectRequest");
    EXPECT_TRUE (sibelius.standIn.getProtocolErrors().empty());
}

TEST_F (CommTest, AToolsActionIsAddressedToItsOwnPlugIn)
{
    Kit kit (KitShellKind::standalone, sibelius.services.services());
    // Names only the method. The plug-in comes from the product that sends the action: QLN leads
    // to QV_Quellan.
    struct Presets final : WebSocketAction
    {
        juce::String getMethodName() const override { return "getPresets"; }
    } action;
    action.setArg (juce::var (7));

    int replies = 0;
    // Counts replies instead of setting a flag, so the wait below is for exactly one.
    action.setOnResponse ([&] (juce::var) { ++replies; });
    kit.getProductMgr()->getOrCreateProduct ("QLN")->sendAction (action, false);
    action.setOnResponse (nullptr); // the call already made keeps the callback it carried

    ASSERT_TRUE (qvtest::runUntil ([&] { return replies == 1; }));
    const auto calls = invocations();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].pluginName, "QV_Quellan");
    EXPECT_EQ ((int) calls[0].arg, 7);
    kit.getComm()->shutDown();
}
