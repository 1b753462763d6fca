#pragma once

#include "engine/values/QuantizeValue.h"

namespace zlt
{
/** The grid step of a paste; its tuplet numbers take either sign. */
using QuantizeValue = values::QuantizeValue<values::TupletReading::lenient>;
} // namespace zlt
