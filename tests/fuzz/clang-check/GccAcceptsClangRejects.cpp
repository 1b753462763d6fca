// Code that gcc accepts and the clang of the fuzz build rejects, one case
// for each way the fuzz build broke (QV_OFFENCE); with none, both compile it.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#ifndef QV_OFFENCE
 #define QV_OFFENCE 0
#endif

namespace
{
struct Item;

// A list of items held apart, as a class of the product holds its tokens.
class Items
{
public:
#if QV_OFFENCE == 1
    // A vector's size asked where its element is still incomplete.
    std::size_t size() const { return list == nullptr ? 0 : list->size(); }
#else
    std::size_t size() const;
#endif

private:
    std::unique_ptr<std::vector<Item>> list;
};

struct Item
{
    int value = 0;
    Items items;
};

#if QV_OFFENCE != 1
std::size_t Items::size() const { return list == nullptr ? 0 : list->size(); }
#endif

struct Run
{
    int first, last;
    std::size_t level;
};

// How many runs end within their level's words.
[[maybe_unused]] long runsEnded (const std::vector<Run>& runs)
{
    long ended = 0;
    for (const auto& run : runs)
    {
        const auto [first, last, level] = run;
#if QV_OFFENCE == 2
        // A lambda that names a structured binding of its function.
        ended += std::count_if (runs.begin(), runs.end(), [&] (const Run& r) { return r.level <= level + (std::size_t) (last - first); });
#else
        const auto reach = level + (std::size_t) (last - first);
        ended += std::count_if (runs.begin(), runs.end(), [&] (const Run& r) { return r.level <= reach; });
#endif
    }
    return ended;
}
} // namespace

int main()
{
    return (int) Items().size();
}
