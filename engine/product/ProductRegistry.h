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
    };

    /** Appends an entry; an existing entry with the same code is not looked for. */
    static void addEntry (juce::String code, Factory factory);

    /** The first entry whose code equals `code` exactly (case counts), or null. */
    const Entry* findEntry (const juce::String& code) const;

    /** Every code, in registration order. */
    std::vector<juce::String> getCodes() const;

private:
    static std::vector<Entry>& entries();
};

/** Registers the tool class T (which names its code in `productCode`). */
template <typename T>
struct ProductRegistrar
{
    explicit ProductRegistrar (ProductRegistry::Factory factory)
    {
        ProductRegistry::addEntry (T::productCode, std::move (factory));
    }
};

/** Registers the fourteen tools, in the catalogue's order. Runs once, when
    the program starts, before the application object exists; later calls
    change nothing. */
void nuv_registerAllProducts();
