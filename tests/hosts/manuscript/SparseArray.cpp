/*
 * Keeps elements in an ordered map, so reading a hole returns null without creating an entry.
 */
#include "tests/hosts/manuscript/SparseArray.h"

namespace manuscript
{
Value SparseArray::get (int64_t index) const
{
    const auto found = elements.find (index);
    return found != elements.end() ? found->second : Value();
}

void SparseArray::set (int64_t index, const Value& value)
{
    elements[index] = value;
}

Value SparseArray::pop()
{
    if (elements.empty())
        return {};
    // With elements at 0 and 5, this removes 5 and the length drops from 6 to 1.
    auto last = std::prev (elements.end());
    auto value = last->second;
    elements.erase (last);
    return value;
}
} // namespace manuscript
