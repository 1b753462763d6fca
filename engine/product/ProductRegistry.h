#pragma once

#include "engine/product/Product.h"

#include <functional>
#include <memory>
#include <vector>

/** The process-wide list of tool factories, keyed by product code, in
    registration order. Filled once when the program starts; every
    ProductRegistry object is a handle on the same list. */
class ProductRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Product>()>;

    struct Entry
    {
        juce::String code;
        Factory factory;
        /** The tool's row of facts; null for an entry added by code alone. */
        const ToolFacts* facts = nullptr;
    };

    /** Appends an entry; an existing entry with the same code is not looked for. */
    static void addEntry (juce::String code, Factory factory, const ToolFacts* facts = nullptr);

    /** The first entry whose code equals `code` exactly (case counts), or null. */
    const Entry* findEntry (const juce::String& code) const;

    /** Every code, in registration order. */
    std::vector<juce::String> getCodes() const;

    /** Every entry, in registration order. */
    const std::vector<Entry>& getEntries() const { return entries(); }

private:
    static std::vector<Entry>& entries();
};

/** Registers the tool class T under the code of its row of facts (`T::facts`). */
template <typename T>
struct ProductRegistrar
{
    explicit ProductRegistrar (ProductRegistry::Factory factory)
    {
        ProductRegistry::addEntry (T::facts.code, std::move (factory), &T::facts);
    }
};

/** Registers the fourteen tools, in the catalogue's order. Runs once, when
    the program starts, before the application object exists; later calls
    change nothing. */
void nuv_registerAllProducts();
