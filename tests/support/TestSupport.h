#pragma once

#include "platform/Places.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qvtest
{
/** Gives the test a fresh home of its own, a new temporary folder, and the
    places rooted in it, which in-process code is handed. HOME and the XDG
    folders point into it too until the object goes, then come back as they
    were: the kit processes a test starts learn their home from them. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File getHome() const { return home; }
    juce::File getConfig() const { return home.getChildFile (".config"); }
    juce::File getRuntime() const { return home.getChildFile ("run"); }

    /** The places of a user living here, as the environment set here names them. */
    platform::Places places() const;

    /** The user's Sibelius folder, created so that Sibelius counts as present. */
    juce::File createSibeliusFolder() const;

private:
    juce::File home;
    std::map<std::string, std::optional<std::string>> saved;
};

/** Keeps the crash handler out of every kit process this test program
    starts (they inherit the environment); tests never install it. */
void keepCrashHandlerOutOfKitProcesses();

/** Runs the message loop for the given time (message thread only). */
void pumpMessages (int milliseconds);

/** Runs the message loop until the test holds or the time is up; answers the test. */
bool runUntil (const std::function<bool()>& test, int timeoutMilliseconds = 5000);

/** A fresh empty folder below the system's temporary folder, deleted with the object. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    juce::File get() const { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
} // namespace qvtest
