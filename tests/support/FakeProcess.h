#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvtest
{
/** A running process with the given name (a copy of /bin/sleep), for the
    kit's questions about running applications. Ends with the object.
    Tests that start one share the machine's process table: register them
    with qv_add_test's HOST_PROCESSES option so they never run in parallel. */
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
} // namespace qvtest
