/*
 * Links a tool to the kit that made it. adopt() comes first and stores the action sender, the host
 * link and the services that the other methods use. Actions then go out as guarded copies under
 * the tool's internal name, and their replies are dropped once the lifetime token has expired. In
 * the other direction a host message becomes a summons, which opens the tool. Pictures and plug-in
 * texts are looked up among the embedded resources by names built from the tool's facts.
 */
#include "engine/product/Product.h"

#include "engine/product/IActionSender.h"
#include "engine/product/PlgFileContents.h"
#include "engine/product/RunningHosts.h"
#include "engine/comm/Comm.h"
#include "engine/action/WebSocketAction.h"
#include "resources/EmbeddedResources.h"

namespace
{
// The copy of a tool's action that travels to the kit: the same method and
// argument, its callback guarded so that a reply arriving after the tool
// has gone is dropped instead of reaching freed memory.
class GuardedAction final : public WebSocketAction
{
public:
    GuardedAction (WebSocketAction& original, std::weak_ptr<void> lifetime)
        : method (original.getMethodName())
    {
        setArg (original.getArg());
        setOnResponse (guard (original.getOnResponse(), std::move (lifetime)));
    }

    juce::String getMethodName() const override { return method; }

    static std::function<void (juce::var)> guard (std::function<void (juce::var)> callback, std::weak_ptr<void> lifetime)
    {
        // An empty callback stays empty instead of being wrapped, so the receiver can still tell
        // that no reply is wanted.
        if (! callback)
            return {};
        // Holds the token weakly: a strong hold would keep it from expiring while a reply is
        // pending, and the check below would always pass.
        return [cb = std::move (callback), lifetime = std::move (lifetime)] (juce::var result) {
            if (! lifetime.expired())
                cb (std::move (result));
        };
    }

private:
    juce::String method;
};
} // namespace

Product::Product() = default;
Product::~Product() = default;

void Product::adopt (ToolContext context)
{
    actionSender = context.actionSender;
    comm = context.comm;
    shellKind = context.shellKind;
    services = std::move (context.services);
    // A tool handed no watch makes its own here, before the hook below runs, so later code can
    // rely on hostWatch being set.
    if (services.hostWatch == nullptr)
        services.hostWatch = services.makeHostWatch();
    shutdownRequest = std::move (context.requestShutdown);
    // Stays last, because the hook may use anything stored above.
    onContextAdopted();
}

void Product::sendAction (WebSocketAction& action, bool withPressureLimit)
{
    if (actionSender == nullptr)
        return;
    // The copy lives only until this method returns, so the sender must take what it needs for the
    // reply during the call.
    GuardedAction copy (action, lifetime);
    actionSender->sendAction (getInternalName(), copy, withPressureLimit);
}

void Product::sendActionWithPressureLimit (WebSocketAction& action)
{
    if (actionSender == nullptr)
        return;
    GuardedAction copy (action, lifetime);
    actionSender->sendActionWithPressureLimit (getInternalName(), copy);
}

void Product::sendActionConnectionRequest (std::function<void (juce::var)> onResponse)
{
    if (actionSender != nullptr)
        actionSender->sendActionConnectionRequest (GuardedAction::guard (std::move (onResponse), lifetime));
}

void Product::purgePlaybackPendingResponses()
{
    if (comm != nullptr)
        comm->purgePlaybackPendingResponses();
}

juce::File Product::getPreferencesDir()
{
    return services.paths().getKitRoot().getChildFile ("Preferences").getChildFile (getInternalName());
}

juce::File Product::getOrCreatePreferencesDir()
{
    auto dir = getPreferencesDir();
    if (! dir.isDirectory())
        dir.createDirectory();
    return dir;
}

namespace
{
shared::ProductMetadata::ImageData embeddedImage (const char* name)
{
    if (name != nullptr)
        if (const auto* r = resources::find (name))
            return { r->data, r->storedSize };
    return {};
}
} // namespace

shared::ProductMetadata::ImageData Product::getCoverImageData() const
{
    if (const auto own = embeddedImage (getFacts().cover); ! own.isEmpty())
        return own;
    return embeddedImage ("images/generic-cover.png");
}

shared::ProductMetadata::ImageData Product::getStandaloneIconData() const
{
    return embeddedImage (getFacts().standaloneIcon);
}

juce::String Product::getMuseScorePluginContents() const
{
    const auto* folder = getFacts().museScorePlugin;
    if (folder == nullptr)
        return {};
    // The joined name is a temporary that lasts to the end of this statement, long enough for the
    // lookup; the text returned does not depend on it.
    return PlgFileContents::fromResource ((juce::String (folder) + "/" + getInternalName() + ".qml").toRawUTF8()).get();
}

std::vector<std::pair<juce::String, juce::MemoryBlock>> Product::getMuseScorePluginAssets() const
{
    std::vector<std::pair<juce::String, juce::MemoryBlock>> assets;
    const auto* folder = getFacts().museScorePlugin;
    if (folder == nullptr)
        return assets;
    const auto prefix = std::string (folder) + "/";
    const auto qml = prefix + getInternalName().toStdString() + ".qml";
    for (const auto& name : resources::list (prefix))
    {
        // The main text is left out here because getMuseScorePluginContents() delivers it.
        if (name == qml)
            continue;
        const auto bytes = resources::load (name);
        // Empty files are skipped. Names lose the folder prefix but keep any subfolder: with
        // folder "abc" the prefix has 4 characters, and "abc/img/a.png" becomes "img/a.png".
        if (! bytes.empty())
            assets.emplace_back (juce::String (name.substr (prefix.size())), juce::MemoryBlock (bytes.data(), bytes.size()));
    }
    return assets;
}

void Product::openInterface (Summons summons)
{
    // Set only during the first opening, so a summons nested in a later opening is let through.
    if (openingInProgress)
        return;

    // Overwrites whatever the caller put in firstOpen; this object alone decides which opening is
    // the first.
    summons.firstOpen = ! openedBefore;
    const bool firstOpen = summons.firstOpen;
    if (firstOpen)
    {
        openingInProgress = true;
        beforeFirstOpening();
    }

    onOpenInterface (summons);

    if (firstOpen)
    {
        // Marked only after onOpenInterface has returned, so the first opening counts as done once
        // it has run to its end.
        openedBefore = true;
        openingInProgress = false;
    }
}

void Product::processHostMessageStr (juce::StringRef message, juce::StringRef payload)
{
    if (juce::String (message) == "USER_TRIGGER")
        openInterface (Summons::fromSibeliusPlugIn (juce::String (payload)));
}

bool Product::isAnySupportedHostAlive() const
{
    // A host the tool does not support is never probed, and a running Sibelius settles the answer
    // without asking about MuseScore.
    if (supportsSibelius() && services.isSibeliusRunning())
        return true;
    return supportsMuseScore() && services.isMuseScoreRunning();
}

juce::File Product::getStateDir()
{
    return services.paths().getTempDirectory().getChildFile (getInternalName());
}

juce::String Product::getPlgFileName() const
{
    return "QV_" + getInternalName() + ".plg";
}

juce::File Product::getPlgFile()
{
    return services.paths().getKitRoot().getChildFile (getPlgFileName());
}

juce::String Product::getPlgFileContents()
{
    // For an internal name "ABC" this looks up "sibelius/QV_ABC.plg", the same file name that
    // getPlgFile() places in the kit root.
    return PlgFileContents::fromResource (("sibelius/" + getPlgFileName()).toRawUTF8()).get();
}
