#include "engine/product/IActionSender.h"
#include "engine/product/ProductMgr.h"
#include "engine/product/ProductRegistry.h"
#include "tests/engine/product/FakeProduct.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Row
{
    const char* code;
    const char* internalName;
    const char* displayName;
    bool sibelius, museScore, standAlone, outlives, hasMuseScorePlugin, hasIcon;
};

// The kit's tools, in registration order, with what the kit core relies on.
const Row catalogue[] = {
    { "OXT", "Oxtera", "Oxtera", true, false, false, false, false, false },
    { "LV", "Lyrvane", "Lyrvane", true, false, false, false, false, false },
    { "QLN", "Quellan", "Quellan", true, false, false, false, false, false },
    { "TB", "Tembrel", "Tembrel", true, false, false, false, false, false },
    { "VD", "Vardex", "Vardex", true, false, false, false, false, false },
    { "MV", "Morvel", "Morvel", true, false, false, false, false, false },
    { "KR", "Kelvra", "Kelvra", true, false, false, false, false, false },
    { "VNK", "Vinsker", "Vinsker Parts Creator", true, false, false, false, false, false },
    { "ZLT", "Zeltran", "Zeltran", true, true, false, false, true, false },
    { "BRV", "Brevon", "Brevon", true, false, false, false, false, false },
    { "SYV", "Sayvel", "Sayvel", true, false, false, false, false, false },
    { "CVT", "Corvent", "Corvent Assistant", true, false, false, false, false, false },
    { "TVR", "Tovrin", "Tovrin", true, false, true, true, false, true },
    { "OMV", "Omvelle", "Omvelle", true, false, true, true, false, false },
};
} // namespace

TEST (ToolCatalogue, RegistersTheFourteenToolsOnceInOrder)
{
    nuv_registerAllProducts();
    nuv_registerAllProducts(); // a second call changes nothing

    ProductRegistry registry;
    const auto codes = registry.getCodes();
    ASSERT_EQ (codes.size(), std::size (catalogue));
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ (codes[i], catalogue[i].code);

    EXPECT_EQ (registry.findEntry ("oxt"), nullptr); // callers upper-case summons codes
    EXPECT_NE (registry.findEntry ("OXT"), nullptr);
}

TEST (ToolCatalogue, EveryToolAnswersItsIdentityAndCarriesItsPlugIn)
{
    nuv_registerAllProducts();
    qvtest::TempHome home;
    qvtest::NullActionSender sender;
    ProductRegistry registry;
    ProductMgr mgr (sender, registry);

    for (const auto& row : catalogue)
    {
        SCOPED_TRACE (row.code);
        auto* tool = mgr.getOrCreateProduct (row.code);
        ASSERT_NE (tool, nullptr);
        EXPECT_EQ (tool->getCode(), row.code);
        EXPECT_EQ (tool->getInternalName(), row.internalName);
        EXPECT_EQ (tool->getDisplayName(), row.displayName);
        EXPECT_EQ (tool->supportsSibelius(), row.sibelius);
        EXPECT_EQ (tool->supportsMuseScore(), row.museScore);
        EXPECT_EQ (tool->supportsStandAlone(), row.standAlone);
        EXPECT_EQ (tool->outlivesSummonerHost(), row.outlives);
        EXPECT_EQ (tool->getMuseScorePluginContents().isNotEmpty(), row.hasMuseScorePlugin);
        EXPECT_EQ (! tool->getStandaloneIconData().isEmpty(), row.hasIcon);
        EXPECT_FALSE (tool->isInterfaceOpen());

        const auto text = tool->getPlgFileContents();
        EXPECT_TRUE (text.trimStart().startsWith ("{"));
        EXPECT_TRUE (text.contains ("Initialize"));
        EXPECT_EQ (tool->getPlgFileContents(), text); // expanded afresh, the same each time
    }
}
