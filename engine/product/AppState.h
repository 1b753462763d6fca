#pragma once

#include "lang/Outcome.h"
#include "platform/CredentialStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The kit's own state: the APP_STATE tree, stored as "AppState.xml" in the
    folder it is given (the kit temp folder). Copies share the one tree. The session token that
    Sibelius Connect hands out is an entry of the state too, but it lives in
    the credential store the kit hands in, never in the file. */
class AppState
{
public:
    static inline const juce::Identifier type { "APP_STATE" };
    static inline const juce::Identifier hostVersion { "hostVersion" };
    static inline const juce::Identifier webSocketSessionToken { "webSocketSessionToken" };

    AppState (juce::File folder, std::shared_ptr<platform::CredentialStore> credentials);
    AppState (juce::ValueTree tree, juce::File folder, juce::String fileName, std::shared_ptr<platform::CredentialStore> credentials);

    juce::ValueTree getTree() const { return tree; }
    juce::String getFileName() const { return fileName; }
    juce::File getFile() const;

    /** Replaces the tree from the state file; answers whether it did (false,
        tree kept, when the file is missing or cannot be read). A file that
        cannot be read (too big, too deep, not XML) is put aside under a
        dated name and passed over: the outcome's diagnostic is the message
        for the user. */
    lang::Outcome<bool> replaceTreeFromFile();

    /** Writes the tree to the state file, replacing it; answers success. */
    bool storeToFile() const;

    /** The stored session token, or empty. Any thread. */
    juce::String getWebSocketSessionToken() const;

    /** Replaces the stored session token; the empty text removes it. */
    void setWebSocketSessionToken (const juce::String& token);

private:
    juce::ValueTree tree;
    juce::File folder;
    juce::String fileName;
    std::shared_ptr<platform::CredentialStore> credentials;
};
