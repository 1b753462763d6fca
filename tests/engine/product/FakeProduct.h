#pragma once

#include "engine/product/IActionSender.h"
#include "engine/product/Product.h"
#include "engine/product/ProductRegistry.h"

#include <functional>
#include <list>
#include <vector>

namespace qvtest
{
/** An action sender that sends nothing: for tools that need a kit behind them. */
struct NullActionSender : IActionSender
{
    void sendAction (juce::StringRef, WebSocketAction&, bool) override {}
    void sendActionWithPressureLimit (juce::StringRef, WebSocketAction&) override {}
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
};

/** A tool whose identity and answers a test sets, and which records how it
    was opened. Register it under a code with registerFake. */
class FakeProduct : public Product
{
public:
    struct Traits
    {
        juce::String code, internalName;
        bool sibelius = true, museScore = false, standAlone = false, outlives = false;
    };

    explicit FakeProduct (Traits t) : traits (std::move (t)), facts (factsOf (traits))
    {
        ++instances;
    }

    /** The row of the traits; it points into their texts, which must stay. */
    static ToolFacts factsOf (const Traits& traits)
    {
        ToolFacts row;
        row.code = traits.code.toRawUTF8();
        row.internalName = row.displayName = traits.internalName.toRawUTF8();
        row.hosts = { traits.sibelius, traits.museScore, traits.standAlone };
        row.outlivesHost = traits.outlives;
        return row;
    }
    ~FakeProduct() override
    {
        --instances;
        if (onDestroyed)
            onDestroyed();
    }

    const ToolFacts& getFacts() const override { return facts; }
    using Product::getShutdownRequest;
    bool isInterfaceOpen() const override { return interfaceOpen; }

    void onOpenInterface (const Summons& summons) override
    {
        openings.push_back (summons);
        if (duringOpen)
            duringOpen();
    }

    const Traits traits;
    ToolFacts facts;
    bool interfaceOpen = false;
    std::vector<Summons> openings;
    std::function<void()> duringOpen;
    std::function<void()> onDestroyed;

    static inline int instances = 0;

    /** The live fakes by code, as the factories made them (tests only). */
    static inline std::map<juce::String, FakeProduct*> lastMade;

    /** Registers a fake under its code, with its row of facts as the
        registry of the real tools carries one. */
    static void registerFake (Traits t)
    {
        struct Row
        {
            Traits traits;
            ToolFacts facts;
        };
        static std::list<Row> rows; // as long as the registry
        auto& row = rows.emplace_back (Row { t, {} });
        row.facts = factsOf (row.traits);
        ProductRegistry::addEntry (
            t.code, [t] {
                auto p = std::make_unique<FakeProduct> (t);
                lastMade[t.code] = p.get();
                return std::unique_ptr<Product> (std::move (p));
            },
            &row.facts);
    }
};
} // namespace qvtest
