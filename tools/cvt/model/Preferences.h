#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cvt
{
/** The assistant's preferences tree ("CVT_PREFERENCES"). The device token
    lives here only while the kit runs: the product keeps it in the
    credential store, never in the file. Copies share the tree. */
class Preferences
{
public:
    explicit Preferences (juce::ValueTree preferencesTree) : tree (std::move (preferencesTree)) {}

    juce::ValueTree getTree() const { return tree; }

    juce::String getDeviceToken() const;
    void setDeviceToken (const juce::String& token);
    juce::String getAccountEmail() const;
    void setAccountEmail (const juce::String& email);

    /** True when absent. */
    bool getConfirmBeforeExecute() const;
    void setConfirmBeforeExecute (bool confirm);

    /** True when absent. */
    bool getLogUsage() const;
    void setLogUsage (bool log);

private:
    juce::ValueTree tree;
};

/** A fresh, empty "CVT_PREFERENCES" tree. */
juce::ValueTree makeEmptyPreferences();
} // namespace cvt
