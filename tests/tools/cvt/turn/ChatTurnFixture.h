#pragma once

#include "tests/engine/product/RecordingSender.h"
#include "tests/hosts/assistant/AssistantStandIn.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/cvt/CvtTestSupport.h"
#include "tools/cvt/model/ChatMessage.h"
#include "tools/cvt/turn/ChatController.h"

#include <gtest/gtest.h>

namespace chattest
{
using cvt::ChatController;
using qvhosts::AssistantStandIn;
using FakeSender = qvtest::RecordingSender;

inline juce::var json (const char* text) { return juce::JSON::parse (juce::String::fromUTF8 (text)); }

/** The arguments of a runScript call, its bars internal. */
inline juce::var scriptArgs (const juce::String& summary, const juce::String& source)
{
    auto args = json (R"({"barNumbering": "internal"})");
    // Set as properties rather than spliced into the JSON text, so quotes and line breaks in a
    // script need no escaping.
    args.getDynamicObject()->setProperty ("summary", summary);
    args.getDynamicObject()->setProperty ("source", source);
    return args;
}

inline const char* const scoreContext = R"({"success": true, "barCount": 8, "selection": null,
    "staffList": [{"staffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Fl."}], "barlineGroups": []})";

/** The service's reply body of a model answer that calls one tool. */
inline std::string toolCallReply (const juce::String& name, const juce::var& arguments, const juce::String& id = "call_1")
{
    auto* function = new juce::DynamicObject();
    function->setProperty ("name", name);
    // The arguments travel as JSON text inside a string, not as a nested object, as the chat
    // completions format has it.
    function->setProperty ("arguments", juce::JSON::toString (arguments, true));
    auto* call = new juce::DynamicObject();
    call->setProperty ("id", id);
    call->setProperty ("type", "function");
    call->setProperty ("function", juce::var (function));
    auto* message = new juce::DynamicObject();
    message->setProperty ("role", "assistant");
    // An empty var is written as null, the content of an answer that only calls a tool.
    message->setProperty ("content", juce::var());
    message->setProperty ("tool_calls", juce::Array<juce::var> { juce::var (call) });
    auto* choice = new juce::DynamicObject();
    choice->setProperty ("message", juce::var (message));
    auto* body = new juce::DynamicObject();
    body->setProperty ("choices", juce::Array<juce::var> { juce::var (choice) });
    return juce::JSON::toString (juce::var (body), true).toStdString();
}

/** A controller with its service stand-in, a fake host and a clock and
    timer the test drives. */
struct Turn
{
    qvtest::TempFolder folder;
    cvttest::FreshTrees trees;
    AssistantStandIn service;
    cvttest::RecordingRunner runner;
    // Reads the trees, the service's port and the runner while it is constructed, so those members
    // must stay declared above it.
    cvt::AccountClient account { trees.state, trees.prefs, [] {}, cvt::ServiceEndpoint::loopback (service.getPort()), runner };
    FakeSender host;
    // Months count from zero here, so 2 is March. Advancing `timers` does not move this time; a
    // test sets it by itself.
    juce::Time now { 2026, 2, 5, 14, 7, 9, 0, true };
    std::shared_ptr<qvtest::ManualClock> timers = std::make_shared<qvtest::ManualClock>();
    // Declared last so that it is destroyed first, while the host, the account and the trees it
    // was given still exist.
    std::unique_ptr<ChatController> controller;

    explicit Turn (bool signedIn = true, int serviceTimeoutMs = cvt::CvtHttp::chatTimeoutMs)
    {
        if (signedIn)
            trees.prefs.setDeviceToken ("device-token");
        ChatController::Options options;
        options.timers = timers;
        // Captures this and reads `now` at each call, so a test can change the time in mid-turn,
        // but the Turn must not move while the controller lives.
        options.clock = [this] { return now; };
        options.serviceTimeoutMs = serviceTimeoutMs;
        controller = std::make_unique<ChatController> (trees.state, trees.prefs, account, host, cvt::UsageLogFiles::in (folder.get()), options);
    }

    /** The host's time-out passes without an answer. */
    void hostFallsSilent() { timers->advance (15000); }

    juce::StringArray messages() const
    {
        juce::StringArray out;
        auto list = const_cast<cvt::State&> (trees.state).getMessagesTree();
        for (int i = 0; i < list.getNumChildren(); ++i)
        {
            cvt::ChatMessage m (list.getChild (i));
            out.add (m.getRole() + ": " + m.getText() + (m.getActionList().isEmpty() ? juce::String() : " [" + m.getActionList().joinIntoString (",") + "]"));
        }
        return out;
    }

    // Reads the file afresh on each call. With no log written yet the result is empty, so a caller
    // must be sure of an entry before it takes back().
    std::vector<juce::var> logLines() const
    {
        std::vector<juce::var> out;
        juce::StringArray lines;
        lines.addLines ((folder / "cvt-usage-log.jsonl").loadFileAsString());
        lines.removeEmptyStrings();
        for (const auto& l : lines)
            out.push_back (juce::JSON::parse (l));
        return out;
    }

    /** Sends a line, answers the context and lets the service answer `reply`. */
    void textTurn (const juce::String& line, const std::string& answer)
    {
        // The answer is spliced in unescaped, so a quote or a line break in it must already be
        // written as a JSON escape.
        service.enqueue ("/api/cvt/chat", { 200, R"({"choices":[{"message":{"role":"assistant","content":")" + answer + R"("}}],"usage":{"prompt_tokens":10,"completion_tokens":2}})" });
        controller->send (line);
        host.answerLast (json (scoreContext));
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE (qvtest::runUntil ([this] { return ! trees.state.isBusy(); }));
    }

    /** Queues a model reply that calls one tool. */
    void enqueueToolCall (const juce::String& name, const juce::var& arguments, const juce::String& id = "call_1")
    {
        service.enqueue ("/api/cvt/chat", { 200, toolCallReply (name, arguments, id) });
    }

    /** Sends a line and answers the score context with `context`. */
    void start (const juce::String& line, const char* context = scoreContext)
    {
        // Returns with the turn still under way: follow it with hostGot or settles before looking
        // at results.
        controller->send (line);
        ASSERT_FALSE (host.sent.empty());
        host.answerLast (json (context));
    }

    /** Waits until the turn is idle again. */
    bool settles() { return qvtest::runUntil ([this] { return ! trees.state.isBusy(); }); }

    /** Waits until the controller has sent its nth host action. */
    bool hostGot (size_t n) { return qvtest::runUntil ([this, n] { return host.sent.size() >= n; }); }

    /** The messages of the model request i, as sent. */
    juce::var sentMessages (size_t i) const { return juce::JSON::parse (juce::String (service.getRequests().at (i).body))["messages"]; }

    // Has the form messages() gives, with the role in front, such as "assistant: Rename the
    // score\nDone.", and is empty when nothing was shown.
    juce::String lastShown() const
    {
        const auto shown = messages();
        return shown.isEmpty() ? juce::String() : shown[shown.size() - 1];
    }
};
} // namespace chattest
