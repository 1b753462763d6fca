/*
 * Keeps one list of tool entries for the whole process and searches it linearly from the front.
 */
#include "engine/product/ProductRegistry.h"

std::vector<ProductRegistry::Entry>& ProductRegistry::entries()
{
    static std::vector<Entry> list;
    return list;
}

void ProductRegistry::addEntry (juce::String code, Factory factory, const ToolFacts* facts)
{
    // Appending may reallocate the list, so an Entry pointer from an earlier findEntry must not be
    // used afterwards.
    entries().push_back ({ std::move (code), std::move (factory), facts });
}

const ProductRegistry::Entry* ProductRegistry::findEntry (const juce::String& code) const
{
    for (const auto& e : entries())
        if (e.code == code)
            return &e;
    return nullptr;
}

std::vector<juce::String> ProductRegistry::getCodes() const
{
    std::vector<juce::String> codes;
    for (const auto& e : entries())
        codes.push_back (e.code);
    return codes;
}
