#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
/** Where the kit keeps secrets (the Sibelius session token, the assistant's
    device token). Never a plain file, a log line or a state tree property.
    Every operation may be called from any thread. */
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    /** The stored secret of that name, or an empty text when there is none. */
    virtual juce::String get (const juce::String& name) = 0;

    /** Stores the secret under the name; the empty text removes it. */
    virtual void set (const juce::String& name, const juce::String& secret) = 0;
};

/** A store that lives in memory for the life of the process. */
std::unique_ptr<CredentialStore> makeMemoryCredentialStore();

/** The user's Secret Service (through libsecret) when a session bus offers
    one; when it is absent or fails, memory for the rest of the process. */
std::unique_ptr<CredentialStore> makeSystemCredentialStore();
} // namespace platform
