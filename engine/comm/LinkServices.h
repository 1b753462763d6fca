#pragma once

#include "engine/comm/web-socket/WebSocketOptions.h"
#include "lang/Diagnostic.h"
#include "platform/CredentialStore.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace comm
{
/** What the host link is handed by the kit: where failures are shown, where
    the session token is kept, the link's tunables and the mailbox folder. */
struct LinkServices
{
    /** Where a failure the user must hear of goes (the link refused or
        lost, the mailbox state not written); the application shows it in
        its standard alert, as KitServices::onAlert. Empty: nobody is told.
        Message thread. */
    std::function<void (const juce::String&)> onAlert;
    std::shared_ptr<platform::CredentialStore> credentials;
    WebSocketOptions options;

    /** The folder of the mailbox files (the kit temp folder). */
    juce::File mailboxFolder;

    /** The user's Sibelius folder: the mailbox folder below it is made only
        while it exists, since only Sibelius reads the mailbox, and a folder
        made for nobody would make Sibelius look present to the installers. */
    juce::File hostFolder;

    /** Where a problem the link found and got past (a mailbox file over its
        limit, a state file put aside) goes; the application shows it to the
        user, as KitServices::onProblem. Empty: nobody is told. Message thread. */
    std::function<void (const lang::Diagnostic&)> onProblem;

    /** Whether Sibelius runs, as the kit asks it (KitServices::hosts, which
        a test fakes); the process table's answer when empty. */
    std::function<bool()> sibeliusRuns;
};

/** The name under which the credential store keeps the session token that
    Sibelius Connect hands out. */
inline constexpr const char* sessionTokenName = "webSocketSessionToken";
} // namespace comm
