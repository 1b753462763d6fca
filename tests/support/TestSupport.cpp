/*
 * Gives tests temporary folders and ways to run the message loop until something has happened.
 * TempHome saves the home variables, points them into a new folder and puts them back when it
 * goes. The waiting helpers all rest on runUntil: each sets up a condition, often a flag raised by
 * a posted call or timer, and runUntil dispatches messages until it holds or the deadline passes.
 */
#include "tests/support/TestSupport.h"

#include "platform/Environment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace qvtest
{
namespace
{
juce::File makeUniqueTempFolder (const juce::String& prefix)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false);
    folder.createDirectory();
    return folder;
}

const char* const homeVariables[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" };
} // namespace

TempHome::TempHome()
    : home (makeUniqueTempFolder ("qv-home-"))
{
    for (const char* name : homeVariables)
    {
        const char* value = std::getenv (name);
        // An unset variable is stored as none, apart from one set to an empty text, so that the
        // destructor can unset it again.
        saved[name] = value != nullptr ? std::optional<std::string> (value) : std::nullopt;
    }

    auto set = [] (const char* name, const juce::File& f) { ::setenv (name, f.getFullPathName().toRawUTF8(), 1); };
    set ("HOME", home);
    set ("XDG_CONFIG_HOME", home.getChildFile (".config"));
    set ("XDG_DATA_HOME", home.getChildFile (".local/share"));
    set ("XDG_CACHE_HOME", home.getChildFile (".cache"));
    // The runtime folder must exist and be open to its owner alone, as the XDG rules ask; the
    // other folders are only named here.
    getRuntime().createDirectory();
    getRuntime().setExecutePermission (true);
    ::chmod (getRuntime().getFullPathName().toRawUTF8(), 0700);
    set ("XDG_RUNTIME_DIR", getRuntime());
}

TempHome::~TempHome()
{
    for (const auto& [name, value] : saved)
    {
        if (value)
            ::setenv (name.c_str(), value->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }
    // false: symbolic links are not followed, so what they point to outside the home stays.
    home.deleteRecursively (false);
}

platform::Places TempHome::places() const
{
    return platform::Places ({ .home = home,
                               .config = getConfig(),
                               .data = home.getChildFile (".local/share"),
                               .runtime = getRuntime().getChildFile ("quorvia") });
}

juce::File TempHome::createSibeliusFolder() const
{
    auto f = getConfig().getChildFile ("Avid/Sibelius");
    f.createDirectory();
    return f;
}

void keepCrashHandlerOutOfKitProcesses()
{
    ::setenv (platform::environment::noCrashHandler, "1", 1);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runUntil (const std::function<bool()>& test, int timeoutMilliseconds)
{
    // A shorter time is raised to the minimum: 200 becomes 30000.
    const auto wait = std::max (timeoutMilliseconds, generousWaitMilliseconds);
    const auto end = juce::Time::getMillisecondCounterHiRes() + wait;
    while (! test())
    {
        // Tested once more, since the last dispatch may have made it true just as time ran out.
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return test();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

bool runPostedMessages()
{
    // Shared with the callback, which may still run after a wait that gave up has returned.
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return runUntil ([delivered] { return *delivered; });
}

bool runPastSystemTimers (int milliseconds)
{
    auto fired = std::make_shared<bool> (false);
    juce::Timer::callAfterDelay (milliseconds, [fired] { *fired = true; });
    // The delay is added to the minimum, so a 40000 ms timer gets 70000 ms to fire.
    return runUntil ([fired] { return *fired; }, milliseconds + generousWaitMilliseconds);
}

bool runUntilAnimationsEnd()
{
    return runUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); });
}

TempFolder::TempFolder()
    : folder (makeUniqueTempFolder ("qv-test-"))
{
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively (false);
}
} // namespace qvtest
