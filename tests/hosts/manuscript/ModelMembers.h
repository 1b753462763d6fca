#pragma once

#include "tests/hosts/manuscript/Operators.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

namespace manuscript
{
/** A whole-number field of a model, read as a property. */
template <typename Model>
std::function<Value (Host&, Model&)> intOf (int Model::*field)
{
    return [field] (Host&, Model& m)
    { return Value::integer (m.*field); };
}

/** A whole-number field of a model, set as a property (`where` names it in a fault). */
template <typename Model>
std::function<void (Host&, Model&, const Value&)> setIntOf (int Model::*field, const char* where)
{
    return [field, where] (Host&, Model& m, const Value& v)
    { m.*field = (int) ops::toInteger (v, where); };
}
} // namespace manuscript
