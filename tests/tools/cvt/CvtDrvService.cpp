// cvtdrv's commands of the assistant's service link, one line of JSON each:
//   cvtdrv http URL [--bearer T] [--body JSON] [--force-post] [--turn ID] [--timeout-ms N]
//       one request; plain http only to 127.0.0.1 (a test's stand-in)
//   cvtdrv parse-reply STATUS FILE     a chat reply body parsed as the turn loop sees it
//   cvtdrv machine-id [TEXT]           the device id of TEXT (this computer's without)
//   cvtdrv mailto REQUEST OUTCOME EXPECTED [TURN]   the feedback mail link
//   cvtdrv log-turn DIR                one executed turn appended to DIR's usage log

#include "tests/tools/cvt/CvtDrvService.h"

#include "tools/cvt/chat/ScriptRejectionLog.h"
#include "tools/cvt/contract/CommandSchema.h"
#include "tools/cvt/service/AccountClient.h"
#include "tools/cvt/service/CvtHttp.h"
#include "tools/cvt/service/OpenAiClient.h"
#include "tools/cvt/service/TurnLogger.h"
#include "tools/cvt/ui/FeedbackDialog.h"

#include <iostream>

namespace cvtdrv
{
namespace
{
    // The byte count is passed explicitly, so the conversion doesn't depend on a terminating NUL.
    juce::String text (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }

    // Returns 0 so that a command can end with "return print (...)" and have its exit status. The
    // second argument of toString keeps the JSON on one line, whatever the nesting.
    int print (const juce::var& value)
    {
        std::cout << juce::JSON::toString (value, true).toStdString() << "\n";
        return 0;
    }

    // Builds a JSON object from key and value pairs written in place. A key given twice keeps the
    // later value, since setProperty overwrites.
    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        // The raw pointer needs no delete: DynamicObject is reference counted, and the returned
        // var holds the reference.
        auto* o = new juce::DynamicObject();
        for (const auto& [key, value] : members)
            o->setProperty (key, value);
        return juce::var (o);
    }

    // Goes to stderr, which leaves stdout to the JSON answers. The 2 it returns becomes the
    // command's exit status.
    int usage (const char* what)
    {
        std::cerr << "usage: cvtdrv " << what << "\n";
        return 2;
    }

    // A request that fails still prints its answer and exits with 0; a caller has to look at
    // "connected" and "failure" to learn how it went. Status 2 means that the arguments were wrong
    // and nothing was sent.
    int http (const std::vector<std::string>& a)
    {
        if (a.size() < 2)
            return usage ("http URL [--bearer T] [--body JSON] [--force-post] [--turn ID] [--timeout-ms N]");
        cvt::CvtHttp::Request request;
        request.url = text (a[1]);
        request.loopbackStandIn = true; // still only 127.0.0.1, and only over http
        // Starts after the command's name and the URL. A flag with a value moves i on by one more,
        // so that the value isn't read as a flag itself.
        for (size_t i = 2; i < a.size(); ++i)
        {
            const auto& flag = a[i];
            // False for the last argument. With "http URL --body", i is 2 and the size 3, so no
            // branch matches and the usage is printed instead of reading past the end. A value
            // isn't checked for looking like a flag: "--bearer --force-post" makes "--force-post"
            // the token.
            const bool hasValue = i + 1 < a.size();
            if (flag == "--force-post")
                request.forcePost = true;
            else if (flag == "--bearer" && hasValue)
                request.bearerToken = text (a[++i]);
            else if (flag == "--body" && hasValue)
                request.body = text (a[++i]);
            else if (flag == "--turn" && hasValue)
                request.turnId = text (a[++i]);
            else if (flag == "--timeout-ms" && hasValue)
                request.timeoutMs = text (a[++i]).getIntValue();
            else
                return usage ("http URL [--bearer T] [--body JSON] [--force-post] [--turn ID] [--timeout-ms N]");
        }
        const auto response = cvt::CvtHttp::perform (request);
        // Indexed by the number of response.failure, so the order and count of these texts must
        // follow that enum's values; a new value there needs its text here.
        const char* failures[] = { "none", "unreachable", "timed out", "broken reply", "cancelled" };
        return print (object ({ { "connected", response.connected }, { "status", response.status }, { "body", response.body }, { "bodyRefusal", response.bodyRefusal },
                                { "errorCode", response.errorCode }, { "errorMessage", response.errorMessage }, { "failure", failures[(int) response.failure] },
                                { "sentence", cvt::CvtHttp::sentenceForNoReply (response) } }));
    }

    // Sends no request: it fills in a response by hand, then puts the file's bytes through
    // CvtHttp::readReply and the outcome through OpenAiClient::parseResponse. A reply that parses
    // as a failure still exits with 0 and shows in "ok" and "error".
    int parseReply (const std::vector<std::string>& a)
    {
        if (a.size() != 3)
            return usage ("parse-reply STATUS FILE");
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (text (a[2]));
        if (! file.existsAsFile())
            return usage ("parse-reply STATUS FILE (no such file)");
        cvt::CvtHttpResponse response;
        // No transfer happens here to set these two. A STATUS that doesn't start with a number
        // becomes 0.
        response.connected = true;
        response.status = text (a[1]).getIntValue();
        // Loaded as raw bytes, not as a string, so that cut or invalid UTF-8 reaches readReply
        // unchanged.
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        cvt::CvtHttp::readReply (response, bytes.getData(), bytes.getSize());
        const auto r = cvt::OpenAiClient::parseResponse (response);
        return print (object ({ { "ok", r.result.ok() }, { "error", r.result.errorText() }, { "errorCode", r.errorCode }, { "content", r.content }, { "hasToolCall", r.hasToolCall }, { "toolName", r.toolName }, { "toolArguments", r.toolArguments }, { "summary", r.summary }, { "commands", r.commands }, { "toolCallId", r.toolCallId }, { "assistantMessage", r.assistantMessage }, { "httpStatus", r.httpStatus }, { "promptTokens", r.promptTokens }, { "cachedTokens", r.cachedTokens }, { "completionTokens", r.completionTokens }, { "urls", r.urls } }));
    }

    // The size counts the command's name: 1 means this computer's id, 2 the id of the given text,
    // even an empty one.
    int machineId (const std::vector<std::string>& a)
    {
        if (a.size() > 2)
            return usage ("machine-id [TEXT]");
        return print (object ({ { "machineId", a.size() == 2 ? cvt::AccountClient::machineIdFrom (text (a[1])) : cvt::AccountClient::machineId() } }));
    }

    int mailto (const std::vector<std::string>& a)
    {
        if (a.size() < 4 || a.size() > 5)
            return usage ("mailto REQUEST OUTCOME EXPECTED [TURN]");
        // The three texts are trimmed, the turn's id is passed as given, and a missing id becomes
        // an empty string.
        const auto body = cvt::FeedbackDialog::composeEmailBody (text (a[1]).trim(), text (a[2]).trim(), text (a[3]).trim(), a.size() == 5 ? text (a[4]) : juce::String());
        const auto link = cvt::FeedbackDialog::composeMailLink (body);
        // Takes what follows the first "&body=", without the marker: for a link ending in
        // "&body=a%20b" the length is 5, counting the escapes as written. Without the marker it is
        // 0.
        const auto encodedBody = link.fromFirstOccurrenceOf ("&body=", false, false);
        return print (object ({ { "link", link }, { "encodedBodyLength", encodedBody.length() }, { "body", body } }));
    }

    // Plays one fixed turn through a real TurnLogger: a failed attempt, a second without an error,
    // a read step, token usage, then the execution. Only the directory comes from the caller.
    int logTurn (const std::vector<std::string>& a)
    {
        if (a.size() != 2)
            return usage ("log-turn DIR");
        const auto files = cvt::UsageLogFiles::in (juce::File::getCurrentWorkingDirectory().getChildFile (text (a[1])));
        // The logger reaches the rejection log through this callback, which packs category and
        // construct into the one argument record takes. In text::KeptFile the name before the ::
        // is the namespace; lookup there ignores the function text above.
        cvt::TurnLogger logger (files, cvt::Preferences (cvt::makeEmptyPreferences()),
                                [] (const text::KeptFile& counts, const juce::String& category, const juce::String& construct, bool enabled)
                                { cvt::ScriptRejectionLog::record (counts, { category, construct }, enabled); });
        logger.beginTurn ("proxy", cvt::CommandSchema::getPromptVersion(), "Make bar 1 forte");
        logger.setContext (cvt::TurnLogger::summariseContext (juce::JSON::parse (
            R"({"barCount": 4, "selection": {"type": "bars", "from": 1, "to": 1}, "staffList": [{"fullInstrumentName": "Flute", "label": "Flute"}], "barlineGroups": []})")));
        logger.addAttempt (juce::JSON::parse (R"({"source": "x ="})"), "Orvex: line 1: unexpected end", "x =");
        logger.addAttempt (juce::JSON::parse (R"([{"type": "addDynamic", "bar": 1, "text": "f"}])"), {}, {});
        logger.addReadStep ("get_teaching_tip", object ({ { "id", "dynamics" } }), 240, {});
        // The two calls differ in every number, so a total (2500, 2000, 100) can be told from
        // either call's own figures.
        logger.addUsage (1200, 800, 60);
        logger.addUsage (1300, 1200, 40);
        logger.logExecuted (juce::JSON::parse (R"([{"ok": true}])"));
        // Gives the log's full path and the turn's id, with which a caller can find the entry.
        return print (object ({ { "log", files.log.path().getFullPathName() }, { "turnId", logger.getCurrentTurnId() } }));
    }
} // namespace

// Hands the whole vector on, so index 0 is the command's name in the handlers too and their size
// checks count it. They return 0 or 2, which keeps -1 distinct as "not a command of this group".
int runServiceCommand (const std::vector<std::string>& all)
{
    // Must come before all[0] is read, which an empty vector doesn't have.
    if (all.empty())
        return -1;
    const auto& command = all[0];
    if (command == "http")
        return http (all);
    if (command == "parse-reply")
        return parseReply (all);
    if (command == "machine-id")
        return machineId (all);
    if (command == "mailto")
        return mailto (all);
    if (command == "log-turn")
        return logTurn (all);
    return -1;
}
} // namespace cvtdrv
