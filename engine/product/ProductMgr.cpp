/*
 * Keeps at most one live tool per product code in a map and takes each through the same life: made
 * by its registry factory, stored, wired by adopt, ended by endLife, then destroyed. A host
 * message uses the same create-on-demand path as a direct request, so it can bring its tool to
 * life. The link, services and shell kind are copied into a tool's context when it is created, so
 * setting them later does not change the context already handed over.
 */
#include "engine/product/ProductMgr.h"

#include "engine/product/ProductRegistry.h"

#include <juce_events/juce_events.h>

#include <algorithm>

ProductMgr::ProductMgr (IActionSender& sender, ProductRegistry& reg)
    : actionSender (sender), registry (reg)
{
}

ProductMgr::~ProductMgr()
{
    // A listener still set is called from here when a tool was live, so what it captures must
    // outlive the manager.
    shutDownAllProducts();
}

Product* ProductMgr::getOrCreateProduct (juce::String code)
{
    if (auto* live = findProductByCode (code))
        return live;

    const auto* entry = registry.findEntry (code);
    if (entry == nullptr)
        return nullptr;

    auto product = entry->factory();
    if (product == nullptr)
        return nullptr;

    auto* p = product.get();
    // Stored before adopt, so a lookup by this code during the wiring finds this tool instead of
    // making a second one.
    products[code] = std::move (product);

    // Posted, so that a tool asking from inside its own handler is destroyed
    // only after that handler has returned; a manager gone by then is left alone.
    p->adopt ({ .actionSender = &actionSender,
                .comm = comm,
                .shellKind = shellKind,
                .services = services,
                .requestShutdown = [self = juce::WeakReference<ProductMgr> (this), code] {
                    juce::MessageManager::callAsync ([self, code] {
                        if (auto* mgr = self.get())
                            mgr->shutDownProduct (code);
                    });
                } });
    liveProductsChanged();
    return p;
}

const ToolFacts* ProductMgr::findFacts (const juce::String& code) const
{
    const auto* entry = registry.findEntry (code);
    return entry != nullptr ? entry->facts : nullptr;
}

Product* ProductMgr::findProductByCode (juce::StringRef code)
{
    const auto it = products.find (juce::String (code));
    return it != products.end() ? it->second.get() : nullptr;
}

void ProductMgr::processHostMessageStr (juce::String code, juce::String message, juce::String payload)
{
    if (auto* p = getOrCreateProduct (code))
        p->processHostMessageStr (message, payload);
}

void ProductMgr::shutDownProduct (juce::String code)
{
    const auto it = products.find (code);
    if (it == products.end())
        return;

    // Out of the map first: a destructor that reaches back into the manager
    // finds the tool already gone.
    auto product = std::move (it->second);
    products.erase (it);
    // Ended before destruction starts, because virtual calls made from a base destructor no longer
    // reach the derived tool's overrides.
    product->endLife();
    product.reset();
    liveProductsChanged();
}

void ProductMgr::shutDownAllProducts()
{
    // Moving from a map leaves its contents unspecified, hence the clear that follows.
    auto all = std::move (products);
    products.clear();
    const auto hadAny = ! all.empty();
    for (auto& [code, product] : all)
        product->endLife();
    all.clear();
    // One call covers the whole batch: three tools shut down notify once, none not at all.
    if (hadAny)
        liveProductsChanged();
}

bool ProductMgr::anyProductShouldKeepKitAliveWhenSibeliusGone() const
{
    if (anyProductOutlivesItsHost())
        return true;
    // The host is asked about only for a tool whose window is open.
    for (const auto& [code, product] : products)
        if (product->isInterfaceOpen() && product->isAnySupportedHostAlive())
            return true;
    return false;
}

bool ProductMgr::anyProductOutlivesItsHost() const
{
    return std::any_of (products.begin(), products.end(), [] (const auto& entry) { return entry.second->outlivesSummonerHost(); });
}

void ProductMgr::liveProductsChanged()
{
    if (onLiveProductsChanged)
        onLiveProductsChanged();
}

juce::StringArray ProductMgr::getLiveCodes() const
{
    juce::StringArray codes;
    for (const auto& entry : products)
        codes.add (entry.first);
    return codes;
}
