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

    struct Opening
    {
        bool firstOpen;
        juce::String payload;
    };

    explicit FakeProduct (Traits t) : traits (std::move (t)) { ++instances; }
    ~FakeProduct() override
    {
        --instances;
        if (onDestroyed)
            onDestroyed();
    }

    juce::String getCode() const override { return traits.code; }
    juce::String getInternalName() const override { return traits.internalName; }
    juce::String getDisplayName() const override { return traits.internalName; }
    bool supportsSibelius() const override { return traits.sibelius; }
    bool supportsMuseScore() const override { return traits.museScore; }
    bool supportsStandAlone() const override { return traits.standAlone; }
    bool outlivesSummonerHost() const override { return traits.outlives; }
    bool isInterfaceOpen() const override { return interfaceOpen; }

    void onOpenInterface (bool firstOpen, juce::String payload) override
    {
        openings.push_back ({ firstOpen, payload });
        if (duringOpen)
            duringOpen();
    }

    Traits traits;
    bool interfaceOpen = false;
    std::vector<Opening> openings;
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
