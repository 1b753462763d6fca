#pragma once

namespace tb
{
/** What Tembrel's window asks of its tool, and nothing more. */
class ITembrel
{
public:
    virtual ~ITembrel() = default;
    /** Runs one cycle: fetch the selected passage, generate, write. */
    virtual void fetchAndWrite() = 0;
    /** Deletes the window (its state stays in the tool's tree). */
    virtual void closeGadget() = 0;
};
} // namespace tb
