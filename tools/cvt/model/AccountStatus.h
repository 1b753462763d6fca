#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cvt
{
/** The account status ("ACCOUNT_STATUS", a child of the state tree), written
    only by the account client. Copies share the tree. */
class AccountStatus
{
public:
    explicit AccountStatus (juce::ValueTree statusTree) : tree (std::move (statusTree)) {}

    juce::ValueTree getTree() const { return tree; }

    bool isSignedIn() const;
    juce::String getEmail() const;
    juce::String getManageUrl() const;
    juce::String getDownloadUrl() const;

    void setSignedIn (bool signedIn);
    void setEmail (const juce::String& email);
    void setManageUrl (const juce::String& url);
    void setDownloadUrl (const juce::String& url);

private:
    juce::ValueTree tree;
};
} // namespace cvt
