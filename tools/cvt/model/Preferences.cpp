/*
 * Reads and writes the assistant's settings as properties of one shared ValueTree, outside any
 * undo history. Missing texts read as empty and missing switches as true, so the bare tree from
 * makeEmptyPreferences already works as a set of defaults.
 */
#include "tools/cvt/model/Preferences.h"

#include "tools/cvt/model/Ids.h"

namespace cvt
{
juce::ValueTree makeEmptyPreferences() { return juce::ValueTree (ids::CVT_PREFERENCES); }

juce::String Preferences::getDeviceToken() const { return tree.getProperty (ids::deviceToken).toString(); }
void Preferences::setDeviceToken (const juce::String& token) { tree.setProperty (ids::deviceToken, token, nullptr); }
juce::String Preferences::getAccountEmail() const { return tree.getProperty (ids::accountEmail).toString(); }
void Preferences::setAccountEmail (const juce::String& email) { tree.setProperty (ids::accountEmail, email, nullptr); }
// The fallback applies only while the property is missing; a stored false stays false.
bool Preferences::getConfirmBeforeExecute() const { return tree.getProperty (ids::confirmBeforeExecute, true); }
void Preferences::setConfirmBeforeExecute (bool confirm) { tree.setProperty (ids::confirmBeforeExecute, confirm, nullptr); }
bool Preferences::getLogUsage() const { return tree.getProperty (ids::logUsage, true); }
void Preferences::setLogUsage (bool log) { tree.setProperty (ids::logUsage, log, nullptr); }
} // namespace cvt
