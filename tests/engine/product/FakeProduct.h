#pragma once

#include "engine/product/IActionSender.h"
#include "engine/product/Product.h"
#include "engine/product/ProductRegistry.h"

#include <functional>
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

    explicit FakeProduct (Traits t) : traits (std::move (t))
    {
        // The row points into the traits' texts, which stay as they are.
        facts.code = traits.code.toRawUTF8();
        facts.internalName = facts.displayName = traits.internalName.toRawUTF8();
        facts.hosts = { traits.sibelius, traits.museScore, traits.standAlone };
        facts.outlivesHost = traits.outlives;
        ++instances;
    }
    ~FakeProduct() override
    {
        --instances;
        if (onDestroyed)
            onDestroyed();
    }

    const ToolFacts& getFacts() const override { return facts; }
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

    static void registerFake (Traits t)
    {
        ProductRegistry::addEntry (t.code, [t] {
            auto p = std::make_unique<FakeProduct> (t);
            lastMade[t.code] = p.get();
            return std::unique_ptr<Product> (std::move (p));
        });
    }
};
} // namespace qvtest
