#pragma once

#include "engine/KitShellKind.h"
#include "engine/Product.h"
#include "engine/comm/IComm.h"

#include <map>
#include <memory>
#include <vector>

class IActionSender;
class ProductRegistry;

/** Owns every live tool by product code: creates a tool from the registry
    the first time it is needed, wires it to the kit, routes host messages
    to it and destroys it when it asks. Message thread only. */
class ProductMgr : public IProductMessageHandler
{
public:
    ProductMgr (IActionSender& sender, ProductRegistry& registry);
    ~ProductMgr() override;

    void setComm (comm::Comm& c) { comm = &c; }
    void setShellKind (KitShellKind kind) { shellKind = kind; }
    KitShellKind getShellKind() const { return shellKind; }

    /** The live tool, created on first use; null for a code without entry. */
    Product* getOrCreateProduct (juce::String code);

    /** The live tool or null; never creates one. */
    Product* findProductByCode (juce::StringRef code);

    /** Routes one host message to the tool with that code (created if needed). */
    void processHostMessageStr (juce::String code, juce::String message, juce::String payload) override;

    /** Destroys the live tool with that code, if any. */
    void shutDownProduct (juce::String code);

    /** Destroys every live tool. */
    void shutDownAllProducts();

    /** True when a live tool outlives its summoning host, or has its window
        open while one of its hosts runs. */
    bool anyProductShouldKeepKitAliveWhenSibeliusGone() const;

    /** Every live tool's code, in the map's order. */
    juce::StringArray getLiveCodes() const;

    //==============================================================================
    // Host plug-in installation, for the install sequence. Each records its
    // outcomes in the install report, goes on past a failed tool, and answers
    // true when nothing it tried failed (or there was nothing to do). A tool
    // created only for an installation is released again afterwards.

    /** Writes KWE.plg into the kit root (made when missing) when Sibelius is present. */
    bool installEnginePlgFile();

    /** Writes each Sibelius tool's "QV_" plug-in file when Sibelius is
        present, and removes its older "OXT_" file once the new one is written. */
    bool installRequiredSibeliusPluginFiles (std::vector<juce::String> codes);

    /** Writes the plug-in folder of each MuseScore tool when MuseScore 4 is present. */
    bool installRequiredMuseScorePluginFiles (std::vector<juce::String> codes);

    /** Makes the launcher of each standalone tool when the kit runs as the
        standalone application. */
    bool installRequiredStandaloneShortcuts (std::vector<juce::String> codes);

private:
    IActionSender& actionSender;
    ProductRegistry& registry;
    comm::Comm* comm = nullptr;
    KitShellKind shellKind = KitShellKind::standalone;
    std::map<juce::String, std::unique_ptr<Product>> products;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProductMgr)
};
