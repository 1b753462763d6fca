#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
// Every method of the host model says where its argument count comes from:
// "stated" where the host's object model states it, else the reason for the
// count or range its row gives. 151 rows used to carry a placeholder of no
// arguments and no such fact, and the checker and the validator refused
// correct calls of them (Sibelius.CommandExists(name), Bar.AddComment(pos,
// text) ...).
TEST (HostModelCounts, EveryMethodSaysWhereItsCountComesFrom)
{
    const auto file = juce::File (QV_SOURCE_DIR).getChildFile ("scripts/teaching-catalog/host-model.json");
    const auto model = juce::JSON::parse (file);
    ASSERT_TRUE (model.isObject()) << file.getFullPathName();
    const auto facts = model["memberFacts"];
    juce::StringArray without;
    int methods = 0;
    for (const auto& kind : model["members"].getDynamicObject()->getProperties())
        if (const auto* rows = kind.value["methods"].getArray())
            for (const auto& row : *rows)
            {
                ++methods;
                const auto key = kind.name.toString() + "." + row[0].toString();
                if (facts[juce::Identifier (key)]["count"].toString().trim().isEmpty())
                    without.add (key + " (" + row[1].toString() + " to " + row[2].toString() + ")");
            }
    EXPECT_GT (methods, 0);
    EXPECT_TRUE (without.isEmpty()) << without.size() << " methods without a count fact:\n" << without.joinIntoString ("\n");
}
} // namespace
