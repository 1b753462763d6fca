#pragma once

#include "platform/ProcessRunner.h"
#include "tools/cvt/model/AccountStatus.h"
#include "tools/cvt/model/Preferences.h"
#include "tools/cvt/model/State.h"
#include "tools/cvt/service/CvtHttp.h"

namespace cvt
{
/** The account side of the assistant service: sign-in by e-mailed code,
    account refresh, sign-out, feedback uploads and the account links. Keeps
    the device token and e-mail in the preferences and mirrors the sign-in
    into the state's account status. Message thread; requests run on their
    own threads, which are cancelled and done with when the client goes. */
class AccountClient
{
public:
    using Done = std::function<void (bool ok, juce::String message)>;

    AccountClient (State state, Preferences preferences, std::function<void()> onChanged, ServiceEndpoint endpoint = ServiceEndpoint::builtIn(), platform::ProcessRunner& runner = platform::systemProcessRunner());
    ~AccountClient();

    /** The trimmed device token is not empty. */
    bool isSignedIn() const;

    /** The account status follows the preferences. */
    void syncSignedIn();

    void startSignIn (juce::String email, Done done);
    void verify (juce::String email, juce::String code, Done done);

    /** Refreshes the e-mail and links; a 401 signs out, other failures are silent. */
    void fetchAccount();

    /** Revokes this device (fire and forget) and signs out locally at once. */
    void signOut();

    /** Signs out locally; the e-mail stays remembered. */
    void markSignedOut();

    void sendFeedback (juce::String turnId, juce::var report, Done done);

    /** Keeps the "manage" and "download" links of an object; ignores anything else. */
    void applyUrls (juce::var urls);

    /** "update": the download link; anything else: the account page link;
        the web site's pages when the service gave none. */
    juce::String getUrl (const juce::String& name) const;

    /** Opens getUrl(name) in the browser, if it is an https link. */
    void openUrl (const juce::String& name);

    juce::String messageFor (const CvtHttpResponse& response) const;

    /** The service's answers, each as the request that asked for it reads
        it on the message thread. startSignIn's: done, with the e-mail the
        code went to or why not. */
    void takeStartSignInReply (const CvtHttpResponse& response, const Done& done);
    /** verify's: a 200 with a token signs in (token, e-mail, links). */
    void takeVerifyReply (const CvtHttpResponse& response, const Done& done);
    /** fetchAccount's: a 200 refreshes the e-mail and links, a 401 signs out. */
    void takeAccountReply (const CvtHttpResponse& response);
    /** sendFeedback's: a 401 signs out; done says whether it was taken. */
    void takeFeedbackReply (const CvtHttpResponse& response, const Done& done);

    /** This computer's id for the service: a 64-bit hash of its unique id
        (else its name) in lower-case hex. */
    static juce::String machineId();

    /** The hash and hex form of machineId for a given source text. */
    static juce::String machineIdFrom (const juce::String& source);

    const ServiceEndpoint& getEndpoint() const { return endpoint; }

private:
    CvtHttp::Request makeRequest (const juce::String& path) const;
    juce::String token() const { return preferences.getDeviceToken().trim(); }

    State state;
    Preferences preferences;
    AccountStatus accountStatus;
    std::function<void()> onChanged;
    ServiceEndpoint endpoint;
    platform::ProcessRunner& runner;
    std::shared_ptr<RequestLifeline> lifeline = std::make_shared<RequestLifeline>();

    JUCE_DECLARE_NON_COPYABLE (AccountClient)
};
} // namespace cvt
