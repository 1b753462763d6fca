/*
 * Holds the application state in one shared ValueTree and moves it to and from a file in the kit's
 * temp folder. The WebSocket session token takes another path: it is read from and written to the
 * platform's credential store.
 */
#include "engine/AppState.h"

#include "engine/KitPaths.h"
#include "engine/TextUtils.h"
#include "platform/CredentialStore.h"

AppState::AppState()
    : AppState (juce::ValueTree (type), "AppState.xml")
{
}

AppState::AppState (juce::ValueTree t, juce::String name)
    : tree (std::move (t)), fileName (std::move (name))
{
}

juce::File AppState::getFile() const
{
    return KitPaths::getTempDirectory().getChildFile (fileName);
}

bool AppState::replaceTreeFromFile()
{
    // A file that gives no valid tree leaves the current state as it was.
    const auto loaded = text::readValueTreeFile (getFile());
    if (! loaded.isValid())
        return false;

    // Replace the contents, not the object: every copy shares this tree.
    tree.copyPropertiesAndChildrenFrom (loaded, nullptr);
    return true;
}

bool AppState::storeToFile() const
{
    // The copy is deep, so removing the token leaves the live tree unchanged.
    auto copy = tree.createCopy();
    copy.removeProperty (webSocketSessionToken, nullptr); // a secret never reaches the file
    return text::writeValueTreeFile (getFile(), copy);
}

juce::String AppState::getWebSocketSessionToken() const
{
    return platform::credentialStore().get (webSocketSessionToken.toString());
}

void AppState::setWebSocketSessionToken (const juce::String& token)
{
    platform::credentialStore().set (webSocketSessionToken.toString(), token);
}
