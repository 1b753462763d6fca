#pragma once

#include <juce_core/juce_core.h>

/** Receives each new host message (the product manager). */
class IProductMessageHandler
{
public:
    virtual ~IProductMessageHandler() = default;
    virtual void processHostMessageStr (juce::String code, juce::String message, juce::String payload) = 0;
};

namespace comm
{
/** The kit's end of the host mailbox. */
class IComm
{
public:
    /** Reads the host outbox and dispatches every new line; answers how many. */
    virtual int processHostOutbox() = 0;

    /** The whole text of the guest outbox (empty when missing). */
    virtual juce::String getGuestOutboxFileContents() = 0;

    /** Replaces the guest outbox's text, line breaks as CR LF. */
    virtual void setGuestOutboxFileContents (juce::StringRef contents) = 0;

    virtual ~IComm() = default;
};
} // namespace comm
