/*
 * Gives installer tests a product manager filled with the whole catalogue, rooted in a temporary
 * home, plus short cuts to the places and status report they inspect. Members are built in
 * declaration order, since services, places, paths and mgr each use earlier ones.
 */
#pragma once

#include "engine/install/HostPluginInstallReport.h"
#include "engine/product/KitPaths.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "platform/Places.h"
#include "tests/engine/install/InstallTestSupport.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"

namespace qvtest
{
/** Every tool of the catalogue in a product manager, with the services of a
    fresh home, for running the installers (link quorvia_app_catalogue). */
struct SequenceFixture
{
    SequenceFixture()
    {
        nuv_registerAllProducts();
        mgr.setServices (services.services());
    }

    juce::File root() const { return paths.getKitRoot(); }
    juce::File museScorePlugins() const { return places.documentsFolder().getChildFile ("MuseScore4/Plugins"); }
    // Creates only the MuseScore4 folder; Plugins below it is left to the installer.
    void makeMuseScorePresent() const { places.documentsFolder().getChildFile ("MuseScore4").createDirectory(); }
    // A missing or malformed status file gives a void var, not an error.
    juce::var status() const { return juce::JSON::parse (rawText (engine::HostPluginInstallReport::getStatusFile (paths))); }

    TempHome home;
    TestServices services { home };
    platform::Places places = services.places;
    KitPaths paths = services.paths();
    NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr { sender, registry };
};
} // namespace qvtest
