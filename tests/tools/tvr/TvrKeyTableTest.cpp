// The listing's tables of keys held to a std::unordered_map over the same
// keys: keys that are prefixes of each other, the same but for their last
// byte, empty, or long; tables sized beforehand and tables that grow as
// the keys come.

#include "tools/tvr/cache/KeyTable.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
TEST (TvrKeyTable, AnswersAsAMapOfTheSameKeysWhetherSizedOrGrown)
{
    // The keys' bytes live in `texts` as long as the tables do.
    std::deque<std::string> texts { "", "a", "ab", "abc", "abd" };
    texts.emplace_back (300, 'x');
    texts.push_back (texts.back() + "y");
    std::mt19937 random (7);
    for (int i = 0; i < 3000; ++i)
        texts.push_back ("/Library/Audio/Plug-Ins/VST/Unit " + std::to_string (random() % 2500) + ".vst");

    for (const size_t reserved : { size_t { 0 }, size_t { 3 }, texts.size() })
    {
        SCOPED_TRACE ("reserved " + std::to_string (reserved));
        tvr::cacheText::KeyTable<int> table;
        table.reserve (reserved);
        std::unordered_map<std::string, int> oracle;
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const std::string_view key = texts[i];
            const auto [value, added] = table.tryEmplace (key, (int) i);
            const auto [expected, oracleAdded] = oracle.try_emplace (texts[i], (int) i);
            ASSERT_EQ (added, oracleAdded) << texts[i];
            ASSERT_EQ (value, expected->second) << "a key kept its first value";
        }
        EXPECT_EQ (table.size(), oracle.size());
        for (const auto& [key, value] : oracle)
        {
            const auto* found = table.find (key);
            ASSERT_NE (found, nullptr) << key;
            EXPECT_EQ (*found, value);
        }
        for (const auto& absent : std::vector<std::string> { "b", "abcd", std::string (299, 'x'), "/Library/Audio/Plug-Ins/VST/Unit 2500.vst" })
        {
            EXPECT_EQ (table.find (absent), nullptr) << absent;
        }
    }
}
} // namespace
