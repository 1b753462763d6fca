#pragma once

#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Plugin.h"

namespace manuscript
{
/** How a call from the host ended. */
struct CallResult
{
    enum class Outcome
    {
        returned, // the method returned `value`
        stopped,  // ExitPlugin or StopPlugin ended the plug-in; no value
        failed    // a fault; `error` says which, where
    };

    Outcome outcome = Outcome::returned;
    Value value;
    Diagnostic error;
    juce::String stopMessage;

    bool returned() const { return outcome == Outcome::returned; }
};

/** One stand-in Sibelius instance: the plug-ins it has loaded, the score it
    has open and the record of what the plug-ins did. A session keeps no state
    outside itself, so each test (or each thread) may have its own; one
    session must be used by one thread at a time. */
class Session
{
public:
    explicit Session (HostOptions options = {});
    ~Session();

    Session (const Session&) = delete;
    Session& operator= (const Session&) = delete;

    /** Loads a plug-in text under a name ("KWE", "QV_Oxtera"), replacing one of
        the same name: its data and Self._property values start afresh, as when
        Sibelius reloads it. Answers the syntax errors; with any, the plug-in is
        not loaded (and one of that name is unloaded), as in Sibelius. */
    std::vector<Diagnostic> load (const juce::String& name, const juce::String& text);

    /** Loads a .plg file, named after the file without its extension: UTF-8
        with or without its mark, or marked UTF-16; malformed bytes read as
        U+FFFD. */
    std::vector<Diagnostic> loadFile (const juce::File& file);

    void unload (const juce::String& name);
    bool isLoaded (const juce::String& name) const { return plugins.count (name) != 0; }
    std::shared_ptr<Plugin> findPlugin (const juce::String& name) const;

    /** Checks the loaded plug-ins together (see Checker). */
    std::vector<Diagnostic> check() const;

    /** Calls a method of a loaded plug-in with these arguments, as Sibelius
        does for a menu entry or an invocation from the kit. */
    CallResult call (const juce::String& plugin, const juce::String& method, std::vector<Value> arguments = {});

    /** The instance's state: options, record, object types, open score. */
    Host& getHost() { return host; }
    HostRecord& getRecord() { return host.getRecord(); }

    /** The open score; a fresh empty one at the start, null for none. */
    const std::shared_ptr<FakeScore>& getScore() const { return host.getActiveScore(); }
    void setScore (std::shared_ptr<FakeScore> score) { host.setActiveScore (std::move (score)); }

    /** The model behind the Sibelius object. */
    const std::shared_ptr<HostModel>& getSibeliusModel() const { return sibeliusModel; }

private:
    Host host;
    std::shared_ptr<HostModel> sibeliusModel;
    std::map<juce::String, std::shared_ptr<Plugin>> plugins;
};
} // namespace manuscript
