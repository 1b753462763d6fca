#pragma once

#include "platform/ProcessProbe.h"
#include "platform/ProcessRunner.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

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

/** A process table of the test's own, in force while the object lives: the
    process probe of this program sees exactly the processes named here and
    nothing of the machine. Then the earlier table is back. */
class FakeProcessTable
{
public:
    explicit FakeProcessTable (const juce::StringArray& running = {});
    ~FakeProcessTable();

    /** A process of this name runs from now on (one more of it). */
    void start (const juce::String& name);

    /** Every process of this name has ended. */
    void end (const juce::String& name);

private:
    struct Names
    {
        std::mutex lock;
        juce::StringArray running;
    };
    std::shared_ptr<Names> names = std::make_shared<Names>();
    platform::ProcessTable earlier;
};

/** Makes this test program's process probe, and that of every kit process
    it starts, look only at the processes started below it: its stand-ins of
    the hosts count, the machine's programs (another test run's stand-ins, a
    developer's MuseScore) never do. The test mains call it first. */
void lookOnlyAtProcessesStartedHere();

/** The system's runner, but pgrep looks only at this test program's own
    children (its FakeProcess stand-ins), never at the machine's processes. */
class OwnChildrenRunner : public platform::ChildrenOnlyPgrepRunner
{
public:
    OwnChildrenRunner();
};
} // namespace qvtest
