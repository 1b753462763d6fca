/*
 * Reads and writes the account status as properties of one shared ValueTree. A missing property
 * reads as signed out or as empty text, so a new tree needs no filling in.
 */
#include "tools/cvt/model/AccountStatus.h"

#include "tools/cvt/model/Ids.h"

namespace cvt
{
bool AccountStatus::isSignedIn() const { return tree.getProperty (ids::signedIn, false); }
juce::String AccountStatus::getEmail() const { return tree.getProperty (ids::email).toString(); }
juce::String AccountStatus::getManageUrl() const { return tree.getProperty (ids::manageUrl).toString(); }
juce::String AccountStatus::getDownloadUrl() const { return tree.getProperty (ids::downloadUrl).toString(); }

// The null undo manager keeps this change, like those of the setters below, out of any undo
// history.
void AccountStatus::setSignedIn (bool signedIn) { tree.setProperty (ids::signedIn, signedIn, nullptr); }
void AccountStatus::setEmail (const juce::String& email) { tree.setProperty (ids::email, email, nullptr); }
void AccountStatus::setManageUrl (const juce::String& url) { tree.setProperty (ids::manageUrl, url, nullptr); }
void AccountStatus::setDownloadUrl (const juce::String& url) { tree.setProperty (ids::downloadUrl, url, nullptr); }
} // namespace cvt
