#pragma once

#include "tests/hosts/manuscript/Ast.h"
#include "tests/hosts/manuscript/Limits.h"

// The meaning of ManuScript's operators and conversions as the runner models
// them. Where the real language's result is not known (a division with a
// remainder between whole numbers, a boolean joined into a text, ordering two
// texts) the operation throws ScriptError instead of guessing.
namespace manuscript::ops
{
/** Beyond this a real's whole part may have lost digits, so no real larger
    than this is turned into an integer. */
constexpr double largestWholeReal = 9.0e15;

/** Whether a text is written as a number: an optional "-", digits, and at most
    one "." followed by digits. */
bool isNumericText (const juce::String& text);

/** The number a value stands for: a number, or a text written as one. */
Value toNumber (const Value& value, const juce::String& where);

/** A whole number: an integer, a whole real, or a text written as one. */
int64_t toInteger (const Value& value, const juce::String& where);

/** A number made whole by `how` (a rounding such as std::round or std::trunc);
    an integer stays as it is. */
Value roundToInteger (const Value& value, const juce::String& where, double (*how) (double));

/** The text of a text or a number; anything else is refused. */
juce::String toText (const Value& value, const juce::String& where);

/** A real number as text: up to six decimals, trailing zeros dropped ("2.5", "3"). */
juce::String formatReal (double value);

/** Whether a condition holds: a boolean, a number (not 0), or null (false). */
bool isTrue (const Value& value, const juce::String& where);

/** ManuScript's '=': null equals only null, numbers and number-like texts
    compare as numbers, texts exactly (case matters), objects by identity. */
bool equals (const Value& a, const Value& b);

/** A binary operator on two evaluated operands (ManuScript's and and or take
    no short cut: both sides are always evaluated). */
Value apply (ast::Operator op, const Value& a, const Value& b, const Limits& limits);

/** '-' or 'not' on an evaluated operand. */
Value apply (ast::Operator op, const Value& operand);
} // namespace manuscript::ops
