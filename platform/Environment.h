#pragma once

// Every environment variable the kit reads, in one place. Each tells a kit
// process what only the one that started it knows; code inside the kit is
// handed the same values through the kit's services, never through these.
namespace platform::environment
{
/** The user's home (JUCE reads it) and folders: read once, by
    Places::fromEnvironment. */
inline constexpr const char* configHome = "XDG_CONFIG_HOME";
inline constexpr const char* dataHome = "XDG_DATA_HOME";
inline constexpr const char* runtimeDir = "XDG_RUNTIME_DIR";

/** The X display: read by the X library when JUCE opens its connection,
    and by the kit's check that a window can open, only to tell an unset
    display (JUCE would then try ":0.0") from one that does not answer. */
inline constexpr const char* display = "DISPLAY";

/** Whether a session bus, and so the Secret Service, can be reached: read
    when the system credential store is made. */
inline constexpr const char* sessionBus = "DBUS_SESSION_BUS_ADDRESS";

/** The port of Sibelius Connect when a test points a kit process at its
    stand-in: read by the application when it makes its services. */
inline constexpr const char* connectPort = "QUORVIA_CONNECT_PORT";

/** Set by tests for every kit process they start, which then installs no
    crash handler. */
inline constexpr const char* noCrashHandler = "QV_NO_CRASH_HANDLER";

/** Set by tests for every kit process they start, to the test program's
    pid: the kit's process probe then counts only the processes started
    below it (the test's stand-ins of the hosts), never the machine's. It
    narrows what the kit looks at and nothing else. Read once, when the kit's program starts. */
inline constexpr const char* processesBelow = "QV_PROCESSES_BELOW";
} // namespace platform::environment
