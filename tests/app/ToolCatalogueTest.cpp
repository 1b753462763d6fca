/*
 * Walks the registered products and holds each row of facts, and the tool built from it, to common
 * rules on names, hosts, plug-ins and pictures. catalogueEntries() registers the products and
 * returns pointers to the rows; three of the tests then have a ProductMgr make the tool for each
 * code and compare its answers with the row. The rows are shared by all ProductRegistry objects,
 * so a registry made before the registration call in a test sees them too.
 */
#include "engine/product/IActionSender.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "resources/EmbeddedResources.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/support/TestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

// The tools' rows of facts are declared beside each tool; these tests hold
// every row to the rules the kit relies on, rather than restating the rows.
namespace
{
std::vector<const ProductRegistry::Entry*> catalogueEntries()
{
    nuv_registerAllProducts();
    std::vector<const ProductRegistry::Entry*> entries;
    // The registry is a temporary, so the pointers collected here rely on the entries living
    // outside it. The first test checks this by expecting the same addresses from another
    // registry.
    for (const auto& e : ProductRegistry().getEntries())
        entries.push_back (&e);
    return entries;
}

bool isPlainWord (const juce::String& text, const char* allowed)
{
    // containsOnly() is true for an empty text, so emptiness is ruled out first.
    return text.isNotEmpty() && text.containsOnly (allowed);
}

bool decodesAsImage (const shared::ProductMetadata::ImageData& data)
{
    // loadFrom() answers an invalid image for bytes it cannot decode, which makes isValid() the
    // actual test.
    return ! data.isEmpty() && juce::ImageFileFormat::loadFrom (data.data, data.size).isValid();
}
} // namespace

TEST (ToolCatalogue, TheRegistryHoldsEveryRowOnceInItsOrder)
{
    const auto entries = catalogueEntries();
    nuv_registerAllProducts(); // a second call changes nothing
    ASSERT_EQ (ProductRegistry().getEntries().size(), entries.size());
    // A fixed count, because the loops here go over the rows they are given and would not notice a
    // missing one. Adding or dropping a tool means changing it.
    ASSERT_EQ (entries.size(), 14u);

    qvtest::TempHome home;
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr (sender, registry);
    for (const auto* entry : entries)
    {
        SCOPED_TRACE (entry->code);
        ASSERT_NE (entry->facts, nullptr);
        EXPECT_EQ (entry->code, juce::String (entry->facts->code));
        EXPECT_EQ (registry.findEntry (entry->code), entry); // the first entry of its code
        EXPECT_EQ (registry.findEntry (entry->code.toLowerCase()), nullptr); // callers upper-case summons codes

        // The tool the factory makes answers from that very row.
        auto* tool = mgr.getOrCreateProduct (entry->code);
        ASSERT_NE (tool, nullptr);
        // Addresses are compared, so a copy of the row with equal fields would fail.
        EXPECT_EQ (&tool->getFacts(), entry->facts);
        EXPECT_FALSE (tool->isInterfaceOpen());
    }
}

TEST (ToolCatalogue, CodesAndNamesAreUniqueAndPlain)
{
    // Kept as std::string because a set of const char* would compare addresses and let equal names
    // through.
    std::set<std::string> codes, internalNames, displayNames;
    for (const auto* entry : catalogueEntries())
    {
        const auto& facts = *entry->facts;
        SCOPED_TRACE (facts.code);
        EXPECT_TRUE (isPlainWord (facts.code, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        // The internal name names folders and the plug-in file.
        EXPECT_TRUE (isPlainWord (facts.internalName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        EXPECT_TRUE (juce::String (facts.displayName).trim().isNotEmpty());
        // insert() answers false in second when the value is already there, so the trace names the
        // later row of a clashing pair.
        EXPECT_TRUE (codes.insert (facts.code).second);
        EXPECT_TRUE (internalNames.insert (facts.internalName).second);
        EXPECT_TRUE (displayNames.insert (facts.displayName).second);
    }
}

TEST (ToolCatalogue, EveryToolServesAHostAndCarriesItsPlugIns)
{
    qvtest::TempHome home;
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr (sender, registry);
    for (const auto* entry : catalogueEntries())
    {
        const auto& facts = *entry->facts;
        SCOPED_TRACE (facts.code);
        EXPECT_TRUE (facts.hosts.sibelius || facts.hosts.museScore || facts.hosts.standAlone);
        // A tool that stays once its host has gone is one that runs on its own.
        EXPECT_TRUE (! facts.outlivesHost || facts.hosts.standAlone);

        auto* tool = mgr.getOrCreateProduct (entry->code);
        ASSERT_NE (tool, nullptr);
        if (facts.hosts.sibelius)
        {
            // An internal name of Oxtera, for example, gives QV_Oxtera.plg.
            EXPECT_EQ (tool->getPlgFileName(), "QV_" + juce::String (facts.internalName) + ".plg");
            const auto text = tool->getPlgFileContents();
            EXPECT_TRUE (text.trimStart().startsWith ("{"));
            EXPECT_TRUE (text.contains ("Initialize"));
            EXPECT_EQ (tool->getPlgFileContents(), text); // expanded afresh, the same each time
        }
        if (facts.hosts.museScore)
        {
            EXPECT_NE (facts.museScorePlugin, nullptr);
        }
        // Asked of the plug-in pointer and not of the host flag: a MuseScore tool must have a
        // plug-in, but a row may carry one without the flag, and its contents are then checked as
        // well.
        if (facts.museScorePlugin != nullptr)
        {
            EXPECT_TRUE (tool->getMuseScorePluginContents().contains ("MuseScore"));
            for (const auto& [name, bytes] : tool->getMuseScorePluginAssets())
            {
                // An asset is named by a bare file name; a slash or backslash would turn it into a
                // path.
                EXPECT_FALSE (name.containsAnyOf ("/\\")) << name;
                EXPECT_GT (bytes.getSize(), 0u) << name;
            }
        }
        else
        {
            EXPECT_TRUE (tool->getMuseScorePluginContents().isEmpty());
        }
    }
}

TEST (ToolCatalogue, CoversAndIconsArePicturesTheKitCarries)
{
    qvtest::TempHome home;
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr (sender, registry);
    const auto* generic = resources::find ("images/generic-cover.png");
    // The generic cover is what each tool's cover is compared with below, so the test cannot go on
    // without it.
    ASSERT_NE (generic, nullptr);
    for (const auto* entry : catalogueEntries())
    {
        const auto& facts = *entry->facts;
        SCOPED_TRACE (facts.code);
        // A row names only pictures the kit carries; without one the generic cover serves.
        if (facts.cover != nullptr)
        {
            EXPECT_NE (resources::find (facts.cover), nullptr);
        }
        if (facts.standaloneIcon != nullptr)
        {
            EXPECT_NE (resources::find (facts.standaloneIcon), nullptr);
        }

        auto* tool = mgr.getOrCreateProduct (entry->code);
        ASSERT_NE (tool, nullptr);
        const auto cover = tool->getCoverImageData();
        EXPECT_TRUE (decodesAsImage (cover));
        // The data pointers are compared, not the pictures. Both sides are booleans, so this holds
        // in both directions: a row without a cover must hand out the generic bytes themselves,
        // and a row with one must not.
        EXPECT_EQ (cover.data == generic->data, facts.cover == nullptr);
        // Unlike a cover, an icon has no fallback: a row without one gives empty data.
        EXPECT_EQ (tool->getStandaloneIconData().isEmpty(), facts.standaloneIcon == nullptr);
        if (facts.standaloneIcon != nullptr)
        {
            EXPECT_TRUE (decodesAsImage (tool->getStandaloneIconData()));
        }
    }
}
