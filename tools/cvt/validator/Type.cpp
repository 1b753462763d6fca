/*
 * Keeps a type's fields in a vector sorted by key, so that lookups, updates and the printed label
 * share one order.
 */
#include "tools/cvt/validator/Type.h"

namespace cvt
{
const Type* Type::field (const juce::String& key) const
{
    for (const auto& [k, t] : fields)
        if (k == key)
            return &t;
    return nullptr;
}

void Type::setField (const juce::String& key, Type type)
{
    auto at = fields.begin();
    // Stops at the first key not below the new one: an equal key is overwritten, otherwise the
    // insertion goes before it.
    while (at != fields.end() && at->first.compare (key) < 0)
        ++at;
    if (at != fields.end() && at->first == key)
        at->second = std::move (type);
    else
        fields.insert (at, { key, std::move (type) });
}

juce::String Type::label() const
{
    if (name == "SparseArray" && element != nullptr)
        return element->label() + "[]";
    if (name == "Dictionary" && ! fields.empty())
    {
        juce::StringArray parts;
        for (const auto& [key, type] : fields)
            parts.add (key + ": " + type.label());
        return "{" + parts.joinIntoString (", ") + "}";
    }
    // A SparseArray without an element and a Dictionary without fields end here too.
    return collection ? name + "[]" : name;
}
} // namespace cvt
