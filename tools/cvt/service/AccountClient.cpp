/*
 * Turns account actions into service requests and writes the answers back into the preferences and
 * the account status. A request method builds a CvtHttp::Request, sends it under the shared
 * lifeline and, except for sign-out, leaves the answer to its take...Reply method. Being signed in
 * is derived from the stored token, so a token change must be followed by syncSignedIn and then
 * onChanged.
 */
#include "tools/cvt/service/AccountClient.h"

#include "engine/action/AppInfo.h"
#include "platform/Links.h"
#include "platform/MachineIdentity.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
namespace
{
    // All on one line, with at most 15 decimal places for a double.
    juce::String oneLine (const juce::var& value) { return juce::JSON::toString (value, true, 15); }

    // A missing property reads as empty text; JUCE would spell an undefined value as the word
    // "undefined".
    juce::String textOf (const juce::var& v) { return v.isVoid() || v.isUndefined() ? juce::String() : v.toString(); }
} // namespace

// accountStatus is taken from the member state, which must therefore stay declared before it. The
// runner is held by reference and must outlive the client.
AccountClient::AccountClient (State s, Preferences p, std::function<void()> changed, ServiceEndpoint e, platform::ProcessRunner& r)
    : state (s), preferences (p), accountStatus (state.getAccountStatus()), onChanged (std::move (changed)), endpoint (std::move (e)), runner (r)
{
    // A token kept in the preferences signs the client in here, without a request or a call of
    // onChanged.
    syncSignedIn();
}

// The reply lambdas capture this. Ending the lifeline cancels open requests, waits a bounded time
// for their threads and makes answers still queued on the message thread get dropped.
AccountClient::~AccountClient() { lifeline->end(); }

bool AccountClient::isSignedIn() const { return token().isNotEmpty(); }

void AccountClient::syncSignedIn()
{
    accountStatus.setSignedIn (isSignedIn());
    accountStatus.setEmail (preferences.getAccountEmail());
}

CvtHttp::Request AccountClient::makeRequest (const juce::String& path) const
{
    CvtHttp::Request request;
    request.url = endpoint.urlFor (path);
    // Without this flag isAllowedAddress refuses a plain http address, even 127.0.0.1.
    request.loopbackStandIn = endpoint.loopbackStandIn;
    // Zero or less keeps the request's own default time-out.
    if (endpoint.accountTimeoutMs > 0)
        request.timeoutMs = endpoint.accountTimeoutMs;
    return request;
}

void AccountClient::startSignIn (juce::String email, Done done)
{
    // The object is reference-counted: the juce::var made from it below owns it and frees it once
    // the text is written.
    auto* body = new juce::DynamicObject();
    body->setProperty (keys::email, email.trim());
    auto request = makeRequest ("/api/cvt/auth/start");
    request.body = oneLine (juce::var (body));
    CvtHttp::performAsync (request, lifeline, [this, done] (CvtHttpResponse response) { takeStartSignInReply (response, done); });
}

void AccountClient::takeStartSignInReply (const CvtHttpResponse& response, const Done& done)
{
    // This answer changes no account state, so without a listener there is nothing to do.
    if (! done)
        return;
    // A reply whose body cannot be read names no address to tell of.
    if (response.status == 200 && response.bodyRefusal.isEmpty())
        done (true, "We sent a 6-digit code to " + textOf (response.body.getProperty (keys::email, {})) + ". Check your inbox.");
    else
        done (false, messageFor (response));
}

void AccountClient::verify (juce::String email, juce::String code, Done done)
{
    auto* body = new juce::DynamicObject();
    body->setProperty (keys::email, email.trim());
    body->setProperty (keys::code, code.trim());
    body->setProperty (keys::machineId, machineId());
    body->setProperty (keys::appVersion, appInfo::getAppVersionString());
    auto request = makeRequest ("/api/cvt/auth/verify");
    request.body = oneLine (juce::var (body));
    CvtHttp::performAsync (request, lifeline, [this, done] (CvtHttpResponse response) { takeVerifyReply (response, done); });
}

void AccountClient::takeVerifyReply (const CvtHttpResponse& response, const Done& done)
{
    const auto newToken = textOf (response.body.getProperty (keys::token, {}));
    if (response.status == 200 && newToken.isNotEmpty())
    {
        // Token and e-mail are stored first because syncSignedIn reads both back. The links
        // follow, so onChanged and then done see the finished state.
        preferences.setDeviceToken (newToken);
        preferences.setAccountEmail (textOf (response.body.getProperty (keys::email, {})));
        syncSignedIn();
        applyUrls (response.body.getProperty (keys::urls, {}));
        if (onChanged)
            onChanged();
        if (done)
            done (true, "Signed in as " + preferences.getAccountEmail() + ".");
    }
    else if (done)
        done (false, messageFor (response));
}

void AccountClient::fetchAccount()
{
    if (! isSignedIn())
        return;
    auto request = makeRequest ("/api/cvt/account");
    request.bearerToken = token();
    CvtHttp::performAsync (request, lifeline, [this] (CvtHttpResponse response) { takeAccountReply (response); });
}

// Statuses other than 200 and 401 leave the token alone, so a lost connection does not sign the
// user out. A 200 does not call onChanged; a 401 does, through markSignedOut.
void AccountClient::takeAccountReply (const CvtHttpResponse& response)
{
    if (response.status == 200)
    {
        const auto email = textOf (response.body.getProperty (keys::email, {}));
        // An answer without an e-mail keeps the remembered one.
        if (email.isNotEmpty())
        {
            preferences.setAccountEmail (email);
            accountStatus.setEmail (preferences.getAccountEmail());
        }
        applyUrls (response.body.getProperty (keys::urls, {}));
    }
    else if (response.status == 401)
        markSignedOut();
}

void AccountClient::signOut()
{
    // Read before markSignedOut clears it, since the revoke request must still carry it.
    const auto current = token();
    if (current.isNotEmpty())
    {
        auto request = makeRequest ("/api/cvt/devices/revoke");
        request.body = "{}";
        request.forcePost = true;
        request.bearerToken = current;
        // The empty callback is allowed, as performAsync tests it before calling. The local
        // sign-out below does not depend on the outcome.
        CvtHttp::performAsync (request, lifeline, {});
    }
    markSignedOut();
}

void AccountClient::markSignedOut()
{
    preferences.setDeviceToken ({});
    syncSignedIn();
    if (onChanged)
        onChanged();
}

// done can run before this method returns: when signed out, or when performAsync cannot start a
// thread.
void AccountClient::sendFeedback (juce::String turnId, juce::var report, Done done)
{
    if (! isSignedIn())
    {
        if (done)
            done (false, "You're not signed in, so your feedback can't be sent directly.");
        return;
    }
    auto request = makeRequest ("/api/cvt/feedback");
    request.body = oneLine (report);
    request.bearerToken = token();
    request.turnId = turnId;
    CvtHttp::performAsync (request, lifeline, [this, done] (CvtHttpResponse response) { takeFeedbackReply (response, done); });
}

void AccountClient::takeFeedbackReply (const CvtHttpResponse& response, const Done& done)
{
    // Comes before the test of done, so a refused token signs out even when nobody listens.
    if (response.status == 401)
        markSignedOut();
    if (! done)
        return;
    if (response.status == 200)
        done (true, "Thanks, this helps us improve Corvent Assistant.");
    else
        done (false, messageFor (response));
}

void AccountClient::applyUrls (juce::var urls)
{
    if (! urls.isObject())
        return;
    // Both links are replaced together: an object with only a manage link empties the download
    // link, and getUrl ("update") then falls back to the web site.
    accountStatus.setManageUrl (textOf (urls.getProperty (keys::manage, {})));
    accountStatus.setDownloadUrl (textOf (urls.getProperty (keys::download, {})));
}

juce::String AccountClient::getUrl (const juce::String& name) const
{
    // The match is exact; "Update" would get the account page.
    if (name == "update")
    {
        const auto download = accountStatus.getDownloadUrl();
        return download.isNotEmpty() ? download : appInfo::getWebSiteUrl() + "/tools/";
    }
    const auto manage = accountStatus.getManageUrl();
    return manage.isNotEmpty() ? manage : appInfo::getWebSiteUrl() + "/oxtera/account/";
}

void AccountClient::openUrl (const juce::String& name)
{
    // The links come from the service: only https ones are opened.
    platform::links::openWebLink (getUrl (name), runner);
}

juce::String AccountClient::messageFor (const CvtHttpResponse& response) const
{
    // Must come first: without a connection errorMessage holds technical words, which
    // sentenceForNoReply turns into a sentence. After that the service's own message wins over the
    // status; a bare 500 reads "server error 500".
    if (! response.connected)
        return CvtHttp::sentenceForNoReply (response);
    if (response.errorMessage.isNotEmpty())
        return response.errorMessage;
    return CvtHttp::sentenceForStatus (response);
}

juce::String AccountClient::machineIdFrom (const juce::String& source)
{
    // The hex is not padded: a hash of 255 gives "ff", and -1 gives sixteen f's.
    return juce::String::toHexString ((juce::uint64) source.hashCode64());
}

juce::String AccountClient::machineId()
{
    // Identifiers "a" and "b" are hashed as "a|b", so their order and the separator are part of
    // the id. With the computer name as source, renaming the computer changes the id.
    const auto ids = platform::machineIdentifiers();
    return machineIdFrom (ids.isEmpty() ? juce::SystemStats::getComputerName() : ids.joinIntoString ("|"));
}
} // namespace cvt
