#include "tests/tools/support/ToolEndToEnd.h"

#include "engine/install/ProductInstallers.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"

namespace qvtest
{
void ToolEndToEnd::SetUp()
{
    nuv_registerAllProducts();
    keepCrashHandlerOutOfKitProcesses();
    home.createSibeliusFolder();

    manuscript::HostOptions options;
    options.userSibeliusFolder = paths.getSibeliusFolder();
    options.launcher = [this, token = std::weak_ptr<int> (alive)] (const juce::String&) {
        ++launches;
        // A launched kit reads its mailbox once it runs, never inside the
        // plug-in's call: the stand-in is busy with that call meanwhile.
        juce::MessageManager::callAsync ([this, token] {
            // The token is tested first because the fixture itself may be gone by now, and reading
            // kit would then be invalid. Later launches find the kit started and only process the
            // outbox.
            if (token.expired() || kit == nullptr)
                return;
            if (! kit->isStarted())
                kit->start();
            kit->processHostOutbox();
        });
        return true;
    };
    sibelius = std::make_unique<qvhosts::SibeliusStandIn> (options);

    services.link.port = sibelius->getConnect().getPort();
    kit = std::make_unique<Kit> (KitShellKind::standalone, services.services());

    // The kit's own installation, as the installer's last step makes it.
    ProductInstallers installers (*kit->getProductMgr());
    ASSERT_TRUE (installers.installEnginePlgFile());
    ASSERT_TRUE (installers.installRequiredSibeliusPluginFiles (ProductRegistry().getCodes()));

    // Each load error is a failure of its own, so one bad plug-in does not hide the next.
    for (const auto& e : sibelius->loadPlugins (paths.getKitRoot()))
        ADD_FAILURE() << e.toString();
}

void ToolEndToEnd::TearDown()
{
    alive.reset();
    if (kit != nullptr)
        kit->shutDown();
    kit.reset();
    sibelius.reset();
}

manuscript::CallResult ToolEndToEnd::call (const juce::String& plugin, const juce::String& method, std::vector<manuscript::Value> args)
{
    manuscript::CallResult result;
    // The lambda fills a local and moves args away, so this relies on withSession running it once,
    // before it returns.
    sibelius->withSession ([&] (manuscript::Session& s) { result = s.call (plugin, method, std::move (args)); });
    return result;
}

Product* ToolEndToEnd::live (const juce::String& code)
{
    return kit == nullptr ? nullptr : kit->getProductMgr()->findProductByCode (code);
}

Product* ToolEndToEnd::summon (const juce::String& code)
{
    const auto* entry = ProductRegistry().findEntry (code);
    if (entry == nullptr)
    {
        ADD_FAILURE() << "no tool is registered as " << code;
        return nullptr;
    }
    // The host plug-in is named after the internal name, not the code.
    const auto internalName = entry->factory()->getInternalName();

    const auto before = launches;
    const auto result = call ("QV_" + internalName, "Run");
    if (! result.returned())
    {
        ADD_FAILURE() << "QV_" << internalName << ".Run: " << result.error.toString();
        return nullptr;
    }
    // A tool left live by an earlier pick would meet the second condition alone, so this pick must
    // also have launched: with before at 1, launches has to reach 2.
    if (! waitFor ([&] { return launches > before && live (code) != nullptr; }))
    {
        ADD_FAILURE() << "the kit did not get " << code << " (launches " << launches << ", failures: "
                      << sibelius->getFailures().joinIntoString ("; ") << ")";
        return nullptr;
    }
    return live (code);
}
} // namespace qvtest
