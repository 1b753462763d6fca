#pragma once

#include "engine/values/QuantizeValue.h"

namespace oxt
{
/** A snap grid of the key editor; its tuplet numbers read as the score
    texts' numbers do. */
using QuantizeValue = values::QuantizeValue<values::TupletReading::score>;
} // namespace oxt
