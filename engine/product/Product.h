#pragma once

#include "engine/action/IProductActionSender.h"
#include "engine/product/KitServices.h"
#include "engine/product/KitShellKind.h"
#include "engine/product/ProductMetadata.h"
#include "engine/product/Summons.h"
#include "engine/product/ToolContext.h"
#include "engine/product/ToolFacts.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IActionSender;
class WebSocketAction;

namespace comm
{
class Comm;
}

/** What the kit asks of a tool that its facts do not answer. */
class IProduct : public IProductActionSender
{
public:
    /** The tool's row of facts: code, names, hosts, pictures, plug-ins. */
    virtual const ToolFacts& getFacts() const = 0;
    virtual bool isInterfaceOpen() const = 0;
    virtual void onOpenInterface (const Summons& summons) = 0;
};

/** The face of a tool that the kit asks: its facts and what they answer
    (identity, hosts, pictures, plug-in texts), its opening per summons, its
    end, and host actions sent through the kit. A tool derives from the
    shell (ToolShell), which reads and writes its files and places its
    windows; none of that work is reachable from here. Created and owned by
    the product manager; message thread only. */
class Product : public IProduct
{
public:
    Product();
    ~Product() override;

    //==============================================================================
    void sendAction (WebSocketAction& action, bool withPressureLimit) override;
    void sendActionWithPressureLimit (WebSocketAction& action) override;
    void sendActionConnectionRequest (std::function<void (juce::var)> onResponse) override;
    void purgePlaybackPendingResponses() override;

    //==============================================================================
    // The tool's identity, answered from its facts.
    juce::String getCode() const { return getFacts().code; }
    juce::String getInternalName() const { return getFacts().internalName; }
    juce::String getDisplayName() const { return getFacts().displayName; }
    bool supportsSibelius() const { return getFacts().hosts.sibelius; }
    bool supportsMuseScore() const { return getFacts().hosts.museScore; }
    bool supportsStandAlone() const { return getFacts().hosts.standAlone; }
    bool outlivesSummonerHost() const { return getFacts().outlivesHost; }
    /** The facts' cover, else the kit's generic cover. */
    shared::ProductMetadata::ImageData getCoverImageData() const;
    /** The facts' launcher icon; no data when the tool has none. */
    shared::ProductMetadata::ImageData getStandaloneIconData() const;

    juce::File getPreferencesDir();
    juce::File getOrCreatePreferencesDir();

    // The plug-in texts, answered from the facts; virtual only so that a
    // test tool can carry texts no resource holds.
    /** The plug-in text embedded as "sibelius/" + getPlgFileName(); empty
        when the kit carries none by that name. */
    virtual juce::String getPlgFileContents();
    /** The facts' MuseScore plug-in text; empty when the tool carries none. */
    virtual juce::String getMuseScorePluginContents() const;
    /** The other files of the facts' MuseScore plug-in folder: name and bytes. */
    virtual std::vector<std::pair<juce::String, juce::MemoryBlock>> getMuseScorePluginAssets() const;
    bool isInterfaceOpen() const override { return false; }
    void onOpenInterface (const Summons&) override {}

    /** Ends the tool's life while it is whole (its files written by their
        saving rules, its windows deleted): the product manager calls it
        right before destroying the tool. Later calls do nothing. */
    virtual void endLife() {}

    //==============================================================================
    /** Opens the tool for one summons: the first opening passes firstOpen
        true; a summons that arrives while that first opening still runs
        (from a nested message loop) is dropped. */
    void openInterface (Summons summons);

    /** "USER_TRIGGER" (exactly) opens the tool with a Sibelius summons that
        carries the payload; every other message is ignored. */
    void processHostMessageStr (juce::StringRef message, juce::StringRef payload);

    /** True when one of the hosts the tool serves is running. */
    bool isAnySupportedHostAlive() const;

    /** The kit temp folder's child named by the internal name. */
    juce::File getStateDir();

    /** "QV_" + internal name + ".plg": the tool's host plug-in. */
    juce::String getPlgFileName() const;

    /** getPlgFileName() in the kit root. */
    juce::File getPlgFile();

    /** The host link, or null before the product manager has set it. */
    comm::Comm* getComm() { return comm; }

    //==============================================================================
    /** Takes what the kit hands the tool: called once by the product
        manager right after the factory, before anything else touches the
        tool. */
    void adopt (ToolContext context);

    KitShellKind getShellKind() const { return shellKind; }

    /** Asks the kit to end this tool on a later turn of the message loop;
        nothing happens where nobody ends it. */
    void requestShutdown() const
    {
        if (shutdownRequest)
            shutdownRequest();
    }

    /** What the kit hands every tool: the presenter of alerts and
        questions, the credential store, the clock, the link options and the
        user's places (the tool's own folders lie below them). */
    const KitServices& getServices() const { return services; }

    /** A token that lives exactly as long as this tool: callbacks that must
        not reach a destroyed tool hold it weakly and check it first. */
    std::weak_ptr<void> getLifetimeToken() const { return lifetime; }

protected:
    /** Runs once, just before the first opening's onOpenInterface. */
    virtual void beforeFirstOpening() {}

    /** Runs at the end of adopt: a tool points what depends on the
        services (its timers' clock) at them here. */
    virtual void onContextAdopted() {}

    /** The kit's end request itself, for a caller that must keep it past
        this tool's life. */
    const std::function<void()>& getShutdownRequest() const { return shutdownRequest; }

private:
    IActionSender* actionSender = nullptr;
    std::function<void()> shutdownRequest;
    comm::Comm* comm = nullptr;
    KitServices services;
    bool openedBefore = false;
    bool openingInProgress = false;
    KitShellKind shellKind = KitShellKind::standalone;
    std::shared_ptr<int> lifetime = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE (Product)
};
