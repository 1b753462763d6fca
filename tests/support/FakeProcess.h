#pragma once

#include "platform/ProcessProbe.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

namespace qvtest
{
/** A running process with the given name (a copy of /bin/sleep), for the
    kit's questions about running applications. Ends with the object.
    A child of the test program: the process probe of a test program, and of
    the kit processes it starts, sees only the processes started below it
    (lookOnlyAtProcessesStartedHere), so another program's stand-ins never
    count. Register tests that start one with qv_add_test's HOST_PROCESSES. */
class FakeProcess
{
public:
    explicit FakeProcess (const juce::String& name);
    ~FakeProcess();

    bool isRunning() const;
    void kill();

private:
    juce::File folder;
    int pid = -1;
};

/** Makes `table` the one this program's process probe reads while the
    object lives; then the earlier table is back. */
class ScopedProcessTable
{
public:
    explicit ScopedProcessTable (platform::ProcessTable table);
    ~ScopedProcessTable();
    ScopedProcessTable (const ScopedProcessTable&) = delete;
    ScopedProcessTable& operator= (const ScopedProcessTable&) = delete;

private:
    platform::ProcessTable earlier;
};

/** A process table of the test's own, in force while the object lives: the
    process probe of this program sees exactly the processes listed here and
    nothing of the machine. Then the earlier table is back. */
class FakeProcessTable
{
public:
    explicit FakeProcessTable (const juce::StringArray& running = {});

    /** A process of this name runs from now on (one more of it), started
        as a program of that name with no arguments. */
    void start (const juce::String& name);

    /** This process runs from now on, as given (a pid of its own when it
        names none). */
    void start (platform::RunningProcess process);

    /** Every process of this name (its command or its program) has ended. */
    void end (const juce::String& name);

    /** From now on the table can (or cannot) be read. */
    void setReadable (bool readable);

    /** How often the table was read. */
    int reads() const;

    struct Rows
    {
        mutable std::mutex lock;
        std::vector<platform::RunningProcess> running;
        bool readable = true;
        int reads = 0;
        int nextPid = 1 << 23; // pids no process of the machine has (above pid_max)
    };

private:
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    ScopedProcessTable scoped;
};

/** Makes this test program's process probe, and that of every kit process
    it starts, look only at the processes started below it: its stand-ins of
    the hosts count, the machine's programs (another test run's stand-ins, a
    developer's MuseScore) never do. The test mains call it first. */
void lookOnlyAtProcessesStartedHere();

} // namespace qvtest
