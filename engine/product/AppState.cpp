/*
 * Moves one shared ValueTree to and from its XML file, and sends the session token to the
 * credential store instead. Loading fills the existing tree and saving works on a copy, so holders
 * of the tree keep the same object throughout.
 */
#include "engine/product/AppState.h"

#include "engine/text/OutsideText.h"
#include "engine/text/TextUtils.h"
#include "engine/comm/LinkServices.h"

AppState::AppState (juce::File f, std::shared_ptr<platform::CredentialStore> store)
    : AppState (juce::ValueTree (type), std::move (f), "AppState.xml", std::move (store))
{
}

AppState::AppState (juce::ValueTree t, juce::File f, juce::String name, std::shared_ptr<platform::CredentialStore> store)
    : tree (std::move (t)), folder (std::move (f)), fileName (std::move (name)), credentials (std::move (store))
{
    // Both token methods use the store without a null check.
    jassert (credentials != nullptr);
}

juce::File AppState::getFile() const
{
    return folder.getChildFile (fileName);
}

lang::Outcome<bool> AppState::replaceTreeFromFile()
{
    const auto read = text::readStateFile (getFile());
    std::vector<lang::Diagnostic> passedOver;
    if (! read.getDiagnostics().empty())
        passedOver.push_back (lang::Diagnostic::of (text::stateFileMovedAsideMessage (read)));

    const auto loaded = read->tree;
    // An invalid source would make the copy empty the tree, so the current contents stay unless a
    // tree was read.
    if (loaded.isValid())
        tree.copyPropertiesAndChildrenFrom (loaded, nullptr); // the contents, not the object: every copy shares this tree
    return { loaded.isValid(), std::move (passedOver) };
}

bool AppState::storeToFile() const
{
    // A ValueTree is a handle on shared data: removing the token from tree itself would change it
    // for every holder.
    auto copy = tree.createCopy();
    copy.removeProperty (webSocketSessionToken, nullptr); // a secret never reaches the file
    return text::writeValueTreeFile (getFile(), copy);
}

juce::String AppState::getWebSocketSessionToken() const
{
    return credentials->get (comm::sessionTokenName);
}

void AppState::setWebSocketSessionToken (const juce::String& token)
{
    credentials->set (comm::sessionTokenName, token);
}
