#pragma once

#include "tests/hosts/connect/ConnectStandIn.h"
#include "tests/hosts/manuscript/Session.h"

#include <functional>
#include <mutex>

namespace qvhosts
{
/** The stand-in Sibelius end to end: a Connect stand-in whose "invokePlugin"
    answers come from running KWE.callMethod in a ManuScript session holding
    the plug-ins the kit installed. A kit's link reaches it on the port of
    getConnect(). */
class SibeliusStandIn
{
public:
    explicit SibeliusStandIn (manuscript::HostOptions options = {});
    ~SibeliusStandIn();

    /** Loads every .plg file of the folder (the kit root); answers the syntax
        and checker errors of the loaded set. */
    std::vector<manuscript::Diagnostic> loadPlugins (const juce::File& folder);

    /** Runs code with the session, alone: the Connect thread uses it too. */
    void withSession (const std::function<void (manuscript::Session&)>& work);

    ConnectStandIn& getConnect() { return connect; }

    /** The failures of KWE.callMethod runs so far (plug-in, method, line). */
    juce::StringArray getFailures() const;

private:
    juce::var answer (const ConnectStandIn::Invocation& call);

    mutable std::mutex mutex;
    manuscript::Session session;
    juce::StringArray failures;
    ConnectStandIn connect; // last, so that its thread ends before what answer() uses goes
};
} // namespace qvhosts
