/*
 * Builds the JSON body of one chat step, hands it to the HTTP layer and turns the answer into an
 * OpenAiReply. The transfer runs on a thread of its own; its response goes through parseResponse
 * on the message thread before the caller's callback sees it. Parsing works on the response alone
 * and needs neither a client nor a network. A failure travels as a sentence in the reply's result,
 * and the fields read up to that point stay filled in. The lifeline is what the client shares with
 * its running requests.
 */
#include "tools/cvt/service/OpenAiClient.h"

#include "engine/text/OutsideText.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
OpenAiClient::OpenAiClient() = default;

// Blocks until the cancelled requests' threads are done, so the client must not be destroyed on
// one of those threads.
OpenAiClient::~OpenAiClient() { lifeline->end(); }

juce::String OpenAiClient::buildBody (const juce::var& messages, const juce::Array<juce::var>& tools)
{
    auto* body = new juce::DynamicObject();
    body->setProperty (keys::messages, messages);
    body->setProperty (keys::tools, juce::var (tools));
    body->setProperty (keys::tool_choice, "auto");
    // Asks for at most one tool call per answer, because parseResponse reads only the first entry
    // of tool_calls.
    body->setProperty (keys::parallel_tool_calls, false);
    return juce::JSON::toString (juce::var (body), true, 15);
}

void OpenAiClient::request (const OpenAiConnection& connection, const juce::var& messages, const juce::Array<juce::var>& tools, std::function<void (OpenAiReply)> callback)
{
    CvtHttp::Request request;
    request.url = connection.url;
    request.bearerToken = connection.deviceToken;
    request.body = buildBody (messages, tools);
    request.turnId = connection.turnId;
    request.timeoutMs = connection.timeoutMs;
    request.loopbackStandIn = connection.loopbackStandIn;

    // An empty callback must leave the task empty too, which performAsync takes as send and
    // forget; a wrapper around it would call an empty std::function when the answer came. The
    // lambda holds a copy of the callback, not the client.
    std::function<void (CvtHttpResponse)> task;
    if (callback)
        task = [callback] (CvtHttpResponse response)
        { callback (parseResponse (response)); };
    CvtHttp::performAsync (request, lifeline, task);
}

// The scan follows JSON's string grammar only as far as needed: inside a
// string an unescaped quote ends it; outside, a "" followed (after white
// space) by a colon is an empty key.
bool OpenAiClient::hasEmptyPropertyName (const juce::String& json)
{
    // In {"a":"","":1} the first "" is followed by a comma and passes as a value; the second is
    // followed by a colon and gives true.
    bool inString = false;
    bool escaped = false;
    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c != '"')
            continue;
        // Looking ahead is bounded by the string's terminator, which is neither a quote nor white
        // space.
        auto next = p + 1;
        if (*next == '"')
        {
            auto after = next + 1;
            while (*after == ' ' || *after == '\t' || *after == '\n' || *after == '\r')
                ++after;
            if (*after == ':')
                return true;
        }
        // Reached for an empty value as well: its second quote is then met inside the string and
        // closes it.
        inString = true;
    }
    return false;
}

namespace
{
    // The arguments of the model's tool call: an object or array as sent,
    // or the JSON text of one; why not, in the sentence the user is shown.
    lang::Outcome<juce::var> readToolArguments (const juce::var& raw)
    {
        using Arguments = lang::Outcome<juce::var>;
        if (raw.isObject() || raw.isArray())
            return raw;
        // A missing value passes this test and is reported below as empty arguments; a number or a
        // boolean is refused here.
        if (! raw.isString() && ! raw.isVoid() && ! raw.isUndefined())
            return Arguments::failure ("The AI returned tool arguments in an unexpected form.");
        const auto argumentText = raw.isString() ? raw.toString() : juce::String();
        if (argumentText.isEmpty())
            return Arguments::failure ("The AI returned empty tool arguments.");
        // Tested before the parse so that an empty name gets a sentence of its own.
        if (OpenAiClient::hasEmptyPropertyName (argumentText))
            return Arguments::failure ("The AI returned invalid tool arguments (empty JSON property name).");
        const auto parsed = text::parseOutsideJsonValue (argumentText);
        if (! parsed.ok())
            return Arguments::failure ("The AI returned invalid tool arguments.");
        return parsed.get();
    }

    // The assistant's turn as the conversation keeps it: its text, if any,
    // and the one tool call answered.
    juce::var assistantMessageOf (const juce::String& content, const juce::var& call)
    {
        auto* assistant = new juce::DynamicObject();
        assistant->setProperty (keys::role, "assistant");
        if (content.isNotEmpty())
            assistant->setProperty (keys::content, content);
        // Holds only the answered call, since the chat format expects a tool result for each call
        // id in an assistant message.
        juce::Array<juce::var> calls;
        calls.add (call);
        assistant->setProperty (keys::tool_calls, calls);
        return juce::var (assistant);
    }
} // namespace

OpenAiReply OpenAiClient::parseResponse (const CvtHttpResponse& response)
{
    OpenAiReply reply;
    reply.httpStatus = response.status;
    if (! response.connected)
    {
        reply.result = lang::Outcome<bool>::failure (CvtHttp::sentenceForNoReply (response));
        return reply;
    }
    // Comes before the bodyRefusal test, so an unreadable error page is reported by
    // sentenceForStatus. Any status but 200 fails, other 2xx ones included.
    if (response.status != 200)
    {
        reply.errorCode = response.errorCode;
        reply.urls = response.body.getProperty (keys::urls, {});
        reply.result = lang::Outcome<bool>::failure (response.errorMessage.isNotEmpty() ? response.errorMessage : CvtHttp::sentenceForStatus (response));
        return reply;
    }

    // A reply that could not be read says why, rather than seeming empty.
    if (response.bodyRefusal.isNotEmpty())
    {
        reply.result = lang::Outcome<bool>::failure ("OpenAI returned a response that could not be read: " + response.bodyRefusal + ".");
        return reply;
    }

    // Read before the choices are checked, so the token counts survive a reply that fails further
    // down. getProperty on a missing object gives its default, so absent details count as 0.
    const auto usage = response.body.getProperty (keys::usage, {});
    reply.promptTokens = (int) usage.getProperty (keys::prompt_tokens, 0);
    reply.cachedTokens = (int) usage.getProperty (keys::prompt_tokens_details, {}).getProperty (keys::cached_tokens, 0);
    reply.completionTokens = (int) usage.getProperty (keys::completion_tokens, 0);

    const auto choices = response.body.getProperty (keys::choices, {});
    // An empty body also ends here: it has no bodyRefusal, and a void body has no choices.
    if (! choices.isArray() || choices.size() == 0)
    {
        reply.result = lang::Outcome<bool>::failure ("OpenAI returned an empty response.");
        return reply;
    }

    const auto message = choices[0].getProperty (keys::message, {});
    const auto content = message.getProperty (keys::content, {});
    if (content.isString())
        reply.content = content.toString();

    const auto toolCalls = message.getProperty (keys::tool_calls, {});
    if (! toolCalls.isArray() || toolCalls.size() == 0)
    {
        // A plain text answer is a success with hasToolCall false and assistantMessage left void.
        reply.result = true;
        return reply;
    }

    const auto call = toolCalls[0];
    const auto function = call.getProperty (keys::function, {});
    const auto read = readToolArguments (function.getProperty (keys::arguments, {}));
    // hasToolCall is still false at this point, so a call with bad arguments is not offered as one
    // to run.
    if (! read.ok())
    {
        reply.result = lang::Outcome<bool>::failure (read.errorText());
        return reply;
    }
    const auto& arguments = read.get();

    reply.hasToolCall = true;
    reply.toolName = function.getProperty (keys::name, {}).toString();
    reply.toolArguments = arguments;
    reply.toolCallId = call.getProperty (keys::id, {}).toString();

    const auto summary = arguments.getProperty (keys::summary, {});
    // This tool's summary is converted to text whatever its type, and its commands are passed on
    // unchecked for shape. For other tools a summary that is not a string is ignored and commands
    // stays void.
    if (reply.toolName == "execute_score_commands")
    {
        reply.summary = summary.isVoid() ? juce::String() : summary.toString();
        reply.commands = arguments.getProperty (keys::commands, {});
    }
    else if (summary.isString())
        reply.summary = summary.toString();

    reply.assistantMessage = assistantMessageOf (reply.content, call);

    reply.result = true;
    return reply;
}
} // namespace cvt
