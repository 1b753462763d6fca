/*
 * Evaluates ManuScript's operators on dynamically typed values and converts between kinds of
 * value. The two apply functions are the dispatchers: binary operators go on to arithmetic, order,
 * equals, toText or isTrue, and those that need a number pass their operands through toNumber, so
 * a numeric text such as '12' works as 12. Nothing here keeps state between calls. Each refusal
 * goes through fail, which throws a ScriptError, and behaviour of Sibelius marked as not known is
 * refused with a message rather than guessed.
 */
#include "tests/hosts/manuscript/Operators.h"

#include "tests/hosts/manuscript/Diagnostic.h"

#include <cmath>

namespace manuscript
{
// Gives the short form of a value used inside error messages, so it must work for each kind and
// not throw on odd input itself.
juce::String Value::describe() const
{
    switch (getKind())
    {
        case Kind::null: return "null";
        case Kind::boolean: return getBoolean() ? "true" : "false";
        case Kind::integer: return juce::String (getInteger());
        case Kind::real: return ops::formatReal (getReal());
        case Kind::text:
        {
            auto text = getText();
            // A text of 40 characters is shown whole; one of 41 is cut to 37 plus three dots,
            // which again makes 40.
            if (text.length() > 40)
                text = text.substring (0, 37) + "...";
            return "'" + text + "'";
        }
        case Kind::object: return "a " + getObject()->getTypeName();
    }
    return {};
}

namespace ops
{
namespace
{
// Being noreturn, it lets functions that return a value end in a call to fail, and lets a switch
// case end in one without falling into the next.
[[noreturn]] void fail (const juce::String& message)
{
    throw ScriptError (message);
}

// Two integers give an integer; one real operand makes the whole calculation real. So 6 / 2 is the
// integer 3, 7 / 2 is refused, and 7 / 2.0 is 3.5.
Value arithmetic (ast::Operator op, const Value& a, const Value& b)
{
    const auto spelling = juce::String (ast::spell (op));
    const auto x = toNumber (a, "'" + spelling + "'");
    const auto y = toNumber (b, "'" + spelling + "'");
    // Built from the converted operands, so a message shows the numbers that were calculated with,
    // not the texts they came from.
    const auto described = x.describe() + " " + spelling + " " + y.describe();

    if (x.isInteger() && y.isInteger())
    {
        // The overflow builtins report a result that does not fit in 64 bits instead of wrapping.
        // The zero test must stay ahead of both uses of %, since an integer remainder by zero is
        // undefined in C++. A remainder takes the sign of the left side: -7 % 2 is -1.
        const auto i = x.getInteger(), j = y.getInteger();
        int64_t result = 0;
        bool overflow = false;
        if (op == ast::Operator::add)
            overflow = __builtin_add_overflow (i, j, &result);
        else if (op == ast::Operator::subtract)
            overflow = __builtin_sub_overflow (i, j, &result);
        else if (op == ast::Operator::multiply)
            overflow = __builtin_mul_overflow (i, j, &result);
        else if (j == 0)
            fail (op == ast::Operator::divide ? "division by zero" : "remainder of a division by zero");
        else if (op == ast::Operator::remainder)
            result = i % j;
        else if (i % j != 0)
            fail (described + " leaves a remainder, and how ManuScript rounds a division of whole numbers is not known: "
                              "make one side a real number (x * 1.0) or use %");
        else
            result = i / j;

        if (overflow)
            fail ("the result of " + described + " is too large");
        return Value::integer (result);
    }

    // From here on at least one side is real.
    if (op == ast::Operator::remainder)
        fail ("% takes whole numbers, not " + x.describe() + " and " + y.describe());

    const double p = x.isInteger() ? (double) x.getInteger() : x.getReal();
    const double q = y.isInteger() ? (double) y.getInteger() : y.getReal();
    if (op == ast::Operator::divide && q == 0.0)
        fail ("division by zero");
    const double result = op == ast::Operator::add        ? p + q
                          : op == ast::Operator::subtract ? p - q
                          : op == ast::Operator::multiply ? p * q
                                                          : p / q;
    // Two finite operands can still overflow: 1e308 * 10 is infinite. Stopping it here keeps
    // infinities out of later comparisons and conversions.
    if (! std::isfinite (result))
        fail ("the result of " + described + " is not a finite number");
    return Value::real (result);
}

// Returns -1, 0 or 1, which apply compares with zero for the four ordering operators. A number may
// be ordered against a numeric text, but two texts are refused even if both are numeric.
int order (const Value& a, const Value& b, const char* spelling)
{
    const bool aNumeric = a.isNumber() || (a.isText() && isNumericText (a.getText()));
    const bool bNumeric = b.isNumber() || (b.isText() && isNumericText (b.getText()));
    if (! aNumeric || ! bNumeric || (a.isText() && b.isText()))
        fail (juce::String ("'") + spelling + "' orders numbers only, not " + a.describe() + " and " + b.describe());

    // Integers are compared as integers because a double cannot tell large neighbours apart, such
    // as 9007199254740992 and 9007199254740993.
    const auto x = toNumber (a, spelling), y = toNumber (b, spelling);
    if (x.isInteger() && y.isInteger())
        return x.getInteger() < y.getInteger() ? -1 : (x.getInteger() > y.getInteger() ? 1 : 0);
    const double p = x.isInteger() ? (double) x.getInteger() : x.getReal();
    const double q = y.isInteger() ? (double) y.getInteger() : y.getReal();
    return p < q ? -1 : (p > q ? 1 : 0);
}
} // namespace

// Accepts an optional minus, digits, and optionally a point followed by more digits, with nothing
// before or after. '-3.5' passes; '', '+3', '.5', '5.' and '1e3' do not.
bool isNumericText (const juce::String& text)
{
    auto p = text.getCharPointer();
    auto skipDigits = [&p] {
        if (! juce::CharacterFunctions::isDigit (*p))
            return false;
        while (juce::CharacterFunctions::isDigit (*p))
            ++p;
        return true;
    };

    if (*p == '-')
        ++p;
    if (! skipDigits())
        return false;
    if (*p == '.')
    {
        ++p;
        if (! skipDigits())
            return false;
    }
    return p.isEmpty();
}

// The point alone decides the kind: '2' becomes an integer and '2.0' a real, which matters to
// division and %.
Value toNumber (const Value& value, const juce::String& where)
{
    if (value.isNumber())
        return value;
    if (value.isText() && isNumericText (value.getText()))
    {
        const auto& text = value.getText();
        if (text.containsChar ('.'))
            return Value::real (text.getDoubleValue());
        // Any 18 digits fit in an int64_t, so the parse below cannot overflow. A minus sign and
        // leading zeros count towards the 18.
        if (text.length() > 18)
            fail ("the number " + text + " is too large");
        return Value::integer (text.getLargeIntValue());
    }
    fail (where + " needs a number, not " + value.describe());
}

int64_t toInteger (const Value& value, const juce::String& where)
{
    const auto number = toNumber (value, where);
    if (number.isInteger())
        return number.getInteger();
    const auto real = number.getReal();
    // The range is tested before the cast, as casting a double outside int64_t's range is
    // undefined. 3.0 passes and 3.5 is refused.
    if (real != std::floor (real) || std::abs (real) > largestWholeReal)
        fail (where + " needs a whole number, not " + value.describe());
    return (int64_t) real;
}

// The caller supplies the rounding as a function; with std::floor, 2.7 gives 2. Integers come back
// unchanged without calling it.
Value roundToInteger (const Value& value, const juce::String& where, double (*how) (double))
{
    const auto number = toNumber (value, where);
    if (number.isInteger())
        return number;
    const auto r = how (number.getReal());
    if (std::abs (r) > largestWholeReal)
        fail (where + " of " + number.describe() + " is too large");
    return Value::integer ((int64_t) r);
}

juce::String toText (const Value& value, const juce::String& where)
{
    switch (value.getKind())
    {
        case Value::Kind::text: return value.getText();
        case Value::Kind::integer: return juce::String (value.getInteger());
        case Value::Kind::real: return formatReal (value.getReal());
        case Value::Kind::boolean:
            fail (where + " needs a text or a number, not a boolean (how Sibelius writes one as text is not known)");
        case Value::Kind::null:
        case Value::Kind::object:
            break;
    }
    fail (where + " needs a text or a number, not " + value.describe());
}

juce::String formatReal (double value)
{
    // A whole real is written without a point, so 3.0 reads '3'.
    if (value == std::floor (value) && std::abs (value) < largestWholeReal)
        return juce::String ((int64_t) value);
    // Zeros go before the point: 2.5 becomes '2.500000' and then '2.5', while 0.0000001 becomes
    // '0.000000', '0.' and at last '0'.
    auto text = juce::String (value, 6);
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return text;
}

// Null counts as false and numbers as true unless zero. Texts are refused, even numeric ones.
bool isTrue (const Value& value, const juce::String& where)
{
    switch (value.getKind())
    {
        case Value::Kind::boolean: return value.getBoolean();
        case Value::Kind::integer: return value.getInteger() != 0;
        case Value::Kind::real: return value.getReal() != 0.0;
        case Value::Kind::null: return false;
        case Value::Kind::text:
            fail (where + " needs a condition, not the text " + value.describe());
        case Value::Kind::object:
            break;
    }
    fail (where + " needs a condition, not " + value.describe() + ": compare it with null");
}

bool equals (const Value& a, const Value& b)
{
    // Null is settled first, so comparing it with a boolean or an object gives false instead of an
    // error.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();

    if (a.isBoolean() || b.isBoolean())
    {
        if (a.isBoolean() && b.isBoolean())
            return a.getBoolean() == b.getBoolean();
        fail ("comparing the boolean " + (a.isBoolean() ? a : b).describe() + " with " + (a.isBoolean() ? b : a).describe()
              + " is refused: whether Sibelius counts booleans as numbers is not known");
    }

    // Identity is left to isSameAs, so two wrappers of one score object can be equal.
    if (a.isObject() || b.isObject())
        return a.isObject() && b.isObject() && a.getObject()->isSameAs (*b.getObject());

    // Two texts are compared as written: '1' and '1.0' differ, although each equals the number 1.
    if (a.isText() && b.isText())
        return a.getText() == b.getText();

    // A number and a number, or a number and a text.
    const bool aNumeric = a.isNumber() || isNumericText (a.getText());
    const bool bNumeric = b.isNumber() || isNumericText (b.getText());
    if (! aNumeric || ! bNumeric)
        return false;
    // At most one side is a text by now, so the refusal of two texts in order cannot be met.
    return order (a, b, "=") == 0;
}

Value apply (ast::Operator op, const Value& a, const Value& b, const Limits& limits)
{
    switch (op)
    {
        case ast::Operator::add:
        case ast::Operator::subtract:
        case ast::Operator::multiply:
        case ast::Operator::divide:
        case ast::Operator::remainder:
            return arithmetic (op, a, b);

        case ast::Operator::concat:
        {
            // Sibelius writes a boolean joined to text as the word that names it.
            const auto joined = [] (const Value& v)
            { return v.isBoolean() ? juce::String (v.getBoolean() ? "true" : "false") : toText (v, "'&'"); };
            // Booleans are turned into words before toText, which would refuse them. The length
            // limit is checked before the joined text is built.
            const auto left = joined (a);
            const auto right = joined (b);
            if (left.length() + right.length() > limits.maxTextLength.value)
                fail (limits.maxTextLength.errorText ("a text longer than " + juce::String (limits.maxTextLength.value) + " characters"));
            return Value::text (left + right);
        }

        case ast::Operator::equal: return Value::boolean (equals (a, b));
        case ast::Operator::notEqual: return Value::boolean (! equals (a, b));
        case ast::Operator::less: return Value::boolean (order (a, b, "<") < 0);
        case ast::Operator::greater: return Value::boolean (order (a, b, ">") > 0);
        case ast::Operator::lessEqual: return Value::boolean (order (a, b, "<=") <= 0);
        case ast::Operator::greaterEqual: return Value::boolean (order (a, b, ">=") >= 0);

        case ast::Operator::andOp:
        {
            // Both sides are converted before they are combined, so a right side that is no
            // condition fails even when the left has already decided the result. The same holds
            // for 'or'.
            const bool left = isTrue (a, "'and'");
            const bool right = isTrue (b, "'and'");
            return Value::boolean (left && right);
        }
        case ast::Operator::orOp:
        {
            const bool left = isTrue (a, "'or'");
            const bool right = isTrue (b, "'or'");
            return Value::boolean (left || right);
        }

        // Unary operators belong to the other apply; here they reach the failure below.
        case ast::Operator::negate:
        case ast::Operator::logicalNot:
            break;
    }
    fail ("internal: not a binary operator");
}

Value apply (ast::Operator op, const Value& operand)
{
    if (op == ast::Operator::logicalNot)
        return Value::boolean (! isTrue (operand, "'not'"));

    // Every operator other than logicalNot is treated as negation.
    const auto number = toNumber (operand, "'-'");
    if (number.isInteger())
    {
        // The smallest int64_t has no positive counterpart, so negating it would overflow.
        if (number.getInteger() == std::numeric_limits<int64_t>::min())
            fail ("the negation of " + number.describe() + " is too large");
        return Value::integer (-number.getInteger());
    }
    return Value::real (-number.getReal());
}
} // namespace ops
} // namespace manuscript
