#pragma once

#include "engine/product/KitServices.h"
#include "engine/product/KitShellKind.h"
#include "engine/product/Product.h"
#include "engine/comm/IComm.h"

#include <functional>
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

    /** The services every tool created from now on is handed. */
    void setServices (KitServices s) { services = std::move (s); }

    /** The services the tools are handed (the installers take their places from them). */
    const KitServices& getServices() const { return services; }
    void setShellKind (KitShellKind kind) { shellKind = kind; }
    KitShellKind getShellKind() const { return shellKind; }

    /** The live tool, created on first use; null for a code without entry. */
    Product* getOrCreateProduct (juce::String code);

    /** The row of facts of the tool with that code, from the registry,
        without making the tool; null for a code without entry or without
        a row. */
    const ToolFacts* findFacts (const juce::String& code) const;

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

    /** True while a live tool outlives its summoning host: the kit is kept
        whichever hosts run, so nothing needs to watch them meanwhile. */
    bool anyProductOutlivesItsHost() const;

    /** Called after a tool has been created and wired, and after one has been
        destroyed. */
    std::function<void()> onLiveProductsChanged;

    /** Every live tool's code, in the map's order. */
    juce::StringArray getLiveCodes() const;

private:
    void liveProductsChanged();

    IActionSender& actionSender;
    ProductRegistry& registry;
    comm::Comm* comm = nullptr;
    KitServices services;
    KitShellKind shellKind = KitShellKind::standalone;
    std::map<juce::String, std::unique_ptr<Product>> products;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProductMgr)
};
