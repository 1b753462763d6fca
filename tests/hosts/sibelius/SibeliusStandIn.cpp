#include "tests/hosts/sibelius/SibeliusStandIn.h"

#include "tests/hosts/manuscript/JsonBridge.h"

#include <cstdlib>

namespace qvhosts
{
SibeliusStandIn::SibeliusStandIn (manuscript::HostOptions options)
    : session (std::move (options))
{
    connect.setInvokeHandler ([this] (const ConnectStandIn::Invocation& call) { return answer (call); });
}

SibeliusStandIn::~SibeliusStandIn()
{
    connect.setInvokeHandler (nullptr);
}

std::vector<manuscript::Diagnostic> SibeliusStandIn::loadPlugins (const juce::File& folder)
{
    const std::lock_guard lock (mutex);
    std::vector<manuscript::Diagnostic> errors;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.plg", juce::File::findFiles))
        for (auto& e : session.loadFile (entry.getFile()))
            errors.push_back (std::move (e));
    for (auto& e : session.check())
        errors.push_back (std::move (e));
    return errors;
}

void SibeliusStandIn::withSession (const std::function<void (manuscript::Session&)>& work)
{
    const std::lock_guard lock (mutex);
    work (session);
}

juce::StringArray SibeliusStandIn::getFailures() const
{
    const std::lock_guard lock (mutex);
    return failures;
}

juce::var SibeliusStandIn::answer (const ConnectStandIn::Invocation& call)
{
    // What Sibelius Connect does: call the engine's callMethod with the four
    // arguments and send back the dictionary it returns.
    // This runs on the Connect thread, where an exception would end the
    // whole test process: a value with no JSON form is a failure like any other.
    const std::lock_guard lock (mutex);
    try
    {
        auto& host = session.getHost();
        const auto result = session.call ("KWE", "callMethod", {
            manuscript::Value::integer (call.msgId),
            manuscript::Value::text (call.pluginName),
            manuscript::Value::text (call.methodName),
            manuscript::JsonBridge::fromJson (host, call.arg),
        });

        if (! result.returned())
        {
            failures.add (result.outcome == manuscript::CallResult::Outcome::stopped ? "stopped: " + result.stopMessage
                                                                                    : result.error.toString());
            return {};
        }
        return manuscript::JsonBridge::toJson (result.value)["methodRes"];
    }
    catch (const manuscript::ScriptError& e)
    {
        failures.add ("KWE.callMethod for " + call.pluginName + "." + call.methodName + ": " + e.getMessage());
        return {};
    }
}
} // namespace qvhosts
