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

/** Runs the message loop for the given time (message thread only). Never
    followed by an assertion on what the loop did meanwhile: wait for a
    condition (runUntil), for what was posted (runPostedMessages), or drive
    the timers by a ManualClock. */
void pumpMessages (int milliseconds);

/** The least time runUntil waits before it gives up: a deadline only ends
    a test that fails, and a machine busy with other work may take many
    times what a quiet one does. */
inline constexpr int generousWaitMilliseconds = 30000;

/** Runs the message loop until the test holds or the time is up (never less
    than generousWaitMilliseconds); answers the test. Message thread. */
bool runUntil (const std::function<bool()>& test, int timeoutMilliseconds = generousWaitMilliseconds);

/** Runs the message loop until every message posted before the call has
    been delivered (a marker posted now comes after them), and so every
    callback they run; answers whether that happened within the generous
    time. What was posted later, or is due on a timer, may still be to
    come. Message thread. */
bool runPostedMessages();

/** Runs the message loop until a JUCE timer set now for milliseconds has
    fired: every JUCE timer and delayed call due sooner has fired by then,
    however slowly the machine gets there. How a test shows that a system
    timer did NOT do something (a delayed callback that must not come).
    Message thread. */
bool runPastSystemTimers (int milliseconds);

/** Runs the message loop until JUCE's component animator has finished every
    slide (drawers, panels). Message thread. */
bool runUntilAnimationsEnd();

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
